#include "pages/ClientUpdate_Frame.h"

#include "host/stores/UpdaterParams.h"
#include "platform/sysutils/Conversions.h"
#include "platform/vcl/StdCtrls.h"

// A code without a button leaves the choice the form starts with; with no button checked, OK leaves
// the stored code as it is.
void Tfr_ClientUpdate::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace UpdaterParamKeys;
  bindings.Bind({{&Control<TRadioButton>("btnAlwaysUpdate"), 1},
                 {&Control<TRadioButton>("btnAskUpdate"), 2},
                 {&Control<TRadioButton>("btnDontCheck"), 3}},
                kCheckUpdate);
  bindings.Bind({{&Control<TRadioButton>("btnSharedFolder"), 1},
                 {&Control<TRadioButton>("btnAppServer"), 2},
                 {btnDefault, 3},
                 {&Control<TRadioButton>("btnExPathes"), 4}},
                k_UpdateKind);
}

void Tfr_ClientUpdate::LoadProps() {
  TStdUserPropFrame::LoadProps();
  btnDefault->SetCaption(btnDefault->Caption() + QStringLiteral(": ") + AnsiLowerCase(GetServerUpdateKindText()));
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

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_ClientUpdate, TStdUserPropFrame)
