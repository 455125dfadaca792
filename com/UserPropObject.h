#pragma once
// The base edition's object: the class the host creates, whose initialisation builds the base
// settings dialog and hands it to the host framework.
#include "host/ui/ClientObject.h"
#include "platform/com/Guid.h"

class TComServer;

inline constexpr CLSID CLASS_UserParams = "{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"_guid;

namespace UserPropObject {

class TUserProp : public TClientObject {
public:
  using TClientObject::TClientObject;

protected:
  void InternalInit() override;
};

// Unit start-up: the factory for CLASS_UserParams, serving this unit's object.
void Initialize(TComServer& server);

}  // namespace UserPropObject
