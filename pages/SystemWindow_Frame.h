#pragma once
// Options of two system windows of the client: the document processing log (on top, at start,
// with times, kept at the bottom) and the confirmation asked on exit.
#include "pages/StdUserProp_Frame.h"

class TCheckBox;

class Tfr_SystemWindow : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_SystemWindow(TComponent* owner) : TStdUserPropFrame(owner) {}

  void LoadProps() override;
  // Every box is written back, the greyed-out and the hidden one included.
  void SaveProps() override;

private:
  TCheckBox* chk_DocumentLogAlwaysOnTop = nullptr;
  TCheckBox* chk_ShowDocumentLogOnStart = nullptr;
  TCheckBox* chk_DocumentLogShowTime = nullptr;
  TCheckBox* chk_StickDocumentLogBottomOnShow = nullptr;
  TCheckBox* chk_ShowDialogueOnExit = nullptr;
};
