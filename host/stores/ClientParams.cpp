#include "host/stores/ClientParams.h"

#include "host/stores/ClientStores.h"

#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

template class TInstalled<TClientParams>;
template class TInstalled<TClientStores>;

const TClientStores* InstalledClientStores() { return TInstalled<TClientStores>::Current(); }

TClientParams& ClientParams() {
  TClientParams* instance = TInstalled<TClientParams>::Current();
  if (!instance)
    throw EStoreError(
        QStringLiteral("Хранилище параметров ClientParams не создано: программа-хост не подготовила сеанс. Что "
                       "сделать: перезапустите программу; если ошибка повторится, сообщите разработчикам."));
  return *instance;
}
