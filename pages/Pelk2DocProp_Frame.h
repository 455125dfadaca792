#pragma once
// The document-processing page of the extended edition: adds whether the accounting operations a
// document created are shown, a per-user choice kept on the server, which only applies while
// documents are shown after creation.
#include "pages/DocProp_Frame.h"

class Tfr_Pelk2DocProp : public Tfr_DocProp {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_Pelk2DocProp(TComponent* owner) : Tfr_DocProp(owner) {}

  // Runs after LoadProps, so the documents box already holds its stored state.
  void SetUserProps(const TStringValueList& values) override;

  void chk_ShowCreatedDocumentsClick(TObject* Sender);

protected:
  void DeclareBindings(TBindings& bindings) override;

  FIELD(TCheckBox, chk_ShowCreatedAccountingOperation);
};
