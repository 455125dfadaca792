#include "pages/Pelk2DocProp_Frame.h"

#include "host/base/BoolTo01Str.h"
#include "host/base/StringValueList.h"
#include "platform/sysutils/Conversions.h"
#include "platform/vcl/StdCtrls.h"

namespace {
const QString kShowCreatedAccountingOperation = QStringLiteral("pelk.ShowCreatedAccountingOperation");
}

void Tfr_Pelk2DocProp::GetUserPropNames(TStrings& names) {
  Tfr_DocProp::GetUserPropNames(names);
  names.Add(kShowCreatedAccountingOperation);
}

// Runs after LoadProps, so the documents box already holds its stored state.
void Tfr_Pelk2DocProp::SetUserProps(const TStringValueList& values) {
  Tfr_DocProp::SetUserProps(values);
  // Absent, empty or not a number: shown, as for a user who never chose.
  const int show = StrToIntDef(values.Value(kShowCreatedAccountingOperation), 1);
  chk_ShowCreatedAccountingOperation->SetChecked(show == 1);
  chk_ShowCreatedAccountingOperation->SetEnabled(chk_ShowCreatedDocuments->Checked());
  if (!chk_ShowCreatedAccountingOperation->Enabled()) chk_ShowCreatedAccountingOperation->SetChecked(false);
}

void Tfr_Pelk2DocProp::GetUserProps(TStringValueList& values) {
  Tfr_DocProp::GetUserProps(values);
  values.SetValue(kShowCreatedAccountingOperation, BoolTo01Str(chk_ShowCreatedAccountingOperation->Checked()));
}

// Turning documents on turns their accounting operations on too; without documents there is
// nothing to show them with.
void Tfr_Pelk2DocProp::chk_ShowCreatedDocumentsClick(TObject*) {
  const bool showDocuments = chk_ShowCreatedDocuments->Checked();
  chk_ShowCreatedAccountingOperation->SetEnabled(showDocuments);
  chk_ShowCreatedAccountingOperation->SetChecked(showDocuments);
}

BEGIN_CLASS_INFO(Tfr_Pelk2DocProp, Tfr_DocProp)
CLASS_FIELD(chk_ShowCreatedAccountingOperation)
CLASS_HANDLER(chk_ShowCreatedDocumentsClick)
END_CLASS_INFO()
