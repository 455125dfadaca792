#pragma once
// How budgets look to this user: budget codes with or without dots, whether the budget editors
// keep a log of changes, and whether the income budget shows a receiver left unspecified as
// undistributed income. Client parameters of the extended store only; nothing on the server.
#include "pages/StdUserProp_Frame.h"

class Tfr_Pelk2BudgetProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_Pelk2BudgetProp(TComponent* owner) : TStdUserPropFrame(owner) {}

protected:
  void DeclareBindings(TBindings& bindings) override;
};
