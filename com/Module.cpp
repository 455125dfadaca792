// The module's server: its units in start-up order and the four exports.
#include "com/UserPropObject.h"
#include "platform/com/ComServer.h"
#include "platform/com/ServerExports.h"
#ifndef USERPROP_BASE_EDITION_ONLY
#include "com/Pelk2UserPropObject.h"
#endif

std::span<const ResourceEntry> UserPropResources();

namespace {

// Order matters here: the base unit adds the factory for CLASS_UserParams and the extended unit,
// where it is compiled in, replaces it, so it must come second.
constexpr TModuleUnit kUnits[] = {
    {"UserProp_Form", &UserPropObject::Initialize, nullptr},
#ifndef USERPROP_BASE_EDITION_ONLY
    {"Pelk2UserProp_Form", &Pelk2UserPropObject::Initialize, nullptr},
#endif
};

// Built on the first call from whichever export comes first, then shared by all four, so they work
// on one server.
TComServer& ModuleServer() {
  static TComServer server(kUnits, &UserPropResources);
  return server;
}

}  // namespace

HRESULT DllGetClassObject(const CLSID& clsid, const IID& riid, void** object) {
  return ModuleServer().DllGetClassObject(clsid, riid, object);
}
HRESULT DllCanUnloadNow() { return ModuleServer().DllCanUnloadNow(); }
HRESULT DllRegisterServer() { return ModuleServer().DllRegisterServer(); }
HRESULT DllUnregisterServer() { return ModuleServer().DllUnregisterServer(); }
