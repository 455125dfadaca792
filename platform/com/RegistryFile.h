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
// not to a stored registry, and are refused like any other line the format does not allow. A key
// is at most kRegistryMaxDepth levels deep, its root key included, as on the platform: a deeper
// one is refused when read and when made.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

inline constexpr const char* kRegistryHeader = "Windows Registry Editor Version 5.00";
inline constexpr int kRegistryMaxDepth = 512;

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
  // Views into the text or into kept strings, which never change once made, so that copies share them.
  struct Value {
    QStringView name;  // decoded
    QStringView data;  // a string as written between its quotes, or for other types the text after '='
    bool isString = true;
  };
  // Siblings in case-insensitive order; a key's subkeys follow it, so the separator sorts before
  // every character. Names are folded once, when their key is made.
  struct FoldedLess {
    bool operator()(QStringView a, QStringView b) const;
  };
  using SubKeyMap = std::map<QStringView, std::size_t, FoldedLess>;  // folded name -> index in keys
  struct Key {
    QStringView path;  // as spelled; empty for a root key (HKEY_...) that is only a parent
    std::vector<Value> values;
    SubKeyMap subkeys;
  };
  struct Data;

  const Data* Read() const { return data_.get(); }
  // The document's own data, copied first when a copy of the document still shares it.
  Data& Write();
  // Creates what is missing; the path must stay (the text, a kept string or a literal) when
  // pathKept, otherwise a new key keeps a copy.
  Key& Ensure(QStringView path, bool pathKept);
  // The key's index in the document's keys, also of a root that is only a parent; 0 (what stands
  // above the roots) when absent. parent, when given, gets the parent's index.
  std::size_t Locate(QStringView path, std::size_t* parent = nullptr) const;
  static const Value* FindValue(const std::vector<Value>& values, QStringView name);
  static void MergeRepeatedNames(std::vector<Value>& values);
  // Every key that exists, parents before children, siblings in order.
  template <class Visit>
  void ForEachKey(Visit visit) const;

  // Shared between copies until one of them changes: the registry is read once per opening and
  // handed to each step by value.
  std::shared_ptr<Data> data_;
};
