/*
 * Runs one module's life: the first request for a class or for registration initialises the units,
 * which add their factories, and later requests find those factories in the class manager. Objects
 * and hosts move the two counts, and DllCanUnloadNow answers from them alone. The resources
 * function locates both the type library and the module's own path, from which the server name and
 * the registration data are derived. The exports turn exceptions into result codes, while the
 * other methods let them pass to the caller.
 */
#include "platform/com/ComServer.h"

#include <QFileInfo>
#include <QtGlobal>
#include <dlfcn.h>

#include "platform/com/ComError.h"
#include "platform/com/ComObjectFactory.h"
#include "platform/com/RegistryStorage.h"

// The span does not own the units, so their array must outlive the server. The resources function
// is checked once here because later calls use it without a test.
TComServer::TComServer(std::span<const TModuleUnit> units, TResourcesFunction resources)
    : units_(units), resources_(resources) {
  if (resources_ == nullptr)
    throw EComError(QStringLiteral("Внутренняя ошибка программы: серверу объектов нужна функция ресурсов его модуля"));
}

// Runs in the destructor body, while the class manager and type library still exist for the
// finalisers to use.
TComServer::~TComServer() { FinaliseModule(); }

void TComServer::EnsureModuleInitialised() {
  if (initialised_) return;
  // True only when a unit's initialisation leads back here, for example through DllGetClassObject;
  // the index then still names the unit that is running.
  if (initialising_) {
    throw EComError(QStringLiteral("Внутренняя ошибка программы: запуск модуля %1 повторно вызван из блока %2")
                        .arg(ModulePath(), QLatin1String(units_[initialisedUnits_].name)));
  }
  initialising_ = true;
  try {
    for (; initialisedUnits_ < units_.size(); ++initialisedUnits_) {
      const TModuleUnit& unit = units_[initialisedUnits_];
      if (unit.initialize != nullptr) unit.initialize(*this);
    }
  } catch (...) {
    initialising_ = false;
    // If the unit at index 1 raises, the count is 1 and only unit 0 is finalised. A failing unit
    // must therefore undo its own partial work, apart from its factories, which are freed below.
    FinaliseUnits(initialisedUnits_);
    classManager_.FreeFactories();
    throw;
  }
  initialising_ = false;
  initialised_ = true;
}

// Does no unit work when nothing was initialised, since the count is 0. Finalisers run before the
// factories are freed, so they may still reach them, and a later request can initialise the module
// again.
void TComServer::FinaliseModule() {
  FinaliseUnits(initialisedUnits_);
  classManager_.FreeFactories();
  initialised_ = false;
}

bool TComServer::IsInitialised() const { return initialised_; }

void TComServer::FinaliseUnits(std::size_t count) noexcept {
  initialisedUnits_ = count;
  while (initialisedUnits_ > 0) {
    // The count drops before the call, so a finaliser that raises or re-enters is not run twice,
    // and the next start begins at unit 0.
    const TModuleUnit& unit = units_[--initialisedUnits_];
    if (unit.finalize == nullptr) continue;
    // Unloading cannot report a failure to anyone; the remaining units still get their turn.
    try {
      unit.finalize(*this);
    } catch (const Exception& e) {
      qCritical("Finalising unit %s failed: %s", unit.name, e.what());
    } catch (...) {
      qCritical("Finalising unit %s failed", unit.name);
    }
  }
}

TComObjectFactory& TComServer::AddFactory(std::unique_ptr<TComObjectFactory> factory) {
  return classManager_.AddFactory(std::move(factory));
}

TComObjectFactory& TComServer::ReplaceFactory(std::unique_ptr<TComObjectFactory> factory) {
  return classManager_.ReplaceFactory(std::move(factory));
}

bool TComServer::HasTypeLib() const { return FindTypeLibResource(resources_()) != nullptr; }

const TTypeLibrary& TComServer::TypeLib() {
  if (!typeLib_) {
    const ResourceEntry* resource = FindTypeLibResource(resources_());
    if (resource == nullptr)
      throw EComError(
          QStringLiteral("В модуле %1 нет библиотеки типов (ресурс %2). Что сделать: переустановите программу.")
              .arg(ModulePath(), QLatin1String(kTypeLibResourceName)));
    // Assigned only after reading succeeds, so a failure leaves the pointer empty and the next
    // call tries again. The returned reference stays valid as long as the server.
    typeLib_ =
        std::make_unique<TTypeLibrary>(ReadTypeLibrary(resource->Bytes(), QString::fromUtf8(resource->sourcePath)));
  }
  return *typeLib_;
}

