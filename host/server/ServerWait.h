#pragma once
// While a server call waits for something outside it (the embedded server for another program's
// write to its file), the user is shown that it waits. A server knows no screen: it marks its wait
// with a TServerWait scope, and the host's interface installs what the user sees (the wait cursor,
// host/ui/BusyCursor.h). With nothing installed, a wait shows nothing.
#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT IServerWaitSign {
public:
  virtual ~IServerWaitSign() = default;
  // False when this thread shows nothing; otherwise Hide follows once, on the same thread.
  virtual bool Show() = 0;
  virtual void Hide() = 0;
};

// Not owned; installed for a session by the host.
extern template class TInstalled<IServerWaitSign>;

class USERPROP_RUNTIME_EXPORT TServerWait {
public:
  TServerWait();
  ~TServerWait();
  TServerWait(const TServerWait&) = delete;
  TServerWait& operator=(const TServerWait&) = delete;

private:
  IServerWaitSign* shown_ = nullptr;  // the sign that Show put up, to be taken down by this scope
};
