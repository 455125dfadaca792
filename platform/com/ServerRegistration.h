#pragma once
// What registering an in-process server writes into the class registry, as the platform lays it out
// for an automation server (all under HKEY_CLASSES_ROOT):
//
//   CLSID\{clsid}                 @ = description
//     InprocServer32              @ = module path, ThreadingModel (none for tmSingle)
//     ProgID                      @ = ProgID
//     TypeLib                     @ = {libid}           with a type library
//     Version                     @ = "1.0"              its version
//   <ProgID>                      @ = description
//     CLSID                       @ = {clsid}
//   TypeLib\{libid}\<ver>         @ = help string        ver and lcid in hexadecimal, as the
//     <lcid>\win32 (win64)        @ = module path        platform writes them
//     FLAGS                       @ = library flags
//     HELPDIR                     @ = module folder
//
// Registering and unregistering are two readings of the same description of the server: register
// first removes what an earlier registration of it left, then writes; unregister removes exactly
// those keys (a ProgID only while it still names this class) and leaves every other key alone.
#include <QString>
#include <optional>
#include <vector>

#include "platform/com/ComObjectFactory.h"
#include "platform/com/Guid.h"
#include "platform/com/RegistryFile.h"
#include "platform/com/TypeLibrary.h"
#include "platform/sysutils/RuntimeExport.h"

inline constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT";

struct USERPROP_RUNTIME_EXPORT TRegisteredClass {
  CLSID clsid{};
  QString progID;  // empty: the class gets no ProgID
  QString description;
  TThreadingModel threadingModel = tmSingle;
};

struct USERPROP_RUNTIME_EXPORT TInprocServerInfo {
  QString modulePath;
  const TTypeLibrary* typeLib = nullptr;  // nullptr: registered without a type library
  std::vector<TRegisteredClass> classes;
};

// Both raise ERegistryError, before changing anything, for a ProgID that is not two or more
// dotted identifiers: it becomes a key path. Registering also refuses a module path that is not
// absolute: a host would look it up from whatever folder it happens to run in.
USERPROP_RUNTIME_EXPORT void RegisterInprocServer(TRegistryFile& registry, const TInprocServerInfo& server);
USERPROP_RUNTIME_EXPORT void UnregisterInprocServer(TRegistryFile& registry, const TInprocServerInfo& server);

struct USERPROP_RUNTIME_EXPORT TRegisteredPath {
  QString key;  // where the registry holds it, as the default value
  QString path;
};
// Every module path registered for the class: its InprocServer32 and the win32/win64 paths of the
// type library it names, of any version and locale. Empty when the class is not registered.
USERPROP_RUNTIME_EXPORT std::vector<TRegisteredPath> RegisteredModulePaths(const TRegistryFile& registry,
                                                                           const CLSID& clsid);
// The first of them that is neither empty nor an absolute path.
USERPROP_RUNTIME_EXPORT std::optional<TRegisteredPath> FindRelativeModulePath(const TRegistryFile& registry,
                                                                              const CLSID& clsid);

// HKEY_CLASSES_ROOT\<relative>
USERPROP_RUNTIME_EXPORT QString ClassesRootKey(const QString& relative);
