/*
 * Hands out the session's installed update settings by reference; without an installed store it
 * raises EStoreError instead of returning null.
 */
#include "host/stores/UpdaterParams.h"

#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

// Matches the header's extern template declaration.
template class TInstalled<TUpdaterParams>;

TUpdaterParams& UpdaterParams() {
  TUpdaterParams* instance = TInstalled<TUpdaterParams>::Current();
  if (!instance)
    throw EStoreError(
        QStringLiteral("Хранилище параметров UpdaterParams не создано: программа-хост не подготовила сеанс. Что "
                       "сделать: перезапустите программу; если ошибка повторится, сообщите разработчикам."));
  return *instance;
}
