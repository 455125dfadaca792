#pragma once
// The group node of the treasury exchange formats: it gathers the format pages beneath it in the
// tree and keeps no setting of its own; its text names the five formats, each a link to its page
// (the link's address is the page's class, which the dialog opens).
#include "pages/StdUserProp_Frame.h"

class Tfr_FKTransferProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferProp(TComponent* owner) : TStdUserPropFrame(owner) {}
};
