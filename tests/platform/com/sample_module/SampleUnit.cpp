/*
 * Initialising the unit records an event and then hands the server a factory for TSampleObject;
 * finalising just records its own event, since the factory no longer belongs to the unit.
 */
#include "platform/com/ComObjectFactory.h"
#include "platform/com/ComServer.h"
#include "tests/platform/com/sample_module/SampleObject.h"
#include "tests/platform/com/sample_module/SampleTrace.h"
#include "tests/platform/com/sample_module/SampleUnits.h"

void SampleUnit_Initialize(TComServer& server) {
  SampleTrace("initialize SampleUnit");
  // Owned by the class manager from here on.
  server.AddFactory(std::make_unique<TAutoObjectFactory>(server, ComClass<TSampleObject>(), CLSID_SampleObject,
                                                         ciMultiInstance, tmSingle));
}

void SampleUnit_Finalize(TComServer&) { SampleTrace("finalize SampleUnit"); }
