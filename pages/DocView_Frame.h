#pragma once
// Whether document lists show deleted documents; the choice is kept per user on the server, so
// the page has no client parameters.
#include "pages/StdUserProp_Frame.h"

class TCheckBox;

class Tfr_DocView : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_DocView(TComponent* owner) : TStdUserPropFrame(owner) {}

  void LoadProps() override;
  void SaveProps() override;
  void GetUserPropNames(TStrings& names) override;
  void SetUserProps(const TStringValueList& values) override;
  void GetUserProps(TStringValueList& values) override;

private:
  TCheckBox* chkShowDeletedDocuments = nullptr;  // bound by name when the form is read
};
