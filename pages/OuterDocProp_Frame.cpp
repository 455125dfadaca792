#include "pages/OuterDocProp_Frame.h"

#include <QVariant>

#include "host/base/StringValueList.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/StdCtrls.h"

namespace {
const QString kLogin = QStringLiteral("OuterDoc.Login");
const QString kPassword = QStringLiteral("OuterDoc.Password");
const QString kUserCertId = QStringLiteral("OuterDoc.UserCertId");
const QString kSignCertId = QStringLiteral("OuterDoc.SignCertId");
// The page's user properties, in the order it asks for them.
const QString* const kUserPropKeys[] = {&kLogin, &kPassword, &kUserCertId, &kSignCertId};

// The lookup edit's value is a variant; an empty or null one is stored as the empty string.
QString CertId(const TReferenceEdit& edit) {
  const QVariant value = edit.Value();
  return value.isNull() ? QString() : value.toString();
}
}  // namespace

void Tfr_OuterDocProp::LoadProps() {}
void Tfr_OuterDocProp::SaveProps() {}

void Tfr_OuterDocProp::GetUserPropNames(TStrings& names) {
  TStdUserPropFrame::GetUserPropNames(names);
  for (const QString* key : kUserPropKeys) names.Add(*key);
}

void Tfr_OuterDocProp::GetUserProps(TStringValueList& values) {
  TStdUserPropFrame::GetUserProps(values);
  // Every key every time, empty ones too, so that clearing a field clears it on the server.
  values.SetValue(kLogin, edtLogin->Text());
  values.SetValue(kPassword, edtPassword->Text());
  values.SetValue(kUserCertId, CertId(*edtUserCert));
  values.SetValue(kSignCertId, CertId(*edtSignCert));
}

void Tfr_OuterDocProp::SetUserProps(const TStringValueList& values) {
  TStdUserPropFrame::SetUserProps(values);
  // An absent key reads as the empty string, which empties the field.
  edtLogin->SetText(values.Value(kLogin));
  edtPassword->SetText(values.Value(kPassword));
  edtUserCert->SetValue(QVariant(values.Value(kUserCertId)));
  edtSignCert->SetValue(QVariant(values.Value(kSignCertId)));
}

BEGIN_CLASS_INFO(Tfr_OuterDocProp, TStdUserPropFrame)
CLASS_FIELD(edtLogin)
CLASS_FIELD(edtPassword)
CLASS_FIELD(edtUserCert)
CLASS_FIELD(edtSignCert)
END_CLASS_INFO()
