#pragma once
// A class factory of a module: one class identity (CLSID, name, description), how it is created
// and what registration says about it. A unit's initialisation hands it to its server, which owns
// it from then on:
//
//   server.AddFactory(std::make_unique<TComObjectFactory>(server, ComClass<TSample>(), CLSID_Sample,
//                     QStringLiteral("Sample"), QStringLiteral("Sample Object"), ciMultiInstance, tmApartment));
#include <QString>
#include <atomic>
#include <functional>

#include "platform/com/ComInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/sysutils/RuntimeExport.h"

class TComModule;
class TComObjectFactory;
struct TCoClassInfo;

// ciInternal: made only by the module itself, never served to a host nor registered.
// ciSingleInstance, ciMultiInstance: served to hosts. They differ only for a server running in a
// process of its own; an in-process server creates a new object for every request with either.
enum TClassInstancing { ciInternal, ciSingleInstance, ciMultiInstance };

// tmSingle: every object on the host's main thread; registration writes no ThreadingModel.
enum TThreadingModel { tmSingle, tmApartment, tmFree, tmBoth };

// Makes one object with no reference yet; the factory takes the creator's reference.
using TComObjectCreator = std::function<TComObject*(TComObjectFactory& factory)>;

// The creator for a class constructible from its factory.
template <class T>
TComObjectCreator ComClass() {
  return [](TComObjectFactory& factory) -> TComObject* { return new T(factory); };
}

// "Apartment", "Free", "Both"; empty for tmSingle.
USERPROP_RUNTIME_EXPORT QString ThreadingModelName(TThreadingModel model);

class USERPROP_RUNTIME_EXPORT TComObjectFactory : public IClassFactory {
public:
  TComObjectFactory(TComModule& module, TComObjectCreator create, const CLSID& classID, QString className,
                    QString description, TClassInstancing instancing, TThreadingModel threadingModel = tmSingle);
  virtual ~TComObjectFactory();
  TComObjectFactory(const TComObjectFactory&) = delete;
  TComObjectFactory& operator=(const TComObjectFactory&) = delete;

  // The factory's life is its module's, not its references': Release never frees it.
  HRESULT QueryInterface(const IID& riid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // Nulls *object, refuses aggregation, then create, Initialize, query riid, and release the
  // creator's reference: an object whose query fails is freed again. An exception from the class
  // becomes its code (see HandleComException) with its message recorded.
  HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** object) override;
  HRESULT LockServer(bool lock) override;

  // The same creation for code inside the module: the object after Initialize, with the creator's
  // reference; raises instead of returning a code.
  TComPtr<TComObject> CreateComObject();

  TComModule& Module() const noexcept { return module_; }
  const CLSID& ClassID() const noexcept { return classID_; }
  const QString& ClassName() const noexcept { return className_; }
  const QString& Description() const noexcept { return description_; }
  // Server name and class name joined by a dot; empty for a class without a name.
  QString ProgID() const;
  TClassInstancing Instancing() const noexcept { return instancing_; }
  TThreadingModel ThreadingModel() const noexcept { return threadingModel_; }

private:
  TComModule& module_;
  TComObjectCreator create_;
  CLSID classID_;
  QString className_;
  QString description_;
  TClassInstancing instancing_;
  TThreadingModel threadingModel_;
  std::atomic<std::uint32_t> refCount_{0};
};

// The factory of an automation class: its name and description come from the coclass of the
// module's type library with the same CLSID, so that the ProgID follows the library's names.
// Raises EComError when the type library has no such coclass.
class USERPROP_RUNTIME_EXPORT TAutoObjectFactory : public TComObjectFactory {
public:
  TAutoObjectFactory(TComModule& module, TComObjectCreator create, const CLSID& classID, TClassInstancing instancing,
                     TThreadingModel threadingModel = tmSingle);

  // The coclass's default interface.
  const IID& DefaultInterface() const noexcept { return defaultInterface_; }

private:
  TAutoObjectFactory(TComModule& module, TComObjectCreator create, const TCoClassInfo& coClass,
                     TClassInstancing instancing, TThreadingModel threadingModel);
  IID defaultInterface_;
};
