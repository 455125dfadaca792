#include "host/stores/UpdaterParams.h"

#include <atomic>

#include "platform/sysutils/Exception.h"

namespace {
std::atomic<TUpdaterParams*> installed{nullptr};
}

TUpdaterParams& UpdaterParams() {
  TUpdaterParams* instance = installed.load();
  if (!instance) throw EStoreError(QStringLiteral("The parameter store UpdaterParams has not been created"));
  return *instance;
}

TUpdaterParams* SetUpdaterParams(TUpdaterParams* instance) { return installed.exchange(instance); }
