#pragma once
// The look of the client's grids and lists: the colours of grid columns, footer, grid lines and of
// the panel that marks a filter no longer current; tooltips and multi-line titles in lists; the pause
// between key presses that still counts as one search by typing in a grid column.
#include "pages/StdUserProp_Frame.h"

class TCheckBox;
class TColorBox;
class TLineGroupBox;
class TNumberEdit;

class Tfr_UserIntf : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_UserIntf(TComponent* owner) : TStdUserPropFrame(owner) {}

  void LoadProps() override;
  void SaveProps() override;
  // The first AfterShow after a load reloads from the store (the dialog loads every page as it
  // appears); the later ones, at each change of the tree selection, keep what the user edited.
  void AfterShow() override;
  void Loaded() override;

  void btnGridLinesColor_ResetClick(TObject* Sender);

private:
  TLineGroupBox* gb_GridReadOnlyColumns = nullptr;
  TColorBox* clb_GridReadOnlyColumnsColor = nullptr;
  TLineGroupBox* gb_GridEditColumns = nullptr;
  TColorBox* clb_EnabledForEditColumnsColor = nullptr;
  TColorBox* clb_DisabledForEditColumnsColor = nullptr;
  TLineGroupBox* gb_Footer = nullptr;
  TColorBox* clb_FooterColor = nullptr;
  TColorBox* clb_FooterFontColor = nullptr;
  TLineGroupBox* gb_FilterPanel = nullptr;
  TColorBox* clb_FilterColor = nullptr;
  TLineGroupBox* gb_GridLines = nullptr;
  TColorBox* clbGridLinesColor = nullptr;
  TLineGroupBox* gb_ListTitles = nullptr;
  TCheckBox* cbGridShowToolTips = nullptr;
  TCheckBox* cbGridShowTitleToolTips = nullptr;
  TCheckBox* cbGridMultilineTitles = nullptr;
  TLineGroupBox* gb_InplaceSearch = nullptr;
  TNumberEdit* ne_GridInplaceSearchTimeOut = nullptr;
  bool reloadAtAfterShow_ = true;
};
