#include "pages/DocView_Frame.h"

#include "platform/vcl/StdCtrls.h"

void Tfr_DocView::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  // Only an exact "0" hides them; a missing or unexpected value shows them.
  bindings.Bind(Control<TCheckBox>("chkShowDeletedDocuments"), QStringLiteral("Documents.ShowDeletedDocuments"),
                PropertyCodecs::kOnUnlessZero);
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_DocView, TStdUserPropFrame)
