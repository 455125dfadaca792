#pragma once
// The INI dialect of client.ini: small enough to read by eye, and exact for every value it carries.
//
//   [Section]        a section header; section names match ignoring letter case and may not repeat
//   Key=Value        the key ends at the first "="; blanks around key and value are not part of
//                    them; keys match ignoring letter case and may not repeat within a section
//   ; text, # text   a comment
//
// A key or value that starts with a double quote is a quoted string with the escapes \\ \" \n \r \t
// and \uXXXX; only blanks may follow its closing quote. Anything else is taken as written, so that
// paths with ";", "=", backslashes or Cyrillic letters stay readable. The writer quotes exactly what
// would not read back otherwise: blanks at either end, a leading quote, control characters, an
// empty key, a key that would read as a comment or a header.
//
// The text is UTF-8; lines end with LF (a CR before it is dropped). A line that no Set or
// ReplaceSection touched is written back as it was read, comments and unknown keys included; only a
// value that ends in a further CR (CR CR LF) is written quoted, so that it keeps that CR.
//
// The document keeps the file's UTF-8 bytes once and the lines as places in them; a key or a value
// becomes a QString only when it is asked for, so that a large file costs little more than its size.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TIniDocument {
public:
  struct TValue {
    QString text;
    int line = 0;  // 1-based line of the file, for messages; 0 for a value set in memory
  };

  TIniDocument();
  // `utf8` must be valid UTF-8 (a leading byte-order mark is dropped). Raises EStoreError
  // "<source>, line <n>: ..." for anything the syntax does not allow.
  static TIniDocument Parse(QByteArray utf8, const QString& source);
  QByteArray ToUtf8() const;

  bool HasSection(const QString& section) const;
  std::optional<TValue> Find(const QString& section, const QString& key) const;
  // The sections with a header, in file order, each with its header's line.
  std::vector<std::pair<QString, int>> Sections() const;
  // The section's entries in file order; empty when there is no such section.
  std::vector<std::pair<QString, TValue>> Entries(const QString& section) const;

  // Adds the section and the key at their ends when absent. A line whose value is already this one
  // stays as it was written.
  void Set(const QString& section, const QString& key, const QString& value);
  // The section's entries become exactly these, in this order; the comments among them go. An
  // entry whose key is spelt as before and whose value is the same keeps its line as written.
  void ReplaceSection(const QString& section, const std::vector<std::pair<QString, QString>>& entries);

private:
  // A line as a place in a text: the file's (source 0) or one the document wrote itself
  // (written_[source - 1]). Offsets are into that text; the key and the value are given as written,
  // quotes included.
  struct TLine {
    std::int32_t source = 0;
    std::int32_t start = 0, length = 0;
    std::int32_t keyStart = 0, keyLength = 0;
    std::int32_t valueStart = 0, valueLength = 0;
    std::int32_t number = 0;  // in the file; 0 for a line written in memory
    bool isEntry = false;
  };
  struct TSection {
    QString name;
    TLine header;  // length 0 for the lines before the first header
    bool hasHeader = false;
    std::vector<TLine> lines;
    // (hash of the case-folded key, index into lines), sorted: keys are found without a string each.
    std::vector<std::pair<std::size_t, std::uint32_t>> keys;
  };

  QByteArrayView TextOf(const TLine& line) const;
  QByteArrayView Span(const TLine& line, std::int32_t start, std::int32_t length) const;
  QString KeyOf(const TLine& line) const;
  QString ValueOf(const TLine& line) const;
  // The entry line for key and value, kept in written_.
  TLine WriteEntry(const QString& key, const QString& value, int number);
  TLine WriteRaw(const QString& raw);
  void Reindex(TSection& section) const;
  // The index into section.lines of the key's entry, or -1.
  std::ptrdiff_t FindKey(const TSection& section, const QString& key) const;

  void ParseLines(const QString& source);
  void CheckRepeatedKeys(const QString& source, int before);

  TSection* FindSection(const QString& name);
  const TSection* FindSection(const QString& name) const;
  TSection& SectionFor(const QString& name);
  void AddSection(TSection section);

  QByteArray text_;
  std::vector<QByteArray> written_;
  std::vector<TSection> sections_;  // the first holds what precedes every header
  // (hash of the case-folded name, index into sections_), sorted.
  std::vector<std::pair<std::size_t, std::uint32_t>> sectionIndex_;
  int failedAt_ = 0;  // the line being read, while Parse reads
};
