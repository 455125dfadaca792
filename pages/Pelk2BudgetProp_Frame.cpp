#include "pages/Pelk2BudgetProp_Frame.h"

#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/LineGroupBox.h"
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

const TClassInfo& Tfr_Pelk2BudgetProp::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_Pelk2BudgetProp, TStdUserPropFrame>(QStringLiteral("Tfr_Pelk2BudgetProp"))
          .Field(QStringLiteral("gb_Budgets"), &Tfr_Pelk2BudgetProp::gb_Budgets)
          .Field(QStringLiteral("chk_DotCodes"), &Tfr_Pelk2BudgetProp::chk_DotCodes)
          .Field(QStringLiteral("chk_BudgetEditorLog"), &Tfr_Pelk2BudgetProp::chk_BudgetEditorLog)
          .Field(QStringLiteral("gb_IncomeBudget"), &Tfr_Pelk2BudgetProp::gb_IncomeBudget)
          .Field(QStringLiteral("chk_NullRecAsIncomeForSplit"), &Tfr_Pelk2BudgetProp::chk_NullRecAsIncomeForSplit)
          .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_Pelk2BudgetProp)
