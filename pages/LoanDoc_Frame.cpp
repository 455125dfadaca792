#include "pages/LoanDoc_Frame.h"

#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

void TLoanDocFrame::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace Pelk2ClientParamKeys;
  bindings.Bind(Control<TColorBox>("clbBaseBackpayCurrentColor"), kBaseBackpayCurrentColor);
  bindings.Bind(Control<TColorBox>("clbPercentBackpayCurrentColor"), kPercentBackpayCurrentColor);
  // The edits set no bounds and the page adds none: a zero or negative lead time is the user's call.
  bindings.Bind(Control<TNumberEdit>("edtLoanDocBackPayWarning"), kLoanDocBackPayWarning);
  bindings.Bind(Control<TColorBox>("clbBaseBackpayWarningColor"), kBaseBackpayWarningColor);
  bindings.Bind(Control<TColorBox>("clbPercentBackpayWarningColor"), kPercentBackpayWarningColor);
  bindings.Bind(Control<TNumberEdit>("edtGuaranteeObligationFinishDateWarning"), kGuaranteeObligationFinishDateWarning);
  bindings.Bind(Control<TColorBox>("clbGuaranteeObligationFinishDateWarningColor"),
                kGuaranteeObligationFinishDateWarningColor);
}

IMPLEMENT_EMPTY_CLASS_INFO(TLoanDocFrame, TStdUserPropFrame)
