#pragma once
// The host side: finding a class in the registry, loading its module and asking it for objects.
//
//   CLSID clsid;
//   OleCheck(CLSIDFromProgID(QStringLiteral("UserProp.UserParams"), &clsid));
//   TComPtr<IClientObject> object;
//   OleCheck(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IClientObject::iid, object.PutVoid()));
//
// A module stays loaded for the rest of the process once loaded, unless CoFreeUnusedLibraries
// finds it idle. Each function clears the recorded error message when it starts and records one
// when it fails (ComError.h).
#include <QString>
#include <cstdint>

#include "platform/com/ComInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/sysutils/RuntimeExport.h"

inline constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr std::uint32_t CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr std::uint32_t CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr std::uint32_t CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// The signatures the host looks up in a module.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& riid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

// CO_E_CLASSSTRING when the ProgID is not registered or names no valid CLSID; REGDB_E_READREGDB
// when the registry cannot be read; E_INVALIDARG for a null clsid.
USERPROP_RUNTIME_EXPORT HRESULT CLSIDFromProgID(const QString& progID, CLSID* clsid);

// Only in-process servers exist here: a context without CLSCTX_INPROC_SERVER finds no server.
// REGDB_E_CLASSNOTREG when the class has no InprocServer32 module; REGDB_E_INVALIDVALUE, before
// anything is loaded, when its module or its type library is registered by a relative path
// (FindRelativeModulePath); CO_E_DLLNOTFOUND when the module cannot be loaded; CO_E_ERRORINDLL
// when it lacks DllGetClassObject; otherwise what the module's DllGetClassObject returns
// (CLASS_E_CLASSNOTAVAILABLE when it does not serve the class).
USERPROP_RUNTIME_EXPORT HRESULT CoGetClassObject(const CLSID& clsid, std::uint32_t clsContext, void* serverInfo,
                                                 const IID& riid, void** object);

// CoGetClassObject for IClassFactory, then CreateInstance.
USERPROP_RUNTIME_EXPORT HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t clsContext,
                                                 const IID& riid, void** object);

// Unloads every module this process loaded whose DllCanUnloadNow answers S_OK.
USERPROP_RUNTIME_EXPORT void CoFreeUnusedLibraries();

// Raising forms for host code.
USERPROP_RUNTIME_EXPORT CLSID ProgIDToClassID(const QString& progID);
USERPROP_RUNTIME_EXPORT TComPtr<IUnknown> CreateComObject(const CLSID& clsid);
