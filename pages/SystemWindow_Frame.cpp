#include "pages/SystemWindow_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/LineGroupBox.h"
#include "platform/vcl/StdCtrls.h"

void Tfr_SystemWindow::LoadProps() {
  TClientParams& params = ClientParams();
  chk_DocumentLogAlwaysOnTop->SetChecked(params.GetDocumentLogAlwaysOnTop());
  chk_ShowDocumentLogOnStart->SetChecked(params.GetShowDocumentLogOnStart());
  chk_DocumentLogShowTime->SetChecked(params.GetDocumentLogShowTime());
  chk_StickDocumentLogBottomOnShow->SetChecked(params.GetStickDocumentLogBottomOnShow());
  // Keeping the log at the bottom is offered only where the client can do it; the stored choice
  // still travels through the hidden box unchanged.
  chk_StickDocumentLogBottomOnShow->SetVisible(params.StickDocumentLogBottomAvailable);
  chk_ShowDialogueOnExit->SetChecked(params.GetShowDialogueOnExit());
}

void Tfr_SystemWindow::SaveProps() {
  TClientParams& params = ClientParams();
  params.SetDocumentLogAlwaysOnTop(chk_DocumentLogAlwaysOnTop->Checked());
  params.SetShowDocumentLogOnStart(chk_ShowDocumentLogOnStart->Checked());
  params.SetDocumentLogShowTime(chk_DocumentLogShowTime->Checked());
  params.SetStickDocumentLogBottomOnShow(chk_StickDocumentLogBottomOnShow->Checked());
  params.SetShowDialogueOnExit(chk_ShowDialogueOnExit->Checked());
}

const TClassInfo& Tfr_SystemWindow::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_SystemWindow, TStdUserPropFrame>(QStringLiteral("Tfr_SystemWindow"))
          .Field(QStringLiteral("gb_DocumentLog"), &Tfr_SystemWindow::gb_DocumentLog)
          .Field(QStringLiteral("chk_DocumentLogAlwaysOnTop"), &Tfr_SystemWindow::chk_DocumentLogAlwaysOnTop)
          .Field(QStringLiteral("chk_ShowDocumentLogOnStart"), &Tfr_SystemWindow::chk_ShowDocumentLogOnStart)
          .Field(QStringLiteral("chk_DocumentLogShowTime"), &Tfr_SystemWindow::chk_DocumentLogShowTime)
          .Field(QStringLiteral("chk_StickDocumentLogBottomOnShow"), &Tfr_SystemWindow::chk_StickDocumentLogBottomOnShow)
          .Field(QStringLiteral("gb_DialogueOnExit"), &Tfr_SystemWindow::gb_DialogueOnExit)
          .Field(QStringLiteral("chk_ShowDialogueOnExit"), &Tfr_SystemWindow::chk_ShowDialogueOnExit)
          .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_SystemWindow)
