#include "pages/Pelk2DocProp_Frame.h"

#include "platform/vcl/StdCtrls.h"

void Tfr_Pelk2DocProp::DeclareBindings(TBindings& bindings) {
  Tfr_DocProp::DeclareBindings(bindings);
  // Absent, empty or not a number: shown, as for a user who never chose.
  bindings.Bind(*chk_ShowCreatedAccountingOperation, QStringLiteral("pelk.ShowCreatedAccountingOperation"),
                PropertyCodecs::kOnUnlessOtherNumber);
}

void Tfr_Pelk2DocProp::SetUserProps(const TStringValueList& values) {
  Tfr_DocProp::SetUserProps(values);
  chk_ShowCreatedAccountingOperation->SetEnabled(chk_ShowCreatedDocuments->Checked());
  if (!chk_ShowCreatedAccountingOperation->Enabled()) chk_ShowCreatedAccountingOperation->SetChecked(false);
}

// Turning documents on turns their accounting operations on too; without documents there is
// nothing to show them with.
void Tfr_Pelk2DocProp::chk_ShowCreatedDocumentsClick(TObject*) {
  const bool showDocuments = chk_ShowCreatedDocuments->Checked();
  chk_ShowCreatedAccountingOperation->SetEnabled(showDocuments);
  chk_ShowCreatedAccountingOperation->SetChecked(showDocuments);
}

BEGIN_CLASS_INFO(Tfr_Pelk2DocProp, Tfr_DocProp)
CLASS_HANDLER(chk_ShowCreatedDocumentsClick)
END_CLASS_INFO()
