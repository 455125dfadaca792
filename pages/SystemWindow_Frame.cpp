#include "pages/SystemWindow_Frame.h"

#include "host/stores/ClientParams.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_SystemWindow::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace ClientParamKeys;
  bindings.Bind(Control<TCheckBox>("chk_DocumentLogAlwaysOnTop"), kDocumentLogAlwaysOnTop);
  bindings.Bind(Control<TCheckBox>("chk_ShowDocumentLogOnStart"), kShowDocumentLogOnStart);
  bindings.Bind(Control<TCheckBox>("chk_DocumentLogShowTime"), kDocumentLogShowTime);
  bindings.Bind(*chk_StickDocumentLogBottomOnShow, kStickDocumentLogBottomOnShow);
  bindings.Bind(Control<TCheckBox>("chk_ShowDialogueOnExit"), kShowDialogueOnExit);
}

void Tfr_SystemWindow::LoadProps() {
  TStdUserPropFrame::LoadProps();
  // Keeping the log at the bottom is offered only where the client can do it; the stored choice
  // still travels through the hidden box unchanged.
  chk_StickDocumentLogBottomOnShow->SetVisible(ClientParams().StickDocumentLogBottomAvailable);
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_SystemWindow, TStdUserPropFrame)
