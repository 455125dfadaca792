/*
 * Ties each store id to its section name and each value type to its INI spelling, handing bools,
 * ints and colours to the IniValues.h functions and passing strings through unchanged.
 */
#include "host/stores/StoreKey.h"

#include "host/stores/IniValues.h"

QString StoreName(TStoreId store) {
  switch (store) {
    case TStoreId::ClientParams:
      return QStringLiteral("ClientParams");
    case TStoreId::UpdaterParams:
      return QStringLiteral("UpdaterParams");
    case TStoreId::Pelk2ClientParams:
      return QStringLiteral("Pelk2ClientParams");
  }
  // Reached only by a value outside the enum or one without a case above, so a new store needs its
  // case or its name comes out empty.
  return {};
}

QString StoreValueText(bool value) { return FormatIniBool(value); }
QString StoreValueText(int value) { return FormatIniInt(value); }
QString StoreValueText(TColor value) { return FormatIniColor(value); }
QString StoreValueText(const QString& value) { return value; }

template <>
std::optional<bool> StoreValueOfText<bool>(const QString& text) {
  return ParseIniBool(text);
}
template <>
std::optional<int> StoreValueOfText<int>(const QString& text) {
  return ParseIniInt(text);
}
template <>
std::optional<TColor> StoreValueOfText<TColor>(const QString& text) {
  return ParseIniColor(text);
}
template <>
std::optional<QString> StoreValueOfText<QString>(const QString& text) {
  return text;
}
