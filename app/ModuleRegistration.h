#pragma once
// What the platform's registration tool does for an in-process server: load the module and call its
// own registration export.
#include <QString>

#include "host/ui/ClientObject.h"
#include "platform/com/ComPtr.h"

inline constexpr const char* kUserPropProgID = "UserProp.UserParams";

// USERPROP_MODULE when set, else libuserprop.so in the private library folder, found from the
// program's own folder (bin/../lib/userprop in the build tree and installed alike). Absolute and clean.
QString InstalledModulePath();
// Both raise with the module's own message when it fails.
void RegisterModule(const QString& modulePath);
void UnregisterModule(const QString& modulePath);
// Registers the installed module when the program identifier is not registered. A registration
// that is there but cannot be used as it is (the identifier names no valid CLSID; the class's
// module or type library is registered by a relative path) raises ERegistryError naming the key
// and how to repair it, and is left as it is.
void EnsureModuleRegistered();

// The settings object, created by its program identifier through the class registry as any host
// creates it (the registration must be there: see EnsureModuleRegistered). Raises with the
// registry's or the module's message.
TComPtr<IClientObject> CreateSettingsObject();
