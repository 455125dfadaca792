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
  return {};
}

QString StoreValueText(bool value) { return FormatIniBool(value); }
QString StoreValueText(int value) { return FormatIniInt(value); }
QString StoreValueText(TColor value) { return FormatIniColor(value); }
QString StoreValueText(const QString& value) { return value; }
