#include "pages/DocProp_Frame.h"

#include <cstdint>
#include <cstdlib>

#include "host/stores/ClientParams.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/StdCtrls.h"

namespace {
// DocExecutionTimeout carries two settings in one signed number: its sign is the asynchronous
// switch (on above 0), its magnitude the wait time, which is kept while the switch is off. The
// arithmetic wraps as 32-bit integers do, so that even the lowest value comes back unchanged
// from a load and a save.
int WaitTimeOf(int timeout) { return static_cast<std::int32_t>(std::llabs(timeout)); }
int TimeoutOf(bool asyncMode, int waitTime) { return static_cast<std::int32_t>((asyncMode ? 1LL : -1LL) * waitTime); }
}  // namespace

void Tfr_DocProp::LoadProps() {
  TClientParams& params = ClientParams();
  chk_ShowDocNumberIfItIsChangedByServer->SetChecked(params.GetShowDocNumberIfItIsChangedByServer());
  chk_DocumentLog->SetChecked(params.GetDocumentLog());
  chk_DocumentTaskLog->SetChecked(params.GetDocumentTaskLog());
  chk_SaveDocLogToFile->SetChecked(params.GetSaveDocLogToFile());
  chk_ShowCreatedDocuments->SetChecked(params.GetShowCreatedDocuments());
  chk_RequireConfirmForTaskAction->SetChecked(params.GetRequireConfirmForTackAction());
  chk_RequireConfirmForAloneAction->SetChecked(params.GetRequireConfirmForAloneAction());
  chkAutoSaveDocBeforeAction->SetChecked(params.GetAutoSaveDocBeforeAction());
  const int timeout = params.GetDocExecutionTimeout();
  chk_DocAsyncMode->SetChecked(timeout > 0);
  edtDocAsyncMode->SetValue(WaitTimeOf(timeout));
  UpdateAsyncControls();
  // Loaded also while disabled: it is saved back as it is.
  chk_ShowProccessJob->SetChecked(params.GetShowProcessJobForm());
}

void Tfr_DocProp::SaveProps() {
  TClientParams& params = ClientParams();
  params.SetShowDocNumberIfItIsChangedByServer(chk_ShowDocNumberIfItIsChangedByServer->Checked());
  params.SetDocumentLog(chk_DocumentLog->Checked());
  params.SetDocumentTaskLog(chk_DocumentTaskLog->Checked());
  params.SetSaveDocLogToFile(chk_SaveDocLogToFile->Checked());
  params.SetShowCreatedDocuments(chk_ShowCreatedDocuments->Checked());
  params.SetRequireConfirmForTackAction(chk_RequireConfirmForTaskAction->Checked());
  params.SetRequireConfirmForAloneAction(chk_RequireConfirmForAloneAction->Checked());
  params.SetAutoSaveDocBeforeAction(chkAutoSaveDocBeforeAction->Checked());
  params.SetDocExecutionTimeout(TimeoutOf(chk_DocAsyncMode->Checked(), edtDocAsyncMode->Value()));
  params.SetShowProcessJobForm(chk_ShowProccessJob->Checked());
}

void Tfr_DocProp::chk_DocAsyncModeClick(TObject*) { UpdateAsyncControls(); }

void Tfr_DocProp::UpdateAsyncControls() {
  const bool asyncMode = chk_DocAsyncMode->Checked();
  edtDocAsyncMode->SetEnabled(asyncMode);
  chk_ShowProccessJob->SetEnabled(asyncMode);
}

BEGIN_CLASS_INFO(Tfr_DocProp, TStdUserPropFrame)
CLASS_FIELD(chk_DocumentLog)
CLASS_FIELD(chk_DocumentTaskLog)
CLASS_FIELD(chk_SaveDocLogToFile)
CLASS_FIELD(chk_ShowDocNumberIfItIsChangedByServer)
CLASS_FIELD(chk_ShowCreatedDocuments)
CLASS_FIELD(chk_RequireConfirmForAloneAction)
CLASS_FIELD(chk_RequireConfirmForTaskAction)
CLASS_FIELD(chkAutoSaveDocBeforeAction)
CLASS_FIELD(chk_DocAsyncMode)
CLASS_FIELD(edtDocAsyncMode)
CLASS_FIELD(chk_ShowProccessJob)
CLASS_HANDLER(chk_DocAsyncModeClick)
END_CLASS_INFO()
