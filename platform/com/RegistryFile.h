#pragma once
// The class registry as the text of the platform's .reg export format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CLASSES_ROOT\CLSID\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}]
//   @="UserParams"
//   "Name"="C:\\path with \"quotes\""
//
// Keys are full paths from a root key (HKEY_...), matched ignoring case as the platform does; a
// key exists once created, and creating one creates its parents. Values are named strings, "" being
// the default value (@). Values of other types (dword:, hex:...) read from a file are kept as
// written and written back unchanged. Deletion lines ([-key], "name"=-) belong to files to import,
// not to a stored registry, and are refused like any other line the format does not allow.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <optional>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

inline constexpr const char* kRegistryHeader = "Windows Registry Editor Version 5.00";

class USERPROP_RUNTIME_EXPORT TRegistryFile {
public:
  // The file as stored: UTF-16 little-endian after its byte order mark (the platform's own exports),
  // UTF-8 otherwise. A line that is not valid in its encoding raises ERegistryError naming
  // sourceName and the line: rewriting it would change another program's keys behind its back.
  static TRegistryFile FromBytes(QByteArray bytes, const QString& sourceName);
  // Raises ERegistryError naming sourceName and the line when the text is not in the format, or
  // holds half of a surrogate pair, which no encoding of the file can keep.
  static TRegistryFile FromText(const QString& text, const QString& sourceName);
  QString ToText() const;

  bool KeyExists(const QString& key) const;
  void CreateKey(const QString& key);
  // The key with all its subkeys; nothing when it does not exist.
  void DeleteKey(const QString& key);
  // Names of the direct subkeys, as spelled when created.
  QStringList SubKeys(const QString& key) const;
  // Full paths of every key, parents before children.
  QStringList Keys() const;

  // Creates the key when needed. A line break, NUL or half of a surrogate pair in a name or value
  // cannot be written in the format and raises ERegistryError.
  void WriteString(const QString& key, const QString& name, const QString& value);
  // nullopt when the key or the value is absent, or the value is not a string.
  std::optional<QString> ReadString(const QString& key, const QString& name) const;
  bool ValueExists(const QString& key, const QString& name) const;
  // Names of the key's values, "" for the default one.
  QStringList ValueNames(const QString& key) const;

  friend bool operator==(const TRegistryFile& a, const TRegistryFile& b) { return a.ToText() == b.ToText(); }

private:
  // Views into text_ or into kept_, both of which only ever grow, so that copies share them.
  struct Value {
    QStringView name;  // decoded
    QStringView data;  // a string as written between its quotes, or for other types the text after '='
    bool isString = true;
  };
  // Parents first, siblings in case-insensitive order: the separator sorts before every character.
  struct PathLess {
    bool operator()(QStringView a, QStringView b) const;
  };
  using KeyMap = std::map<QStringView, std::vector<Value>, PathLess>;

  // The text stays as long as the document; the view into it is returned.
  QStringView Keep(QString text);
  // The path must stay (text_, kept_ or a literal) when pathKept; otherwise a new key keeps a copy.
  KeyMap::iterator Ensure(QStringView path, bool pathKept);
  const std::vector<Value>* Find(const QString& path) const;
  static const Value* FindValue(const std::vector<Value>& values, QStringView name);

  // The file's text once: keys and values read from it are views into it, and a value is decoded
  // only when it is read, so that a large registry costs little more than its text.
  QString text_;
  std::vector<QString> kept_;  // what was written or respelled in memory
  KeyMap keys_;
};
