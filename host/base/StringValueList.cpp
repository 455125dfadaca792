/*
 * Keeps the entries in a vector, in order, beside a hash from each case-folded name to its index
 * there. Additions go through SetValue alone, which extends both, and SetText also feeds its
 * parsed lines to it. Single entries are never removed, so a stored index holds until Clear
 * empties the two together.
 */
#include "host/base/StringValueList.h"

#include <QStringView>

#include "platform/sysutils/CaseFold.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

// Both storing and looking up must fold through here, or a name would miss its own entry.
QString KeyOf(const QString& name) { return CaseFolded(name); }

bool IsBlank(QStringView line) {
  for (QChar c : line)
    if (c != u' ' && c != u'\t') return false;
  return true;
}

}  // namespace

void TStringValueList::Clear() {
  entries_.clear();
  positions_.clear();
}

void TStringValueList::SetValue(const QString& name, const QString& value) {
  if (name.contains(u'=') || name.contains(u'\n') || name.contains(u'\r'))
    throw EListError(
        QStringLiteral(
            "Имя %1 в списке не может содержать знак «=» или перевод строки. Что сделать: уберите их из имени.")
            .arg(QuotedInput(name)));
  const QString key = KeyOf(name);
  const auto found = positions_.constFind(key);
  if (found != positions_.cend()) {
    entries_[static_cast<std::size_t>(found.value())].value = value;
    return;
  }
  // Count() is taken before the entry is pushed, so it is the index the entry is about to get: 0
  // in an empty list.
  positions_.insert(key, Count());
  entries_.push_back(Entry{name, value});
}

QString TStringValueList::Value(const QString& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? QString() : entries_[static_cast<std::size_t>(index)].value;
}

int TStringValueList::IndexOfName(const QString& name) const { return positions_.value(KeyOf(name), -1); }

const TStringValueList::Entry& TStringValueList::At(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("Внутренняя ошибка программы: номер элемента списка вне его границ (%1). Что "
                                    "сделать: сообщите разработчикам, что вы делали перед этим.")
                         .arg(index));
  return entries_[static_cast<std::size_t>(index)];
}

const QString& TStringValueList::Names(int index) const { return At(index).name; }

const QString& TStringValueList::ValueFromIndex(int index) const { return At(index).value; }

QString TStringValueList::Text() const {
  qsizetype length = 0;
  // The 2 covers the "=" and the line feed: name "A" with value "12" takes 1 + 2 + 2 = 5
  // characters.
  for (const Entry& entry : entries_) length += entry.name.size() + entry.value.size() + 2;
  QString text;
  text.reserve(length);
  for (const Entry& entry : entries_) {
    text += entry.name;
    text += u'=';
    text += entry.value;
    text += u'\n';
  }
  return text;
}

void TStringValueList::SetText(const QString& text) {
  Clear();
  const QStringView all(text);
  qsizetype start = 0;
  while (start < all.size()) {
    // In "A=1\r\nB" the first line ends at 3 and the next starts at 5; the last one ends at 6, the
    // size, so start becomes 7 and the loop stops.
    qsizetype end = start;
    while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') ++end;
    const QStringView line = all.sliced(start, end - start);
    // CR LF, a lone LF and a lone CR each end a line.
    start = end + ((end + 1 < all.size() && all[end] == u'\r' && all[end + 1] == u'\n') ? 2 : 1);
    if (IsBlank(line)) continue;
    // The name part holds neither "=" nor a line break, so SetValue cannot refuse it: "A=b=c"
    // gives the name "A" and the value "b=c".
    const qsizetype separator = line.indexOf(u'=');
    if (separator < 0)
      SetValue(line.toString(), QString());
    else
      SetValue(line.first(separator).toString(), line.sliced(separator + 1).toString());
  }
}

// The hash follows from the entries, so comparing them is enough.
bool TStringValueList::operator==(const TStringValueList& other) const { return entries_ == other.entries_; }
