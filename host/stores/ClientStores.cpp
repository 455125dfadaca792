/*
 * Makes three stores the global instances on construction, keeping what each setter returns, and
 * restores those in reverse order on destruction, so that nested scopes unwind correctly.
 */
#include "host/stores/ClientStores.h"

ClientStoresScope::ClientStoresScope(TClientParams& clientParams, TUpdaterParams& updaterParams,
                                     TPelk2ClientParams& pelk2ClientParams)
    : previousClientParams_(SetClientParams(&clientParams)),
      previousUpdaterParams_(SetUpdaterParams(&updaterParams)),
      previousPelk2ClientParams_(SetPelk2ClientParams(&pelk2ClientParams)) {}

ClientStoresScope::~ClientStoresScope() {
  SetPelk2ClientParams(previousPelk2ClientParams_);
  SetUpdaterParams(previousUpdaterParams_);
  SetClientParams(previousClientParams_);
}
