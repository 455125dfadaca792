/*
 * Copies the update policy between the UpdaterParams store and two sets of radio buttons, one for
 * what to do about new versions and one for the method. LoadProps and SaveProps each spell out the
 * same codes, so a code changed in one must change in the other. The server's own method is only
 * read, to be named in a caption.
 */
#include "pages/ClientUpdate_Frame.h"

#include "host/stores/UpdaterParams.h"
#include "platform/sysutils/Conversions.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_ClientUpdate::LoadProps() {
  TUpdaterParams& params = UpdaterParams();
  // A code without a button leaves the choice the form starts with.
  switch (params.GetCheckUpdate()) {
    case 1:
      btnAlwaysUpdate->SetChecked(true);
      break;
    case 2:
      btnAskUpdate->SetChecked(true);
      break;
    case 3:
      btnDontCheck->SetChecked(true);
      break;
    default:
      break;
  }
  switch (params.Get_UpdateKind()) {
    case 1:
      btnSharedFolder->SetChecked(true);
      break;
    case 2:
      btnAppServer->SetChecked(true);
      break;
    case 3:
      btnDefault->SetChecked(true);
      break;
    case 4:
      btnExPathes->SetChecked(true);
      break;
    default:
      break;
  }
  // With the server's code 2, the caption gains ": " and "Через сервер" in lower case.
  btnDefault->SetCaption(btnDefault->Caption() + QStringLiteral(": ") + AnsiLowerCase(GetServerUpdateKindText()));
}

void Tfr_ClientUpdate::SaveProps() {
  TUpdaterParams& params = UpdaterParams();
  // If none of the three is checked, no setter runs and the stored code stays as it was; the same
  // holds for the method below.
  if (btnAlwaysUpdate->Checked())
    params.SetCheckUpdate(1);
  else if (btnAskUpdate->Checked())
    params.SetCheckUpdate(2);
  else if (btnDontCheck->Checked())
    params.SetCheckUpdate(3);

  if (btnSharedFolder->Checked())
    params.Set_UpdateKind(1);
  else if (btnAppServer->Checked())
    params.Set_UpdateKind(2);
  else if (btnDefault->Checked())
    params.Set_UpdateKind(3);
  else if (btnExPathes->Checked())
    params.Set_UpdateKind(4);
}

// The server's codes are not the client's: its 4 means folders, the client's 4 the extended list.
QString Tfr_ClientUpdate::GetServerUpdateKindText() const {
  switch (UpdaterParams().GetServerUpdateKind()) {
    case 0:
      return QStringLiteral("Отключено");
    case 1:
      return QStringLiteral("Через общую папку");
    case 2:
      return QStringLiteral("Через сервер");
    case 4:
      return QStringLiteral("Через папки");
    // Code 3 ends here too; only among the client's codes does it have a meaning, btnDefault.
    default:
      return QStringLiteral("?");
  }
}

BEGIN_CLASS_INFO(Tfr_ClientUpdate, TStdUserPropFrame)
CLASS_FIELD(btnAlwaysUpdate)
CLASS_FIELD(btnAskUpdate)
CLASS_FIELD(btnDontCheck)
CLASS_FIELD(btnDefault)
CLASS_FIELD(btnSharedFolder)
CLASS_FIELD(btnAppServer)
CLASS_FIELD(btnExPathes)
END_CLASS_INFO()
