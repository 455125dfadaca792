#pragma once
// The wait cursor over the whole application while the user waits for the server, put back when
// the scope ends, also when an exception passes. Outside the GUI thread of a GUI application it
// does nothing.
#include "host/server/ServerWait.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TBusyCursor {
public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  bool shown_ = false;
};

// The wait cursor as the sign of a server's own waits (ServerWait.h): installed for a session, it
// shows while the embedded server waits for another writer of its file.
class USERPROP_RUNTIME_EXPORT TBusyCursorSign : public IServerWaitSign {
public:
  bool Show() override;
  void Hide() override;
};
