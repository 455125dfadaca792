#pragma once
// The platform's ordered string list: unsorted, duplicates kept, look-up ignoring letter case.
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TStrings {
public:
  TStrings() = default;
  TStrings(std::initializer_list<QString> items);

  int Count() const { return static_cast<int>(items_.size()); }
  const QString& operator[](int index) const;
  void Add(const QString& item);
  void Insert(int index, const QString& item);
  void Delete(int index);
  void Clear();
  // First position of the item, letter case ignored; -1 when absent. Hashed, so that callers may
  // ask once per element of a large answer.
  int IndexOf(const QString& item) const;

  QString Text() const;  // the items as lines, each ended by a line break
  void SetText(const QString& text);
  const QStringList& Items() const { return items_; }
  bool operator==(const TStrings& other) const { return items_ == other.items_; }

private:
  void ForgetIndex() { indexValid_ = false; }
  QStringList items_;
  mutable QHash<QString, int> firstIndex_;
  mutable bool indexValid_ = false;
};

using TStringList = TStrings;
