/*
 * Maps three check boxes one to one onto flags in the extended client parameters. LoadProps fills
 * the boxes, and SaveProps writes all three back whether or not the user touched them. A further
 * option needs a line in both methods: with the save alone, the box's initial state would replace
 * the stored choice.
 */
#include "pages/Pelk2BudgetProp_Frame.h"

#include "host/stores/Pelk2ClientParams.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_Pelk2BudgetProp::LoadProps() {
  TPelk2ClientParams& params = Pelk2ClientParams();
  chk_DotCodes->SetChecked(params.GetDisplayDotInCodes());
  chk_BudgetEditorLog->SetChecked(params.GetBudgetEditorLog());
  chk_NullRecAsIncomeForSplit->SetChecked(params.GetNullReceiverAsIncomeForSplitting());
}

void Tfr_Pelk2BudgetProp::SaveProps() {
  TPelk2ClientParams& params = Pelk2ClientParams();
  params.SetDisplayDotInCodes(chk_DotCodes->Checked());
  params.SetBudgetEditorLog(chk_BudgetEditorLog->Checked());
  params.SetNullReceiverAsIncomeForSplitting(chk_NullRecAsIncomeForSplit->Checked());
}

BEGIN_CLASS_INFO(Tfr_Pelk2BudgetProp, TStdUserPropFrame)
CLASS_FIELD(chk_DotCodes)
CLASS_FIELD(chk_BudgetEditorLog)
CLASS_FIELD(chk_NullRecAsIncomeForSplit)
END_CLASS_INFO()
