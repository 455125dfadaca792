#include "host/stores/ClientParams.h"

#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

template class TInstalled<TClientParams>;

TClientParams& ClientParams() {
  TClientParams* instance = TInstalled<TClientParams>::Current();
  if (!instance) throw EStoreError(QStringLiteral("The parameter store ClientParams has not been created"));
  return *instance;
}
