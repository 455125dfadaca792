#pragma once
// The user's access data for the exchange with the external document system: login, password and
// two certificates. All four are user properties kept on the server and read there by the exchange
// exactly as typed, so the page neither trims nor checks nor shortens anything; it has no client
// parameters.
#include "pages/StdUserProp_Frame.h"

class Tfr_OuterDocProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_OuterDocProp(TComponent* owner) : TStdUserPropFrame(owner) {}

protected:
  void DeclareBindings(TBindings& bindings) override;
};
