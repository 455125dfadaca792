#include "host/stores/Pelk2ClientParams.h"

#include <atomic>

#include "platform/sysutils/Exception.h"

namespace {
std::atomic<TPelk2ClientParams*> installed{nullptr};
}

TPelk2ClientParams& Pelk2ClientParams() {
  TPelk2ClientParams* instance = installed.load();
  if (!instance) throw EStoreError(QStringLiteral("The parameter store Pelk2ClientParams has not been created"));
  return *instance;
}

TPelk2ClientParams* SetPelk2ClientParams(TPelk2ClientParams* instance) { return installed.exchange(instance); }
