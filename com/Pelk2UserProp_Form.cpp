#include "com/Pelk2UserProp_Form.h"

#include "com/UserProp_Form.h"
#include "dialog/Pelk2UserProp_Form.h"
#include "platform/com/ComObjectFactory.h"
#include "platform/com/ComServer.h"

namespace Pelk2UserProp_Form {

void TUserProp::InternalInit() {
  TClientObject::InternalInit();
  auto* form = TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr);
  set_Form(form);
  form->Init(this, InitString());
}

void Initialize(TComServer& server) {
  // Freeing the factory takes it out of the class manager, so the identity is served once.
  delete server.ClassManager().GetFactoryFromClassID(CLASS_UserParams);
  new TAutoObjectFactory(server, ComClass<TUserProp>(), CLASS_UserParams, ciMultiInstance, tmSingle);
}

}  // namespace Pelk2UserProp_Form
