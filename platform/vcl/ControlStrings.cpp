/*
 * Checks indexes and converts text for a list whose items a subclass keeps: access by index passes
 * CheckIndex before it reaches Get, DoPut, DoInsert or DoDelete, and setting the whole text ends
 * in one Assign.
 */
#include "platform/vcl/ControlStrings.h"

#include "platform/sysutils/Exception.h"

void TControlStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count)
    throw EListError(QStringLiteral("Внутренняя ошибка программы: номер элемента списка вне его границ (%1). Что "
                                    "сделать: сообщите разработчикам, что вы делали перед этим.")
                         .arg(index));
}

QString TControlStrings::operator[](int index) const {
  CheckIndex(index, Count());
  return Get(index);
}

void TControlStrings::Put(int index, const QString& item) {
  CheckIndex(index, Count());
  DoPut(index, item);
}

void TControlStrings::Insert(int index, const QString& item) {
  // One past the end is allowed: with 3 items, an insert at 3 appends.
  CheckIndex(index, Count() + 1);
  DoInsert(index, item);
}

void TControlStrings::Delete(int index) {
  CheckIndex(index, Count());
  DoDelete(index);
}

int TControlStrings::IndexOf(const QString& item) const {
  const QStringList items = Items();
  for (int i = 0; i < items.size(); ++i)
    if (items[i].compare(item, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TControlStrings::Text() const { return Strings().Text(); }

void TControlStrings::SetText(const QString& text) {
  QString lines = text;
  // The pair is replaced first; otherwise CR LF would become two breaks and add an empty line.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  TStrings parsed;
  parsed.SetText(lines);
  Assign(parsed);
}

TStrings TControlStrings::Strings() const {
  TStrings copy;
  for (const QString& item : Items()) copy.Add(item);
  return copy;
}
