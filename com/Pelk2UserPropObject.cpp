#include "com/Pelk2UserPropObject.h"

#include "com/UserPropObject.h"
#include "dialog/Pelk2UserProp_Form.h"
#include "platform/com/ComObjectFactory.h"
#include "platform/com/ComServer.h"

namespace Pelk2UserPropObject {

void TUserProp::InternalInit() {
  TClientObject::InternalInit();
  auto* form = TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr);
  set_Form(form);
  form->Init(this, InitString());
}

void Initialize(TComServer& server) {
  // The base edition's factory is freed and this one serves the identity in its place.
  server.ReplaceFactory(
      std::make_unique<TAutoObjectFactory>(server, ComClass<TUserProp>(), CLASS_UserParams, ciMultiInstance, tmSingle));
}

}  // namespace Pelk2UserPropObject
