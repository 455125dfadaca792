/*
 * Shows three on/off client parameters as check boxes, each found by name while the binding table
 * is built; the inherited operations then load and save them in this order.
 */
#include "pages/Pelk2BudgetProp_Frame.h"

#include "host/stores/Pelk2ClientParams.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_Pelk2BudgetProp::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace Pelk2ClientParamKeys;
  bindings.Bind(Control<TCheckBox>("chk_DotCodes"), kDisplayDotInCodes);
  bindings.Bind(Control<TCheckBox>("chk_BudgetEditorLog"), kBudgetEditorLog);
  bindings.Bind(Control<TCheckBox>("chk_NullRecAsIncomeForSplit"), kNullReceiverAsIncomeForSplitting);
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_Pelk2BudgetProp, TStdUserPropFrame)
