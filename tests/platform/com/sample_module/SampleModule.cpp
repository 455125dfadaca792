// The sample module's server and its four exports.
#include "platform/com/ComServer.h"
#include "platform/com/ServerExports.h"
#include "tests/platform/com/sample_module/SampleUnits.h"

std::span<const ResourceEntry> SampleModuleResources();

namespace {

// Order matters: the second unit replaces the factory for the class the first one serves, so it
// has to be initialized after it.
constexpr TModuleUnit kUnits[] = {
    {"SampleUnit", &SampleUnit_Initialize, &SampleUnit_Finalize},
    {"SampleExtendedUnit", &SampleExtendedUnit_Initialize, &SampleExtendedUnit_Finalize},
};

TComServer& ModuleServer() {
  // Built on the first call of an export and shared by all four, so they see the same factories
  // and the same unload state.
  static TComServer server(kUnits, &SampleModuleResources);
  return server;
}

}  // namespace

HRESULT DllGetClassObject(const CLSID& clsid, const IID& riid, void** object) {
  return ModuleServer().DllGetClassObject(clsid, riid, object);
}
HRESULT DllCanUnloadNow() { return ModuleServer().DllCanUnloadNow(); }
HRESULT DllRegisterServer() { return ModuleServer().DllRegisterServer(); }
HRESULT DllUnregisterServer() { return ModuleServer().DllUnregisterServer(); }