QString TComServer::ServerName() {
  if (HasTypeLib()) return TypeLib().name;
  // Only the last suffix is cut: "libSample.so" gives "Sample", but "libSample.2.so" gives
  // "Sample.2".
  QString name = QFileInfo(ModulePath()).completeBaseName();
  if (name.startsWith(QLatin1String("lib"))) name.remove(0, 3);
  return name;
}

QString TComServer::ModulePath() const {
  Dl_info info{};
  // Looks up the binary that contains the resources function. An address from this file would name
  // the shared library instead of the module.
  if (::dladdr(reinterpret_cast<const void*>(resources_), &info) == 0 || info.dli_fname == nullptr)
    throw EComError(QStringLiteral("Внутренняя ошибка программы: не удалось определить модуль этого сервера объектов"));
  return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

void TComServer::CountObject(bool created) noexcept {
  if (created)
    ++objectCount_;
  else
    --objectCount_;
}

bool TComServer::CountLock(bool locked) noexcept {
  if (locked) {
    ++lockCount_;
    return true;
  }
  long current = lockCount_.load();
  // Subtracts only while the count is still positive; a failed exchange reloads current and tests
  // again. With one lock and two simultaneous unlocks, one gets true and the other sees 0 and gets
  // false.
  while (current > 0)
    if (lockCount_.compare_exchange_weak(current, current - 1)) return true;
  return false;
}

// Lists the factories present at the time of the call, so the units must be initialised first. The
// type library pointer is borrowed from the server and is null for a module without one.
TInprocServerInfo TComServer::RegistrationInfo() {
  TInprocServerInfo info;
  info.modulePath = ModulePath();
  info.typeLib = HasTypeLib() ? &TypeLib() : nullptr;
  classManager_.ForEachFactory([&info](TComObjectFactory& factory) {
    if (factory.Instancing() == ciInternal) return;
    info.classes.push_back({factory.ClassID(), factory.ProgID(), factory.Description(), factory.ThreadingModel()});
  });
  return info;
}

void TComServer::UpdateRegistry(bool registering) {
  EnsureModuleInitialised();
  // Collected before the registry update starts, so a missing module path or malformed type
  // library raises before any entry is changed.
  const TInprocServerInfo info = RegistrationInfo();
  ::UpdateRegistry([&info, registering](TRegistryFile& registry) {
    if (registering)
      RegisterInprocServer(registry, info);
    else
      UnregisterInprocServer(registry, info);
  });
}

HRESULT TComServer::DllGetClassObject(const CLSID& clsid, const IID& riid, void** object) noexcept {
  ClearComErrorMessage();
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  try {
    EnsureModuleInitialised();
    TComObjectFactory* factory = classManager_.GetFactoryFromClassID(clsid);
    // An internal class gets the same answer as an unknown one, so a host cannot tell them apart.
    if (factory == nullptr || factory->Instancing() == ciInternal) {
      SetComErrorMessage(
          QStringLiteral("Модуль %1 не обслуживает класс %2. Что сделать: зарегистрируйте модуль заново.")
              .arg(ModulePath(), GUIDToString(clsid)));
      return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory->QueryInterface(riid, object);
  } catch (...) {
    return HandleComException();
  }
}

// Does not initialise the module: one that was never used has both counts at 0 and answers S_OK.
HRESULT TComServer::DllCanUnloadNow() noexcept { return ObjectCount() == 0 && LockCount() == 0 ? S_OK : S_FALSE; }

HRESULT TComServer::DllRegisterServer() noexcept {
  ClearComErrorMessage();
  try {
    UpdateRegistry(true);
    return S_OK;
  } catch (...) {
    return HandleComException(SELFREG_E_CLASS);
  }
}

// Removal also initialises the units, because the factories tell which classes to unregister.
HRESULT TComServer::DllUnregisterServer() noexcept {
  ClearComErrorMessage();
  try {
    UpdateRegistry(false);
    return S_OK;
  } catch (...) {
    return HandleComException(SELFREG_E_CLASS);
  }
}
