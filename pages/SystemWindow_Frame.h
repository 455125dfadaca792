#pragma once
// Options of two system windows of the client: the document processing log (on top, at start,
// with times, kept at the bottom) and the confirmation asked on exit.
#include "pages/StdUserProp_Frame.h"

class TCheckBox;

class Tfr_SystemWindow : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_SystemWindow(TComponent* owner) : TStdUserPropFrame(owner) {}

  // Every box is loaded and written back, the greyed-out and the hidden one included.
  void LoadProps() override;

protected:
  void DeclareBindings(TBindings& bindings) override;

private:
  FIELD(TCheckBox, chk_StickDocumentLogBottomOnShow);
};
