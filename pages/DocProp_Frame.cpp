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

void Tfr_DocProp::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace ClientParamKeys;
  bindings.Bind(Control<TCheckBox>("chk_ShowDocNumberIfItIsChangedByServer"), kShowDocNumberIfItIsChangedByServer);
  bindings.Bind(Control<TCheckBox>("chk_DocumentLog"), kDocumentLog);
  bindings.Bind(Control<TCheckBox>("chk_DocumentTaskLog"), kDocumentTaskLog);
  bindings.Bind(Control<TCheckBox>("chk_SaveDocLogToFile"), kSaveDocLogToFile);
  bindings.Bind(*chk_ShowCreatedDocuments, kShowCreatedDocuments);
  bindings.Bind(Control<TCheckBox>("chk_RequireConfirmForTaskAction"), kRequireConfirmForTackAction);
  bindings.Bind(Control<TCheckBox>("chk_RequireConfirmForAloneAction"), kRequireConfirmForAloneAction);
  bindings.Bind(Control<TCheckBox>("chkAutoSaveDocBeforeAction"), kAutoSaveDocBeforeAction);
  bindings.Bind<int>(
      {chk_DocAsyncMode, edtDocAsyncMode}, kDocExecutionTimeout,
      [this](const int& timeout) {
        chk_DocAsyncMode->SetChecked(timeout > 0);
        edtDocAsyncMode->SetValue(WaitTimeOf(timeout));
      },
      [this] { return TimeoutOf(chk_DocAsyncMode->Checked(), edtDocAsyncMode->Value()); });
  // Loaded also while disabled: it is saved back as it is.
  bindings.Bind(*chk_ShowProccessJob, kShowProcessJobForm);
}

void Tfr_DocProp::LoadProps() {
  TStdUserPropFrame::LoadProps();
  UpdateAsyncControls();
}

void Tfr_DocProp::chk_DocAsyncModeClick(TObject*) { UpdateAsyncControls(); }

void Tfr_DocProp::UpdateAsyncControls() {
  const bool asyncMode = chk_DocAsyncMode->Checked();
  edtDocAsyncMode->SetEnabled(asyncMode);
  chk_ShowProccessJob->SetEnabled(asyncMode);
}

BEGIN_CLASS_INFO(Tfr_DocProp, TStdUserPropFrame)
CLASS_HANDLER(chk_DocAsyncModeClick)
END_CLASS_INFO()
