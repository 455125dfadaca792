/*
 * Passes the mail check interval between the client parameters and its edit as it stands, with no
 * conversion either way; the edit must be bound before either method runs.
 */
#include "pages/MailParams_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_MailParams::LoadProps() { edtTimeInterval->SetValue(ClientParams().GetCheckMailTimeInterval()); }

void Tfr_MailParams::SaveProps() { ClientParams().SetCheckMailTimeInterval(edtTimeInterval->Value()); }

BEGIN_CLASS_INFO(Tfr_MailParams, TStdUserPropFrame)
CLASS_FIELD(edtTimeInterval)
END_CLASS_INFO()
