#include "pages/MailParams_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_MailParams::LoadProps() { edtTimeInterval->SetValue(ClientParams().GetCheckMailTimeInterval()); }

void Tfr_MailParams::SaveProps() { ClientParams().SetCheckMailTimeInterval(edtTimeInterval->Value()); }

const TClassInfo& Tfr_MailParams::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<Tfr_MailParams, TStdUserPropFrame>(QStringLiteral("Tfr_MailParams"))
                                     .Field(QStringLiteral("lbl_TimeInterval"), &Tfr_MailParams::lbl_TimeInterval)
                                     .Field(QStringLiteral("edtTimeInterval"), &Tfr_MailParams::edtTimeInterval)
                                     .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_MailParams)
