/*
 * Finds, loads and calls in-process COM modules through the registry. CoCreateInstance gets a
 * class factory from CoGetClassObject, which reads the module path, has LoadModule open it and
 * calls the module's DllGetClassObject. Open modules sit in one mutex-guarded map that
 * CoFreeUnusedLibraries prunes. The Co functions and CLSIDFromProgID return codes with a message
 * recorded beside them; ProgIDToClassID and CreateComObject turn those into exceptions.
 */
#include "platform/com/ComHost.h"

#include <QFile>
#include <dlfcn.h>
#include <map>
#include <mutex>

#include "platform/com/ComError.h"
#include "platform/com/RegistryStorage.h"
#include "platform/com/ServerRegistration.h"
#include "platform/sysutils/Quoting.h"

namespace {

// The function pointer is valid only while the handle stays open, so the two are stored and
// dropped together.
struct LoadedModule {
  void* handle;
  DllGetClassObjectFunction getClassObject;
};

// Modules loaded by this process, by registered path. Never closed at exit: objects of a module
// may still be alive then.
struct LoadedModules {
  // Not recursive: code that runs while it is held, such as a module's static constructors or its
  // DllCanUnloadNow, must not re-enter LoadModule or CoFreeUnusedLibraries on the same thread.
  std::mutex mutex;
  // Keyed by the path text, so two spellings of one file make two entries. The loader counts
  // opens, so each entry still has its own close.
  std::map<QString, LoadedModule> byPath;
};

// Built on first use. Destroying the map at exit closes nothing, because LoadedModule holds a
// plain handle without a destructor.
LoadedModules& Modules() {
  static LoadedModules modules;
  return modules;
}

// The loader starts its message with the path it was given; the caller names the module already,
// and a path read from the registry may be of any length.
QString DlError(const QString& path) {
  // Reading the error also clears it, so it is fetched once and kept; the result is null when no
  // error is pending.
  const char* error = ::dlerror();
  QString text = error != nullptr ? QString::fromLocal8Bit(error) : QString();
  const QString prefix = path + QStringLiteral(": ");
  // For the path /opt/a.so, "/opt/a.so: file too short" becomes "file too short"; text without the
  // prefix is left whole.
  if (text.startsWith(prefix)) text.remove(0, prefix.size());
  return text;
}

HRESULT LoadModule(const QString& path, DllGetClassObjectFunction* getClassObject) {
  LoadedModules& modules = Modules();
  // Held from the lookup to the insertion, so two threads asking for the same path cannot both
  // open it and add it.
  std::lock_guard lock(modules.mutex);
  if (auto it = modules.byPath.find(path); it != modules.byPath.end()) {
    *getClassObject = it->second.getClassObject;
    return S_OK;
  }
  ::dlerror();
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at some later
  // call. RTLD_LOCAL keeps the module's symbols out of the lookups of modules loaded after it.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    SetComErrorMessage(QStringLiteral("Не удалось загрузить модуль %1: %2. Что сделать: проверьте, что модуль "
                                      "установлен, или зарегистрируйте его заново.")
                           .arg(QuotedInput(path), DlError(path)));
    return CO_E_DLLNOTFOUND;
  }
  auto function = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
  if (function == nullptr) {
    ::dlclose(handle);
    SetComErrorMessage(QStringLiteral("Модуль %1 не экспортирует DllGetClassObject: это не модуль объектов. Что "
                                      "сделать: зарегистрируйте нужный модуль заново.")
                           .arg(QuotedInput(path)));
    return CO_E_ERRORINDLL;
  }
  // Added only once the export is found, so the early return above can hand out a stored function
  // without a check. A failed load leaves no entry, and the next request tries again.
  modules.byPath.emplace(path, LoadedModule{handle, function});
  *getClassObject = function;
  return S_OK;
}

QString RelativeModulePathMessage(const TRegisteredPath& relative) {
  return QStringLiteral(
             "Ключ реестра %1 указывает модуль относительным путём %2; такой модуль не загружается. Что сделать: "
             "зарегистрируйте модуль заново, чтобы ключ содержал абсолютный путь.")
      .arg(QuotedInput(relative.key), QuotedInput(relative.path));
}

// The text is put in front of "\CLSID" to form a key: "A.B" gives "A.B\CLSID", while "A\B" would
// lead into a subkey of A.
bool IsProgIDText(const QString& progID) {
  // A ProgID is one key name; a separator or a line break would make it reach other keys.
  if (progID.isEmpty()) return false;
  for (QChar c : progID)
    if (c == u'\\' || c == u'\n' || c == u'\r' || c == QChar(0)) return false;
  return true;
}

}  // namespace

