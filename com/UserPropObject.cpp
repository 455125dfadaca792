/*
 * Builds the base settings dialog when an object is initialised, attaching the form to the object
 * before the form's own Init runs, and registers the factory for CLASS_UserParams.
 */
#include "com/UserPropObject.h"

#include "dialog/UserProp_Form.h"
#include "platform/com/ComObjectFactory.h"
#include "platform/com/ComServer.h"

namespace UserPropObject {

void TUserProp::InternalInit() {
  TClientObject::InternalInit();
  auto* form = TStdCustomForm::Create<Tfrm_UserProp>(nullptr);
  set_Form(form);
  form->Init(this, InitString());
}

void Initialize(TComServer& server) {
  server.AddFactory(
      std::make_unique<TAutoObjectFactory>(server, ComClass<TUserProp>(), CLASS_UserParams, ciMultiInstance, tmSingle));
}

}  // namespace UserPropObject
