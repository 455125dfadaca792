#pragma once
// The user's access data for the exchange with the external document system: login, password and
// two certificates. All four are user properties kept on the server and read there by the exchange
// exactly as typed, so the page neither trims nor checks nor shortens anything; it has no client
// parameters.
#include "pages/StdUserProp_Frame.h"

class TEdit;
class TReferenceEdit;

class Tfr_OuterDocProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_OuterDocProp(TComponent* owner) : TStdUserPropFrame(owner) {}

protected:
  void DeclareBindings(TBindings& bindings) override;

private:
  FIELD(TEdit, edtLogin);
  FIELD(TEdit, edtPassword);           // masked on screen; its text is the secret itself
  FIELD(TReferenceEdit, edtUserCert);  // serial number of the authentication certificate
  FIELD(TReferenceEdit, edtSignCert);  // serial number of the certificate that signs received documents
};
