#include "platform/com/ComObject.h"

#include "platform/com/ComModule.h"

TComObject::TComObject(TComModule& module) : module_(module) { module_.CountObject(true); }

TComObject::~TComObject() { module_.CountObject(false); }

HRESULT TComObject::QueryInterface(const IID& riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  void* found = GetInterface(riid);
  if (found == nullptr) return E_NOINTERFACE;
  AddRef();
  *object = found;
  return S_OK;
}

std::uint32_t TComObject::AddRef() { return ++refCount_; }

std::uint32_t TComObject::Release() {
  const std::uint32_t remaining = --refCount_;
  if (remaining == 0) delete this;
  return remaining;
}

void* TComObject::GetInterface(const IID& riid) {
  // One IUnknown answers for the object, whatever interface it was asked through: identity is
  // decided by comparing these pointers.
  if (riid == IID_IUnknown) return static_cast<IUnknown*>(this);
  return nullptr;
}
