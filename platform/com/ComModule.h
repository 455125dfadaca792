#pragma once
// What the objects and the factories of a module need of its server: the counts of live objects and
// server locks, which DllCanUnloadNow reads, the server's name and its type library. TComServer
// implements it; objects and factories know only this, so that they do not depend on the server
// that owns the factories.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

struct TTypeLibrary;

class USERPROP_RUNTIME_EXPORT TComModule {
public:
  virtual void CountObject(bool created) noexcept = 0;
  // false, changing nothing, for an unlock without a lock.
  virtual bool CountLock(bool locked) noexcept = 0;
  // Read and checked on first use; raises EComError when the module has none or it is malformed.
  virtual const TTypeLibrary& TypeLib() = 0;
  // The type library's name; without one, the module's file name without "lib" and extension.
  virtual QString ServerName() = 0;

protected:
  ~TComModule() = default;
};
