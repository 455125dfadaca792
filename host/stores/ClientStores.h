#pragma once
#include <QHash>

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
  // The site's rules the stores were read with (SitePolicies.h), and the values client.ini itself
  // holds, the user's own, by path and as written: the site's defaults fill only the others.
  TSitePolicies sitePolicies{};
  QHash<QString, QString> ownValues{};
  // Whether sitePolicies holds the server's rules too (LayServerPolicies): a dialog then takes them
  // from here instead of asking the server again.
  bool serverPoliciesLaid = false;
};

// The stores as the session installed them together, with what they were read with; null when
// the three were installed one by one.
USERPROP_RUNTIME_EXPORT const TClientStores* InstalledClientStores();
extern template class TInstalled<TClientStores>;

// Installs the stores for as long as it lives, then puts back the ones installed before.
class USERPROP_RUNTIME_EXPORT ClientStoresScope {
public:
  explicit ClientStoresScope(TClientStores& stores)
      : all_(stores),
        clientParams_(stores.clientParams),
        updaterParams_(stores.updaterParams),
        pelk2ClientParams_(stores.pelk2ClientParams) {}

private:
  TInstalled<TClientStores>::Scope all_;
  TInstalled<TClientParams>::Scope clientParams_;
  TInstalled<TUpdaterParams>::Scope updaterParams_;
  TInstalled<TPelk2ClientParams>::Scope pelk2ClientParams_;
};
