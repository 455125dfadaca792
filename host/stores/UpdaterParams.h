#pragma once
// How the client updates its own files. One instance lives for the session (see ClientStores.h).
#include "host/stores/StoreKey.h"
#include "host/stores/StoreValues.h"
#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

// Kind, name and initial value of each (see StoreValues.h). The client's own update method has its
// accessors spelt with an underscore, Get_UpdateKind, and its key without: UpdateKind.
#define USERPROP_UPDATER_PARAMS(VALUE)                                                             \
  /* When new file versions appear: 1 update at once, 2 ask, 3 do not check. */                    \
  VALUE(Int, CheckUpdate, 2)                                                                       \
  /* The client's own method: 1 shared folder, 2 application server, 3 as the server is set up, */ \
  /* 4 extended list. */                                                                           \
  VALUE(Int, _UpdateKind, 3)

class USERPROP_RUNTIME_EXPORT TUpdaterParams {
public:
  // The server prescribes its update method; the host records it when it makes the store (at
  // start-up, from client.ini), and no setter exists for it.
  explicit TUpdaterParams(int serverUpdateKind = 0) : serverUpdateKind_(serverUpdateKind) {}
  TUpdaterParams(const TUpdaterParams&) = delete;
  TUpdaterParams& operator=(const TUpdaterParams&) = delete;
  TUpdaterParams(TUpdaterParams&&) = default;
  TUpdaterParams& operator=(TUpdaterParams&&) = default;

  USERPROP_UPDATER_PARAMS(USERPROP_STORE_ACCESSORS)
  // 0 off, 1 shared folder, 2 server, 4 folders.
  int GetServerUpdateKind() const { return serverUpdateKind_; }

private:
  USERPROP_UPDATER_PARAMS(USERPROP_STORE_MEMBER)
  int serverUpdateKind_;
};

// The instance the host installed; raises EStoreError when there is none.
USERPROP_RUNTIME_EXPORT TUpdaterParams& UpdaterParams();
extern template class TInstalled<TUpdaterParams>;  // installed for a session by ClientStoresScope

// The key of each value, for what binds a control to it (StoreKey.h).
namespace UpdaterParamKeys {
#define USERPROP_UPDATERPARAMS_KEY(Kind, Name, initial) USERPROP_STORE_KEY(UpdaterParams, TUpdaterParams, Kind, Name)
USERPROP_UPDATER_PARAMS(USERPROP_UPDATERPARAMS_KEY)
#undef USERPROP_UPDATERPARAMS_KEY
}  // namespace UpdaterParamKeys
