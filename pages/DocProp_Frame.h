#pragma once
// How the client processes documents: the processing log, what is shown after a document is
// created, which actions need a confirmation, and when long processing goes asynchronous. Every
// setting is a client parameter of the ClientParams store.
#include "pages/StdUserProp_Frame.h"

class TCheckBox;
class TNumberEdit;

class Tfr_DocProp : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_DocProp(TComponent* owner) : TStdUserPropFrame(owner) {}

  void LoadProps() override;

  // Bound to both the asynchronous box and the process-window box.
  void chk_DocAsyncModeClick(TObject* Sender);

protected:
  void DeclareBindings(TBindings& bindings) override;

  FIELD(TCheckBox, chk_ShowCreatedDocuments);
  FIELD(TCheckBox, chk_DocAsyncMode);
  FIELD(TNumberEdit, edtDocAsyncMode);
  FIELD(TCheckBox, chk_ShowProccessJob);

private:
  // The wait time and the process window only matter while the asynchronous switch is on.
  void UpdateAsyncControls();
};
