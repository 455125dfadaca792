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
  reloadAtAfterShow_ = false;
}

const TClassInfo& TLoanDocFrame::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<TLoanDocFrame, TStdUserPropFrame>(QStringLiteral("TLoanDocFrame"))
          .Field(QStringLiteral("Label5"), &TLoanDocFrame::Label5)
          .Field(QStringLiteral("clbBaseBackpayCurrentColor"), &TLoanDocFrame::clbBaseBackpayCurrentColor)
          .Field(QStringLiteral("Label1"), &TLoanDocFrame::Label1)
          .Field(QStringLiteral("clbPercentBackpayCurrentColor"), &TLoanDocFrame::clbPercentBackpayCurrentColor)
          .Field(QStringLiteral("Label4"), &TLoanDocFrame::Label4)
          .Field(QStringLiteral("edtLoanDocBackPayWarning"), &TLoanDocFrame::edtLoanDocBackPayWarning)
          .Field(QStringLiteral("Label2"), &TLoanDocFrame::Label2)
          .Field(QStringLiteral("clbBaseBackpayWarningColor"), &TLoanDocFrame::clbBaseBackpayWarningColor)
          .Field(QStringLiteral("Label3"), &TLoanDocFrame::Label3)
          .Field(QStringLiteral("clbPercentBackpayWarningColor"), &TLoanDocFrame::clbPercentBackpayWarningColor)
          .Field(QStringLiteral("Label6"), &TLoanDocFrame::Label6)
          .Field(QStringLiteral("edtGuaranteeObligationFinishDateWarning"),
                 &TLoanDocFrame::edtGuaranteeObligationFinishDateWarning)
          .Field(QStringLiteral("Label7"), &TLoanDocFrame::Label7)
          .Field(QStringLiteral("clbGuaranteeObligationFinishDateWarningColor"),
                 &TLoanDocFrame::clbGuaranteeObligationFinishDateWarningColor)
          .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(TLoanDocFrame)
