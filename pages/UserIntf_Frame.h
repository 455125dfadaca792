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
  // The first AfterShow after a load reloads from the store (the dialog loads every page as it
  // appears); the later ones, at each change of the tree selection, keep what the user edited.
  void AfterShow() override;
  void Loaded() override;

  void btnGridLinesColor_ResetClick(TObject* Sender);

protected:
  void DeclareBindings(TBindings& bindings) override;

private:
  FIELD(TLineGroupBox, gb_GridReadOnlyColumns);
  FIELD(TColorBox, clb_GridReadOnlyColumnsColor);
  FIELD(TLineGroupBox, gb_GridEditColumns);
  FIELD(TColorBox, clb_EnabledForEditColumnsColor);
  FIELD(TColorBox, clb_DisabledForEditColumnsColor);
  FIELD(TLineGroupBox, gb_Footer);
  FIELD(TColorBox, clb_FooterColor);
  FIELD(TColorBox, clb_FooterFontColor);
  FIELD(TLineGroupBox, gb_FilterPanel);
  FIELD(TColorBox, clb_FilterColor);
  FIELD(TLineGroupBox, gb_GridLines);
  FIELD(TColorBox, clbGridLinesColor);
  FIELD(TLineGroupBox, gb_ListTitles);
  FIELD(TCheckBox, cbGridShowToolTips);
  FIELD(TCheckBox, cbGridShowTitleToolTips);
  FIELD(TCheckBox, cbGridMultilineTitles);
  FIELD(TLineGroupBox, gb_InplaceSearch);
  FIELD(TNumberEdit, ne_GridInplaceSearchTimeOut);
  bool reloadAtAfterShow_ = true;
};
