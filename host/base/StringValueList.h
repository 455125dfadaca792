#pragma once
// The host's list of name=value strings: user properties between the dialog and its pages, and the
// exchange INI file list.
//
// - Entries keep the order in which their names were first set; setting a name again replaces the
//   value in place.
// - Names match ignoring letter case (Cyrillic included); an entry keeps the spelling its name had
//   when it was added.
// - An empty value is a value: the entry stays and is sent like any other.
// - A name is one line without "=": SetValue raises EListError for a name holding "=", a carriage
//   return or a line feed, since Text() could not give it back.
// - SetText takes every line as "name=value", split at the first "=", nothing trimmed; a line
//   without "=" is a name with the empty value (Text() then writes it as "name="). Lines that are
//   empty or hold only blanks are skipped. A name that comes again keeps its first place and takes
//   the later value.
// - Text() writes "name=value" and a line feed per entry; SetText(Text()) gives back an equal list
//   as long as no value holds a line break.
#include <QHash>
#include <QString>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TStringValueList {
public:
  TStringValueList() = default;

  int Count() const { return static_cast<int>(entries_.size()); }
  void Clear();

  void SetValue(const QString& name, const QString& value);
  // The empty string when the name is absent.
  QString Value(const QString& name) const;
  // -1 when the name is absent.
  int IndexOfName(const QString& name) const;
  // Raise EListError for an index outside 0..Count()-1.
  const QString& Names(int index) const;
  const QString& ValueFromIndex(int index) const;

  QString Text() const;
  void SetText(const QString& text);

  // Same entries in the same order, names spelt alike.
  bool operator==(const TStringValueList& other) const;

private:
  struct Entry {
    QString name;
    QString value;
    bool operator==(const Entry&) const = default;
  };
  const Entry& At(int index) const;

  std::vector<Entry> entries_;
  QHash<QString, int> positions_;  // case-folded name -> index into entries_
};
