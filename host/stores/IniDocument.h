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
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class TIniDocument {
public:
  struct TValue {
    QString text;
    int line = 0;  // 1-based line of the file, for messages; 0 for a value set in memory
  };

  TIniDocument();
  // Raises EStoreError "<source>, line <n>: ..." for anything the syntax does not allow.
  static TIniDocument Parse(const QString& text, const QString& source);
  QString ToText() const;

  bool HasSection(const QString& section) const;
  std::optional<TValue> Find(const QString& section, const QString& key) const;
  // The section's entries in file order; empty when there is no such section.
  std::vector<std::pair<QString, TValue>> Entries(const QString& section) const;

  // Adds the section and the key at their ends when absent. A line whose value is already this one
  // stays as it was written.
  void Set(const QString& section, const QString& key, const QString& value);
  // The section's entries become exactly these, in this order; the comments among them go. An
  // entry whose key is spelt as before and whose value is the same keeps its line as written.
  void ReplaceSection(const QString& section, const std::vector<std::pair<QString, QString>>& entries);

private:
  struct TLine {
    QString raw{};
    bool isEntry = false;
    QString key{};
    TValue value{};
  };
  struct TSection {
    QString name;
    QString header;  // as written; empty for the lines before the first header
    int line = 0;
    std::vector<TLine> lines;
    QHash<QString, std::size_t> keys;  // case-folded key -> index into lines
    void Reindex();
  };

  TSection* FindSection(const QString& name);
  const TSection* FindSection(const QString& name) const;
  TSection& SectionFor(const QString& name);

  std::vector<TSection> sections_;  // the first holds what precedes every header
  QHash<QString, std::size_t> index_;  // case-folded section name -> index into sections_
};
