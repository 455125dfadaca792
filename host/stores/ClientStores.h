#pragma once
// The three parameter stores of a session, and their installation as the global instances that
// pages use. The host makes them at start-up from its data folder (LoadClientStores in
// ClientIni.h); tests make them in memory.
#include "host/stores/ClientParams.h"
#include "host/stores/Pelk2ClientParams.h"
#include "host/stores/SitePolicies.h"
#include "host/stores/UpdaterParams.h"
#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT TClientStores {
  TClientParams clientParams;
  TUpdaterParams updaterParams;
  TPelk2ClientParams pelk2ClientParams;
  // The site's rules the stores were read with (SitePolicies.h), and the paths of the values
  // client.ini itself holds, the user's own: the site's defaults fill only the others.
  TSitePolicies sitePolicies{};
  QStringList ownValues{};
};

// Installs the stores for as long as it lives, then puts back the ones installed before.
class USERPROP_RUNTIME_EXPORT ClientStoresScope {
public:
  explicit ClientStoresScope(TClientStores& stores)
      : clientParams_(stores.clientParams),
        updaterParams_(stores.updaterParams),
        pelk2ClientParams_(stores.pelk2ClientParams) {}

private:
  TInstalled<TClientParams>::Scope clientParams_;
  TInstalled<TUpdaterParams>::Scope updaterParams_;
  TInstalled<TPelk2ClientParams>::Scope pelk2ClientParams_;
};
