/*
 * Carries one check box to and from the user properties under a single key, which is first asked
 * for by name, then read into the box and written back from it.
 */
#include "pages/DocView_Frame.h"

#include "host/base/BoolTo01Str.h"
#include "host/base/StringValueList.h"
#include "platform/vcl/StdCtrls.h"

namespace {
const QString kShowDeletedDocuments = QStringLiteral("Documents.ShowDeletedDocuments");
}

void Tfr_DocView::LoadProps() {}
void Tfr_DocView::SaveProps() {}

void Tfr_DocView::GetUserPropNames(TStrings& names) {
  TStdUserPropFrame::GetUserPropNames(names);
  names.Add(kShowDeletedDocuments);
}

void Tfr_DocView::SetUserProps(const TStringValueList& values) {
  TStdUserPropFrame::SetUserProps(values);
  // Only an exact "0" hides them; a missing or unexpected value shows them.
  chkShowDeletedDocuments->SetChecked(values.Value(kShowDeletedDocuments) != u"0");
}

void Tfr_DocView::GetUserProps(TStringValueList& values) {
  TStdUserPropFrame::GetUserProps(values);
  // A cleared box has to be written as "0", the one text that SetUserProps reads as cleared.
  values.SetValue(kShowDeletedDocuments, BoolTo01Str(chkShowDeletedDocuments->Checked()));
}

BEGIN_CLASS_INFO(Tfr_DocView, TStdUserPropFrame)
CLASS_FIELD(chkShowDeletedDocuments)
END_CLASS_INFO()
