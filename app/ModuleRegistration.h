#pragma once
// What the platform's registration tool does for an in-process server: load the module and call its
// own registration export.
#include <QString>

inline constexpr const char* kUserPropProgID = "UserProp.UserParams";

// USERPROP_MODULE when set, else libuserprop.so in the lib folder beside the program's bin folder.
QString InstalledModulePath();
// Both raise with the module's own message when it fails.
void RegisterModule(const QString& modulePath);
void UnregisterModule(const QString& modulePath);
// Registers the installed module unless the program identifier already names a class.
void EnsureModuleRegistered();
