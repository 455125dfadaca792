/*
 * Gives result codes a readable form for logs and messages. One table holds the symbolic name and
 * the Russian description of the known codes; both public functions look the code up there and
 * fall back to its eight-digit hexadecimal number.
 */
#include "platform/com/HResult.h"

namespace {

struct KnownCode {
  HRESULT code;
  const char* name;
  const char* description;
};

// A constant added to the header shows up as a bare number and an unknown error until it gets a
// row here. The descriptions are UTF-8 and the names plain ASCII, hence the different conversions
// below.
constexpr KnownCode kKnownCodes[] = {
    {S_OK, "S_OK", "Операция выполнена успешно"},
    {S_FALSE, "S_FALSE", "Операция выполнена с отрицательным ответом"},
    {E_NOTIMPL, "E_NOTIMPL", "Не реализовано"},
    {E_NOINTERFACE, "E_NOINTERFACE", "Такой интерфейс не поддерживается"},
    {E_POINTER, "E_POINTER", "Недопустимый указатель"},
    {E_FAIL, "E_FAIL", "Неуточнённая ошибка"},
    {E_UNEXPECTED, "E_UNEXPECTED", "Непредвиденная ошибка"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Для выполнения операции не хватает памяти"},
    {E_INVALIDARG, "E_INVALIDARG", "Неверный параметр"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "Класс не поддерживает агрегирование"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "Фабрика классов не может создать запрошенный класс"},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB", "Не удалось прочитать ключ реестра"},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB", "Не удалось записать ключ реестра"},
    {REGDB_E_INVALIDVALUE, "REGDB_E_INVALIDVALUE", "Недопустимое значение реестра"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Класс не зарегистрирован"},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Неверная строка класса"},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND", "Модуль класса не найден"},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL", "Ошибка в модуле"},
    {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB", "Сервер не смог зарегистрировать свою библиотеку типов"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS", "Сервер не смог зарегистрировать свои классы"},
};

const KnownCode* Find(HRESULT hr) {
  for (const KnownCode& known : kKnownCodes)
    if (known.code == hr) return &known;
  return nullptr;
}

// The cast to unsigned matters because failure codes are negative: E_FAIL prints as 0x80004005,
// its own 32 bits. Only the digits are upper-cased, so the prefix keeps its small x, and S_FALSE
// is padded to 0x00000001.
QString Hex(HRESULT hr) {
  return QStringLiteral("0x") +
         QStringLiteral("%1").arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString HResultToString(HRESULT hr) {
  if (const KnownCode* known = Find(hr)) return QStringLiteral("%1 (%2)").arg(QLatin1String(known->name), Hex(hr));
  return Hex(hr);
}

QString HResultDescription(HRESULT hr) {
  if (const KnownCode* known = Find(hr)) return QString::fromUtf8(known->description);
  return QStringLiteral("Неизвестная ошибка %1").arg(Hex(hr));
}
