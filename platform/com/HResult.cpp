#include "platform/com/HResult.h"

namespace {

struct KnownCode {
  HRESULT code;
  const char* name;
  const char* description;
};

constexpr KnownCode kKnownCodes[] = {
    {S_OK, "S_OK", "The operation completed successfully"},
    {S_FALSE, "S_FALSE", "The operation completed with a negative answer"},
    {E_NOTIMPL, "E_NOTIMPL", "Not implemented"},
    {E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported"},
    {E_POINTER, "E_POINTER", "Invalid pointer"},
    {E_FAIL, "E_FAIL", "Unspecified error"},
    {E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Not enough memory resources are available to complete this operation"},
    {E_INVALIDARG, "E_INVALIDARG", "The parameter is incorrect"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "Class does not support aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "ClassFactory cannot supply requested class"},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB", "Could not read key from registry"},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB", "Could not write key to registry"},
    {REGDB_E_INVALIDVALUE, "REGDB_E_INVALIDVALUE", "Invalid value for registry"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Class not registered"},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Invalid class string"},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND", "DLL for class not found"},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL", "Error in the DLL"},
    {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB", "The server could not register its type library"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS", "The server could not register its classes"},
};

const KnownCode* Find(HRESULT hr) {
  for (const KnownCode& known : kKnownCodes)
    if (known.code == hr) return &known;
  return nullptr;
}

QString Hex(HRESULT hr) {
  return QStringLiteral("0x") + QStringLiteral("%1").arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString HResultToString(HRESULT hr) {
  if (const KnownCode* known = Find(hr)) return QStringLiteral("%1 (%2)").arg(QLatin1String(known->name), Hex(hr));
  return Hex(hr);
}

QString HResultDescription(HRESULT hr) {
  if (const KnownCode* known = Find(hr)) return QString::fromLatin1(known->description);
  return QStringLiteral("Unknown error %1").arg(Hex(hr));
}
