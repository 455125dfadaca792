#pragma once
// The four functions an in-process server module exports, declared once so that a module's
// definitions are checked against the signatures a host looks up. Included by modules only: each
// module defines them, usually as one line each forwarding to its TComServer (ComServer.h).
// They stay visible when the module is built with hidden visibility.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

extern "C" {
__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& riid, void** object);
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();
__attribute__((visibility("default"))) HRESULT DllRegisterServer();
__attribute__((visibility("default"))) HRESULT DllUnregisterServer();
}
