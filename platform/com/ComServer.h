#pragma once
// The server object of one module: its class manager, its counts of live objects and server
// locks, its path and its type library. Every module has its own, so that what one module serves
// and counts never mixes with another's, although all share this library.
//
// A module declares its units in start-up order and makes one server for them; the server runs the
// units' initialisation once, in that order, on the first export that needs it, and their
// finalisation in reverse order when the module is unloaded:
//
//   std::span<const ResourceEntry> SampleResources();  // embed_resources(... FUNCTION SampleResources
//                                                      //   FILES TYPELIB_1=typelib.txt)
//   constexpr TModuleUnit kUnits[] = {
//       {"Sample_Form", &Sample_Form_Initialize, nullptr},
//       {"Extended_Form", &Extended_Form_Initialize, &Extended_Form_Finalize},
//   };
//   TComServer& ModuleServer() {
//     static TComServer server(kUnits, &SampleResources);
//     return server;
//   }
//   HRESULT DllGetClassObject(const CLSID& clsid, const IID& riid, void** object) {
//     return ModuleServer().DllGetClassObject(clsid, riid, object);
//   }
//   ... and the same one line for DllCanUnloadNow, DllRegisterServer, DllUnregisterServer
//   (declared by platform/com/ServerExports.h).
#include <QString>
#include <atomic>
#include <memory>
#include <span>

#include "platform/com/ComClassManager.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComModule.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/TypeLibrary.h"
#include "platform/sysutils/Resources.h"
#include "platform/sysutils/RuntimeExport.h"

class TComServer;

// One unit of a module: what it sets up at start-up (typically its factories) and takes down at
// unload. Either function may be nullptr.
struct USERPROP_RUNTIME_EXPORT TModuleUnit {
  const char* name;
  void (*initialize)(TComServer& server);
  void (*finalize)(TComServer& server);
};

// The hidden function embed_resources(... FUNCTION ...) generates inside the module.
using TResourcesFunction = std::span<const ResourceEntry> (*)();

class USERPROP_RUNTIME_EXPORT TComServer : public TComModule {
public:
  // resources is the module's own resource function; besides the type library it tells which
  // binary the server belongs to, and so the module path.
  TComServer(std::span<const TModuleUnit> units, TResourcesFunction resources);
  // Finalises the module when it was initialised.
  ~TComServer();
  TComServer(const TComServer&) = delete;
  TComServer& operator=(const TComServer&) = delete;

  // Runs every unit's initialisation in order, once. When one raises, the units that already ran
  // are finalised again, the exception passes on, and the next call starts over.
  void EnsureModuleInitialised();
  // The units' finalisation in reverse order, then frees the factories.
  void FinaliseModule();
  bool IsInitialised() const;

  TComClassManager& ClassManager() noexcept { return classManager_; }
  // The server owns what a unit adds (see TComClassManager): a unit creates its factories and keeps
  // no pointer to them.
  TComObjectFactory& AddFactory(std::unique_ptr<TComObjectFactory> factory);
  TComObjectFactory& ReplaceFactory(std::unique_ptr<TComObjectFactory> factory);
  const TTypeLibrary& TypeLib() override;
  bool HasTypeLib() const;
  QString ServerName() override;
  // Absolute path of the binary that holds the resources function.
  QString ModulePath() const;

  void CountObject(bool created) noexcept override;
  bool CountLock(bool locked) noexcept override;
  long ObjectCount() const noexcept { return objectCount_.load(); }
  long LockCount() const noexcept { return lockCount_.load(); }

  // The description registration reads: every factory except ciInternal ones.
  TInprocServerInfo RegistrationInfo();
  // Registers or unregisters the module in the registry at RegistryFilePath(); raises.
  void UpdateRegistry(bool registering);

  // Bodies of the four exports. They catch everything: a failure becomes its code, with its
  // message recorded (ComError.h).
  HRESULT DllGetClassObject(const CLSID& clsid, const IID& riid, void** object) noexcept;
  HRESULT DllCanUnloadNow() noexcept;
  HRESULT DllRegisterServer() noexcept;
  HRESULT DllUnregisterServer() noexcept;

private:
  void FinaliseUnits(std::size_t count) noexcept;

  std::span<const TModuleUnit> units_;
  TResourcesFunction resources_;
  TComClassManager classManager_;
  // Objects and the start-up live on the host's one user-interface thread, so nothing here is
  // locked; the counts stay atomic because the platform may ask DllCanUnloadNow from another thread.
  std::atomic<long> objectCount_{0};
  std::atomic<long> lockCount_{0};
  std::size_t initialisedUnits_ = 0;
  bool initialised_ = false;
  bool initialising_ = false;
  std::unique_ptr<TTypeLibrary> typeLib_;
};
