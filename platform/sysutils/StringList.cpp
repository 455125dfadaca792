/*
 * Keeps strings in order and finds them by case-folded text through a hash built on demand. Add
 * keeps a valid hash up to date; Insert, Delete and SetText only mark it stale, and the next
 * IndexOf rebuilds it from the items. Text and SetText convert between items and lines.
 */
#include "platform/sysutils/StringList.h"

#include "platform/sysutils/CaseFold.h"
#include "platform/sysutils/Exception.h"

TStrings::TStrings(std::initializer_list<QString> items) : items_(items) {}

const QString& TStrings::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("Внутренняя ошибка программы: номер элемента списка вне его границ (%1). Что "
                                    "сделать: сообщите разработчикам, что вы делали перед этим.")
                         .arg(index));
  return items_[index];
}

void TStrings::Add(const QString& item) {
  items_.append(item);
  if (indexValid_) {
    const QString key = CaseFolded(item);
    // Appending moves no position, so the hash stays valid; a key already there keeps its earlier
    // position.
    if (!firstIndex_.contains(key)) firstIndex_.insert(key, Count() - 1);
  }
}

void TStrings::Insert(int index, const QString& item) {
  if (index < 0 || index > Count())
    throw EListError(QStringLiteral("Внутренняя ошибка программы: номер элемента списка вне его границ (%1). Что "
                                    "сделать: сообщите разработчикам, что вы делали перед этим.")
                         .arg(index));
  items_.insert(index, item);
  ForgetIndex();
}

void TStrings::Delete(int index) {
  (void)operator[](index);
  items_.removeAt(index);
  ForgetIndex();
}

void TStrings::Clear() {
  items_.clear();
  firstIndex_.clear();
  indexValid_ = true;
}

int TStrings::IndexOf(const QString& item) const {
  if (!indexValid_) {
    firstIndex_.clear();
    // Runs backwards so that the lowest position is written last: for "A", "b", "a" the key "a"
    // gets 2, then 0.
    for (int i = Count() - 1; i >= 0; --i) firstIndex_.insert(CaseFolded(items_[i]), i);
    indexValid_ = true;
  }
  return firstIndex_.value(CaseFolded(item), -1);
}

QString TStrings::Text() const {
  QString text;
  for (const QString& item : items_) text += item + u'\n';
  return text;
}

void TStrings::SetText(const QString& text) {
  items_.clear();
  QString normalized = text;
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  items_ = normalized.split(u'\n');
  // The last line break ends a line and starts none: "a\n\n" gives "a" and "", and empty text
  // gives no items.
  if (!items_.isEmpty() && items_.last().isEmpty()) items_.removeLast();
  ForgetIndex();
}
