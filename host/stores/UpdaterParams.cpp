#include "host/stores/UpdaterParams.h"

#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

template class TInstalled<TUpdaterParams>;

TUpdaterParams& UpdaterParams() {
  TUpdaterParams* instance = TInstalled<TUpdaterParams>::Current();
  if (!instance) throw EStoreError(QStringLiteral("The parameter store UpdaterParams has not been created"));
  return *instance;
}
