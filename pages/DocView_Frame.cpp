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
  values.SetValue(kShowDeletedDocuments, BoolTo01Str(chkShowDeletedDocuments->Checked()));
}

const TClassInfo& Tfr_DocView::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_DocView, TStdUserPropFrame>(QStringLiteral("Tfr_DocView"))
          .Field(QStringLiteral("chkShowDeletedDocuments"), &Tfr_DocView::chkShowDeletedDocuments)
          .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_DocView)
