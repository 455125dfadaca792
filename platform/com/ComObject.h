#pragma once
// The base of every object a module hands out: a reference count that frees the object with its last
// Release, and a place in its module's count of live objects, which DllCanUnloadNow reads.
//
// Objects are always made with new and owned through references: a factory makes them, and the
// creator's reference is the first one. A derived class states the interfaces it serves by deriving
// from TComImplements:
//
//   class TSample : public TComImplements<TComObject, ISample> {
//   public:
//     using TComImplements::TComImplements;
//     HRESULT GetValue(int32_t* value) override;
//   };
//
// A further derived class serves more through TComImplements<TSample, IMore>, or none by deriving
// from TSample directly.
#include <atomic>
#include <cstdint>

#include "platform/com/ComInterfaces.h"
#include "platform/sysutils/RuntimeExport.h"

class TComModule;
class TComObjectFactory;

class USERPROP_RUNTIME_EXPORT TComObject : public IUnknown {
public:
  // Counted in the factory's module; Factory() is this factory. Defined with the factory
  // (ComObjectFactory.cpp), which knows its module.
  explicit TComObject(TComObjectFactory& factory);
  // For objects no factory makes (one an object hands out); counted in the given module.
  explicit TComObject(TComModule& module);
  virtual ~TComObject();
  TComObject(const TComObject&) = delete;
  TComObject& operator=(const TComObject&) = delete;

  HRESULT QueryInterface(const IID& riid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // Runs once between construction and the creator's first query: the place for set-up that calls
  // virtual functions or may raise. A factory calls it; whoever makes an object without a factory
  // calls it too.
  virtual void Initialize() {}

  std::uint32_t RefCount() const noexcept { return refCount_.load(); }
  TComObjectFactory* Factory() const noexcept { return factory_; }
  TComModule& Module() const noexcept { return module_; }

protected:
  // The interface served for riid, or nullptr. Only IUnknown here; TComImplements adds its list.
  virtual void* GetInterface(const IID& riid);

private:
  TComObjectFactory* factory_ = nullptr;
  TComModule& module_;
  std::atomic<std::uint32_t> refCount_{0};
};

// Adds Interfaces to what Base serves and gives the one IUnknown implementation to all of them.
// List each interface once; an interface derived from a listed one is listed instead of it.
template <class Base, class... Interfaces>
class USERPROP_RUNTIME_EXPORT TComImplements : public Base, public Interfaces... {
public:
  using Base::Base;

  HRESULT QueryInterface(const IID& riid, void** object) override { return TComObject::QueryInterface(riid, object); }
  std::uint32_t AddRef() override { return TComObject::AddRef(); }
  std::uint32_t Release() override { return TComObject::Release(); }

protected:
  void* GetInterface(const IID& riid) override {
    void* found = nullptr;
    ((found == nullptr && riid == Interfaces::iid ? (found = static_cast<Interfaces*>(this)) : nullptr), ...);
    return found != nullptr ? found : Base::GetInterface(riid);
  }
};
