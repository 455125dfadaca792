#pragma once
// The three parameter stores of a session, and their installation as the global instances that
// pages use. The host makes them at start-up from its data folder (LoadClientStores in
// ClientIni.h); tests make them in memory.
#include "host/stores/ClientParams.h"
#include "host/stores/Pelk2ClientParams.h"
#include "host/stores/UpdaterParams.h"

struct TClientStores {
  TClientParams clientParams;
  TUpdaterParams updaterParams;
  TPelk2ClientParams pelk2ClientParams;
};

// Installs the stores for as long as it lives, then puts back the ones installed before.
class ClientStoresScope {
public:
  explicit ClientStoresScope(TClientStores& stores)
      : ClientStoresScope(stores.clientParams, stores.updaterParams, stores.pelk2ClientParams) {}
  ClientStoresScope(TClientParams& clientParams, TUpdaterParams& updaterParams,
                    TPelk2ClientParams& pelk2ClientParams);
  ~ClientStoresScope();
  ClientStoresScope(const ClientStoresScope&) = delete;
  ClientStoresScope& operator=(const ClientStoresScope&) = delete;

private:
  TClientParams* previousClientParams_;
  TUpdaterParams* previousUpdaterParams_;
  TPelk2ClientParams* previousPelk2ClientParams_;
};
