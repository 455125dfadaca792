#pragma once
// The look of the client's grids and lists: the colours of grid columns, footer, grid lines and of
// the panel that marks a filter no longer current; tooltips and multi-line titles in lists; the pause
// between key presses that still counts as one search by typing in a grid column.
#include "pages/StdUserProp_Frame.h"

class TColorBox;
class TLineGroupBox;

class Tfr_UserIntf : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_UserIntf(TComponent* owner) : TStdUserPropFrame(owner) { ReloadAtFirstAfterShow(); }

  void Loaded() override;

  void btnGridLinesColor_ResetClick(TObject* Sender);

protected:
  void DeclareBindings(TBindings& bindings) override;

private:
  FIELD(TLineGroupBox, gb_GridReadOnlyColumns);
  FIELD(TLineGroupBox, gb_GridEditColumns);
  FIELD(TLineGroupBox, gb_Footer);
  FIELD(TLineGroupBox, gb_FilterPanel);
  FIELD(TLineGroupBox, gb_GridLines);
  FIELD(TColorBox, clbGridLinesColor);
  FIELD(TLineGroupBox, gb_ListTitles);
  FIELD(TLineGroupBox, gb_InplaceSearch);
};
