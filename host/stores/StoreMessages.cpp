/*
 * Builds the Russian texts of store file faults from a place, a fault and an advice. The three
 * Fault functions fill whole sentences; the Advice and Expected functions return fragments to pass
 * into them, so a fragment has neither a capital at its start nor a full stop at its end.
 */
#include "host/stores/StoreMessages.h"

#include "platform/sysutils/Quoting.h"

namespace {
// The file is never replaced while it would not load, so the user's own text is there to correct.
const char16_t* const kLeftAsItIs = u"файл оставлен как есть";
}  // namespace

QString FileLineFault(const QString& path, int line, const QString& what, const QString& advice) {
  return QStringLiteral("Файл %1, строка %2: %3. Что сделать: %4.").arg(path).arg(line).arg(what, advice);
}

QString FileValueFault(const QString& path, int line, const QString& key, const QString& value,
                       const QString& expected) {
  // Key, value and expected text go in through one arg call, so a "%5" typed into the value stays
  // as it is.
  return QStringLiteral(
             "Файл %1, строка %2, ключ %3: значение %4 не подходит, %5. Что сделать: исправьте значение "
             "или удалите строку (тогда действует начальное значение) и повторите; %6.")
      .arg(path)
      .arg(line)
      .arg(key, QuotedInput(value), expected, QString::fromUtf16(kLeftAsItIs));
}

// One arg call fills all three places, so percent signs in the path are not taken for places.
QString FileFault(const QString& path, const QString& what, const QString& advice) {
  return QStringLiteral("Файл %1: %2. Что сделать: %3.").arg(path, what, advice);
}

QString FixTheLineAdvice() {
  return QStringLiteral("исправьте эту строку в текстовом редакторе и повторите; %1")
      .arg(QString::fromUtf16(kLeftAsItIs));
}

QString SaveAsUtf8Advice() {
  return QStringLiteral("сохраните файл в кодировке UTF-8 (или исправьте эту строку) и повторите; %1")
      .arg(QString::fromUtf16(kLeftAsItIs));
}

QString BoolExpected() { return QStringLiteral("нужно true или false (читаются и 1/0, yes/no, on/off)"); }
// The bounds are those of a 32-bit int, the range ParseIniInt accepts.
QString IntExpected() { return QStringLiteral("нужно целое число от -2147483648 до 2147483647"); }
QString ColorExpected() {
  return QStringLiteral("нужен цвет: 0x и до восьми шестнадцатеричных цифр, например 0x20000000, или десятичное число");
}
QString StringExpected() { return QStringLiteral("нужна строка"); }
