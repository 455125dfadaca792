#include "pages/OuterDocProp_Frame.h"

#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/StdCtrls.h"

// Every key every time, empty ones too, so that clearing a field clears it on the server; an absent
// key reads as the empty string, which empties the field.
void Tfr_OuterDocProp::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  bindings.Bind(Control<TEdit>("edtLogin"), QStringLiteral("OuterDoc.Login"));
  // Masked on screen; its text is the secret itself.
  bindings.Bind(Control<TEdit>("edtPassword"), QStringLiteral("OuterDoc.Password")).Secret();
  // The serial numbers of the authentication certificate and of the one that signs received documents.
  bindings.Bind(Control<TReferenceEdit>("edtUserCert"), QStringLiteral("OuterDoc.UserCertId"));
  bindings.Bind(Control<TReferenceEdit>("edtSignCert"), QStringLiteral("OuterDoc.SignCertId"));
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_OuterDocProp, TStdUserPropFrame)
