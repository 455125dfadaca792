#include "pages/MailParams_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/NumberEdit.h"

void Tfr_MailParams::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  bindings.Bind(Control<TNumberEdit>("edtTimeInterval"), ClientParamKeys::kCheckMailTimeInterval);
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_MailParams, TStdUserPropFrame)
