/*
 * Copies five colours and two lead times between the extended client parameters and the page's
 * controls. LoadProps and SaveProps mirror each other, and the user's edits live in the controls
 * alone until SaveProps writes all seven back. LoadProps also arms a flag that makes the next
 * AfterShow load once more.
 */
#include "pages/LoanDoc_Frame.h"

#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

void TLoanDocFrame::LoadProps() {
  TPelk2ClientParams& params = Pelk2ClientParams();
  clbBaseBackpayCurrentColor->SetSelected(params.GetBaseBackpayCurrentColor());
  clbPercentBackpayCurrentColor->SetSelected(params.GetPercentBackpayCurrentColor());
  edtLoanDocBackPayWarning->SetValue(params.GetLoanDocBackPayWarning());
  clbBaseBackpayWarningColor->SetSelected(params.GetBaseBackpayWarningColor());
  clbPercentBackpayWarningColor->SetSelected(params.GetPercentBackpayWarningColor());
  edtGuaranteeObligationFinishDateWarning->SetValue(params.GetGuaranteeObligationFinishDateWarning());
  clbGuaranteeObligationFinishDateWarningColor->SetSelected(params.GetGuaranteeObligationFinishDateWarningColor());
  reloadAtAfterShow_ = true;
}

void TLoanDocFrame::SaveProps() {
  // The edits set no bounds and the page adds none: a zero or negative lead time is the user's call.
  TPelk2ClientParams& params = Pelk2ClientParams();
  params.SetBaseBackpayCurrentColor(clbBaseBackpayCurrentColor->Selected());
  params.SetPercentBackpayCurrentColor(clbPercentBackpayCurrentColor->Selected());
  params.SetLoanDocBackPayWarning(edtLoanDocBackPayWarning->Value());
  params.SetBaseBackpayWarningColor(clbBaseBackpayWarningColor->Selected());
  params.SetPercentBackpayWarningColor(clbPercentBackpayWarningColor->Selected());
  params.SetGuaranteeObligationFinishDateWarning(edtGuaranteeObligationFinishDateWarning->Value());
  params.SetGuaranteeObligationFinishDateWarningColor(clbGuaranteeObligationFinishDateWarningColor->Selected());
}

void TLoanDocFrame::AfterShow() {
  TStdUserPropFrame::AfterShow();
  if (!reloadAtAfterShow_) return;
  LoadProps();
  // Must follow LoadProps, which sets the flag to true again. Cleared before that call, it would
  // be true at every later AfterShow, and each change of the tree selection would overwrite
  // unsaved edits.
  reloadAtAfterShow_ = false;
}

// LoadProps and SaveProps use these pointers without a null test, so the controls must be bound
// before either runs.
BEGIN_CLASS_INFO(TLoanDocFrame, TStdUserPropFrame)
CLASS_FIELD(clbBaseBackpayCurrentColor)
CLASS_FIELD(clbPercentBackpayCurrentColor)
CLASS_FIELD(edtLoanDocBackPayWarning)
CLASS_FIELD(clbBaseBackpayWarningColor)
CLASS_FIELD(clbPercentBackpayWarningColor)
CLASS_FIELD(edtGuaranteeObligationFinishDateWarning)
CLASS_FIELD(clbGuaranteeObligationFinishDateWarningColor)
END_CLASS_INFO()
