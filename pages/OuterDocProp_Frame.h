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

  void LoadProps() override;
  void SaveProps() override;
  void GetUserPropNames(TStrings& names) override;
  void GetUserProps(TStringValueList& values) override;
  void SetUserProps(const TStringValueList& values) override;

private:
  // Bound by name when the form is read.
  TEdit* edtLogin = nullptr;
  TEdit* edtPassword = nullptr;           // masked on screen; its text is the secret itself
  TReferenceEdit* edtUserCert = nullptr;  // serial number of the authentication certificate
  TReferenceEdit* edtSignCert = nullptr;  // serial number of the certificate that signs received documents
};
