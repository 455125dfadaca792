#pragma once
// How often the client looks for new messages from other users, in minutes.
#include "pages/StdUserProp_Frame.h"

class Tfr_MailParams : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_MailParams(TComponent* owner) : TStdUserPropFrame(owner) {}

protected:
  void DeclareBindings(TBindings& bindings) override;
};
