#pragma once
// How the client updates its own files. One instance lives for the session (see ClientStores.h).
#include "platform/sysutils/Installed.h"

class TUpdaterParams {
public:
  // The server prescribes its update method; the host records it when it makes the store (at
  // start-up, from client.ini), and no setter exists for it.
  explicit TUpdaterParams(int serverUpdateKind = 0) : serverUpdateKind_(serverUpdateKind) {}
  TUpdaterParams(const TUpdaterParams&) = delete;
  TUpdaterParams& operator=(const TUpdaterParams&) = delete;
  TUpdaterParams(TUpdaterParams&&) = default;
  TUpdaterParams& operator=(TUpdaterParams&&) = default;

  // When new file versions appear: 1 update at once, 2 ask, 3 do not check.
  int GetCheckUpdate() const { return checkUpdate_; }
  void SetCheckUpdate(int value) { checkUpdate_ = value; }
  // The client's own method: 1 shared folder, 2 application server, 3 as the server is set up,
  // 4 extended list.
  int Get_UpdateKind() const { return updateKind_; }
  void Set_UpdateKind(int value) { updateKind_ = value; }
  // 0 off, 1 shared folder, 2 server, 4 folders.
  int GetServerUpdateKind() const { return serverUpdateKind_; }

private:
  int checkUpdate_{2};
  int updateKind_{3};
  int serverUpdateKind_;
};

// The instance the host installed; raises EStoreError when there is none.
TUpdaterParams& UpdaterParams();
extern template class TInstalled<TUpdaterParams>;  // installed for a session by ClientStoresScope
