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
  void SaveProps() override;

  // Bound to both the asynchronous box and the process-window box.
  void chk_DocAsyncModeClick(TObject* Sender);

protected:
  // Bound by name when the form is read.
  TCheckBox* chk_DocumentLog = nullptr;
  TCheckBox* chk_DocumentTaskLog = nullptr;
  TCheckBox* chk_SaveDocLogToFile = nullptr;
  TCheckBox* chk_ShowDocNumberIfItIsChangedByServer = nullptr;
  TCheckBox* chk_ShowCreatedDocuments = nullptr;
  TCheckBox* chk_RequireConfirmForAloneAction = nullptr;
  TCheckBox* chk_RequireConfirmForTaskAction = nullptr;
  TCheckBox* chkAutoSaveDocBeforeAction = nullptr;
  TCheckBox* chk_DocAsyncMode = nullptr;
  TNumberEdit* edtDocAsyncMode = nullptr;
  TCheckBox* chk_ShowProccessJob = nullptr;

private:
  // The wait time and the process window only matter while the asynchronous switch is on.
  void UpdateAsyncControls();
};
