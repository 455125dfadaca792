#pragma once
// The extended edition's object. Its unit starts after the base one and takes the class over, so
// every object a host creates opens the extended dialog.
#include "host/ui/ClientObject.h"

class TComServer;

namespace Pelk2UserPropObject {

class TUserProp : public TClientObject {
public:
  using TClientObject::TClientObject;

protected:
  void InternalInit() override;
};

// Unit start-up: frees the base unit's factory for CLASS_UserParams and serves this unit's object.
void Initialize(TComServer& server);

}  // namespace Pelk2UserPropObject
