#include "platform/com/ComObjectFactory.h"
#include "platform/com/ComServer.h"
#include "tests/platform/com/sample_module/SampleObject.h"
#include "tests/platform/com/sample_module/SampleTrace.h"
#include "tests/platform/com/sample_module/SampleUnits.h"

void SampleExtendedUnit_Initialize(TComServer& server) {
  SampleTrace("initialize SampleExtendedUnit");
  // The extended class takes the identity over: the base unit's factory leaves the class manager
  // when freed, and the new one serves the same CLSID.
  server.ReplaceFactory(std::make_unique<TAutoObjectFactory>(server, ComClass<TSampleExtendedObject>(),
                                                             CLSID_SampleObject, ciMultiInstance, tmSingle));
}

void SampleExtendedUnit_Finalize(TComServer&) { SampleTrace("finalize SampleExtendedUnit"); }
