#include "host/stores/ClientParams.h"

#include <atomic>

#include "platform/sysutils/Exception.h"

namespace {
std::atomic<TClientParams*> installed{nullptr};
}

TClientParams& ClientParams() {
  TClientParams* instance = installed.load();
  if (!instance) throw EStoreError(QStringLiteral("The parameter store ClientParams has not been created"));
  return *instance;
}

TClientParams* SetClientParams(TClientParams* instance) { return installed.exchange(instance); }
