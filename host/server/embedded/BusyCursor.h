#pragma once
// The wait cursor over the whole application while the user waits for the server, put back when
// the scope ends, also when an exception passes. Outside the GUI thread of a GUI application it
// does nothing.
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
