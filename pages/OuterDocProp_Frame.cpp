#include "pages/OuterDocProp_Frame.h"

#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/StdCtrls.h"

// Every key every time, empty ones too, so that clearing a field clears it on the server; an absent
// key reads as the empty string, which empties the field.
void Tfr_OuterDocProp::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  bindings.Bind(*edtLogin, QStringLiteral("OuterDoc.Login"));
  bindings.Bind(*edtPassword, QStringLiteral("OuterDoc.Password")).Secret();
  bindings.Bind(*edtUserCert, QStringLiteral("OuterDoc.UserCertId"));
  bindings.Bind(*edtSignCert, QStringLiteral("OuterDoc.SignCertId"));
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_OuterDocProp, TStdUserPropFrame)
