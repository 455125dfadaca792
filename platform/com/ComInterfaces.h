#pragma once
// The binary shape shared by a host and the modules it loads: an interface is a pointer to a table
// of virtual functions whose first three entries are QueryInterface, AddRef and Release, with the
// compiler's plain calling convention. Interfaces carry no data and no virtual destructor (a
// destructor would take a slot in the table); an object is freed only by its last Release.
//
// Every interface names its identifier as the static member `iid`, which object bases and
// TComPtr use to answer and to ask for it.
#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT IUnknown {
  static constexpr IID iid = "{00000000-0000-0000-C000-000000000046}"_guid;

  // Sets *object to the interface and adds a reference, or to nullptr with E_NOINTERFACE.
  virtual HRESULT QueryInterface(const IID& riid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

protected:
  ~IUnknown() = default;
};

struct USERPROP_RUNTIME_EXPORT IClassFactory : IUnknown {
  static constexpr IID iid = "{00000001-0000-0000-C000-000000000046}"_guid;

  virtual HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** object) = 0;
  // A held lock keeps the module loaded even while it serves no object.
  virtual HRESULT LockServer(bool lock) = 0;

protected:
  ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = IUnknown::iid;
inline constexpr IID IID_IClassFactory = IClassFactory::iid;
