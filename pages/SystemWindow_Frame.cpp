/*
 * Carries five flags between the client parameters and the check boxes. The boxes are the sole
 * storage between LoadProps and SaveProps, so each one must be filled on load even when the user
 * cannot see it. Only visibility depends on what the client can do.
 */
#include "pages/SystemWindow_Frame.h"

#include "host/stores/ClientParams.h"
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
  // Needs no test for visibility: a hidden box still holds what LoadProps put there, so a stored
  // true is written back as true.
  params.SetStickDocumentLogBottomOnShow(chk_StickDocumentLogBottomOnShow->Checked());
  params.SetShowDialogueOnExit(chk_ShowDialogueOnExit->Checked());
}

// Both methods use these pointers without a null test, so the form must have been read before
// either runs.
BEGIN_CLASS_INFO(Tfr_SystemWindow, TStdUserPropFrame)
CLASS_FIELD(chk_DocumentLogAlwaysOnTop)
CLASS_FIELD(chk_ShowDocumentLogOnStart)
CLASS_FIELD(chk_DocumentLogShowTime)
CLASS_FIELD(chk_StickDocumentLogBottomOnShow)
CLASS_FIELD(chk_ShowDialogueOnExit)
END_CLASS_INFO()
