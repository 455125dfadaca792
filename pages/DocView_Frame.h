#pragma once
// Whether document lists show deleted documents; the choice is kept per user on the server, so
// the page has no client parameters.
#include "pages/StdUserProp_Frame.h"

class Tfr_DocView : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_DocView(TComponent* owner) : TStdUserPropFrame(owner) {}

protected:
  void DeclareBindings(TBindings& bindings) override;
};
