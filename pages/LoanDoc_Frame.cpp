#include "pages/LoanDoc_Frame.h"

#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

void TLoanDocFrame::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace Pelk2ClientParamKeys;
  bindings.Bind(*clbBaseBackpayCurrentColor, kBaseBackpayCurrentColor);
  bindings.Bind(*clbPercentBackpayCurrentColor, kPercentBackpayCurrentColor);
  // The edits set no bounds and the page adds none: a zero or negative lead time is the user's call.
  bindings.Bind(*edtLoanDocBackPayWarning, kLoanDocBackPayWarning);
  bindings.Bind(*clbBaseBackpayWarningColor, kBaseBackpayWarningColor);
  bindings.Bind(*clbPercentBackpayWarningColor, kPercentBackpayWarningColor);
  bindings.Bind(*edtGuaranteeObligationFinishDateWarning, kGuaranteeObligationFinishDateWarning);
  bindings.Bind(*clbGuaranteeObligationFinishDateWarningColor, kGuaranteeObligationFinishDateWarningColor);
}

void TLoanDocFrame::LoadProps() {
  TStdUserPropFrame::LoadProps();
  reloadAtAfterShow_ = true;
}

void TLoanDocFrame::AfterShow() {
  TStdUserPropFrame::AfterShow();
  if (!reloadAtAfterShow_) return;
  LoadProps();
  reloadAtAfterShow_ = false;
}

IMPLEMENT_EMPTY_CLASS_INFO(TLoanDocFrame, TStdUserPropFrame)
