#pragma once
// Where the class registry lives and how it is read and replaced. A registry that cannot be read
// or parsed raises ERegistryError and is never overwritten: its owner has to look at it first.
#include <QString>
#include <functional>

#include "platform/com/RegistryFile.h"
#include "platform/sysutils/RuntimeExport.h"

inline constexpr const char* kRegistryEnvironmentVariable = "USERPROP_REGISTRY";

// USERPROP_REGISTRY when set; else $XDG_CONFIG_HOME/userprop/registry.reg, with ~/.config when
// XDG_CONFIG_HOME is unset or not absolute.
USERPROP_RUNTIME_EXPORT QString RegistryFilePath();

// An empty registry when the file does not exist.
USERPROP_RUNTIME_EXPORT TRegistryFile LoadRegistry(const QString& path);
// Replaces the file as one step: a temporary file in the same folder, flushed to disk, renamed over
// the old one, so that a crash leaves either the old registry or the new one. Creates the folder.
USERPROP_RUNTIME_EXPORT void SaveRegistry(const QString& path, const TRegistryFile& registry);

USERPROP_RUNTIME_EXPORT TRegistryFile LoadRegistry();
// Loads the registry at RegistryFilePath(), lets change edit it and saves it when it changed, all
// under the advisory lock beside the file (TFileLock), so that two programs changing the registry
// take turns. Waiting too long for the lock raises ERegistryError.
USERPROP_RUNTIME_EXPORT void UpdateRegistry(const std::function<void(TRegistryFile&)>& change);
