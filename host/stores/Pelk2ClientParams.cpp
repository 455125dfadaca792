/*
 * Gives callers the session's installed settings store by reference, or raises EStoreError when
 * none is installed, so they need no null check.
 */
#include "host/stores/Pelk2ClientParams.h"

#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

// The one instantiation behind the header's extern template declaration.
template class TInstalled<TPelk2ClientParams>;

TPelk2ClientParams& Pelk2ClientParams() {
  TPelk2ClientParams* instance = TInstalled<TPelk2ClientParams>::Current();
  if (!instance)
    throw EStoreError(
        QStringLiteral("Хранилище параметров Pelk2ClientParams не создано: программа-хост не подготовила сеанс. Что "
                       "сделать: перезапустите программу; если ошибка повторится, сообщите разработчикам."));
  return *instance;
}