// Past the pointer check, every failure leaves GUID_NULL in the result. An unregistered ProgID and
// a malformed class ID under it share one code, CO_E_CLASSSTRING, and differ only in the recorded
// message.
HRESULT CLSIDFromProgID(const QString& progID, CLSID* clsid) {
  ClearComErrorMessage();
  if (clsid == nullptr) return E_INVALIDARG;
  *clsid = GUID_NULL;
  if (!IsProgIDText(progID)) {
    SetComErrorMessage(QStringLiteral("%1 — не программный идентификатор (ProgID)").arg(QuotedInput(progID)));
    return CO_E_CLASSSTRING;
  }
  std::optional<QString> text;
  try {
    text = LoadRegistry().ReadString(ClassesRootKey(progID + QStringLiteral("\\CLSID")), QString());
  } catch (...) {
    // The code given here is a fallback: an EOleSysError keeps its own, and exhausted memory gives
    // E_OUTOFMEMORY.
    return HandleComException(REGDB_E_READREGDB);
  }
  if (!text) {
    SetComErrorMessage(
        QStringLiteral("Программный идентификатор %1 не зарегистрирован. Что сделать: зарегистрируйте модуль.")
            .arg(QuotedInput(progID)));
    return CO_E_CLASSSTRING;
  }
  const std::optional<GUID> guid = TryStringToGUID(*text);
  if (!guid) {
    SetComErrorMessage(QStringLiteral("Программный идентификатор %1 указывает неверный идентификатор класса %2. Что "
                                      "сделать: зарегистрируйте модуль заново.")
                           .arg(QuotedInput(progID), QuotedInput(*text)));
    return CO_E_CLASSSTRING;
  }
  *clsid = *guid;
  return S_OK;
}

HRESULT CoGetClassObject(const CLSID& clsid, std::uint32_t clsContext, void* serverInfo, const IID& riid,
                         void** object) {
  ClearComErrorMessage();
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Tests one bit, so a mask that combines in-process with other contexts is accepted and served
  // in process.
  if ((clsContext & CLSCTX_INPROC_SERVER) == 0) {
    SetComErrorMessage(QStringLiteral("Класс %1 доступен только как внутрипроцессный сервер").arg(GUIDToString(clsid)));
    return REGDB_E_CLASSNOTREG;
  }
  TRegistryFile registry;
  try {
    registry = LoadRegistry();
  } catch (...) {
    return HandleComException(REGDB_E_READREGDB);
  }
  const std::optional<QString> modulePath = registry.ReadString(
      ClassesRootKey(QStringLiteral("CLSID\\%1\\InprocServer32").arg(GUIDToString(clsid))), QString());
  // Covers both a class with no registered path and one whose path is there but empty.
  if (!modulePath || modulePath->isEmpty()) {
    SetComErrorMessage(
        QStringLiteral("Класс %1 не зарегистрирован. Что сделать: зарегистрируйте модуль.").arg(GUIDToString(clsid)));
    return REGDB_E_CLASSNOTREG;
  }
  // dlopen would look a relative path up from the working folder (or the library path), and a
  // library planted there runs its constructors before any export is checked.
  if (const std::optional<TRegisteredPath> relative = FindRelativeModulePath(registry, clsid)) {
    SetComErrorMessage(RelativeModulePathMessage(*relative));
    return REGDB_E_INVALIDVALUE;
  }
  DllGetClassObjectFunction getClassObject = nullptr;
  // LoadModule has already recorded the message, so its code is passed on untouched.
  if (const HRESULT loaded = LoadModule(*modulePath, &getClassObject); FAILED(loaded)) return loaded;
  // Runs after LoadModule has released the mutex, so the module may itself ask for objects of
  // other classes here.
  return getClassObject(clsid, riid, object);
}

// The result is nulled before the factory is sought, so a failure on the way leaves no stale
// pointer. The factory reference is released on return; the caller's reference to the new object
// is separate.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t clsContext, const IID& riid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  TComPtr<IClassFactory> factory;
  if (const HRESULT hr = CoGetClassObject(clsid, clsContext, nullptr, IID_IClassFactory, factory.PutVoid()); FAILED(hr))
    return hr;
  return factory->CreateInstance(outer, riid, object);
}

void CoFreeUnusedLibraries() {
  LoadedModules& modules = Modules();
  std::lock_guard lock(modules.mutex);
  for (auto it = modules.byPath.begin(); it != modules.byPath.end();) {
    // A module without this export gives no answer about its objects, so it stays loaded.
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(it->second.handle, "DllCanUnloadNow"));
    // Compared with S_OK exactly: S_FALSE, the answer of a module still in use, is a success code
    // too, and SUCCEEDED would let that module be closed.
    if (canUnload != nullptr && canUnload() == S_OK) {
      ::dlclose(it->second.handle);
      // The erased iterator is no longer valid, so the loop goes on from the one erase returns.
      it = modules.byPath.erase(it);
    } else {
      ++it;
    }
  }
}

// Throws EOleSysError for an unknown or malformed ProgID, so a returned ID was really read from
// the registry.
CLSID ProgIDToClassID(const QString& progID) {
  CLSID clsid{};
  OleCheck(CLSIDFromProgID(progID, &clsid));
  return clsid;
}

// The returned pointer owns one reference. Failure leaves as an EOleSysError carrying the recorded
// message, so callers have no code to test.
TComPtr<IUnknown> CreateComObject(const CLSID& clsid) {
  TComPtr<IUnknown> object;
  OleCheck(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()));
  return object;
}
