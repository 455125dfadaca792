#pragma once
// The group node of the treasury exchange formats: it only gathers the format pages beneath it in
// the tree, so the page shows nothing and keeps no setting of its own.
#include "pages/StdUserProp_Frame.h"

class Tfr_FKTransferProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferProp(TComponent* owner) : TStdUserPropFrame(owner) {}
};
