/*
 * Edits grid and list colours, tooltips, multi-line titles and the search pause through controls
 * bound to client parameters. The constructor asks for a second load, so the first AfterShow after
 * a load reads the stores again and later ones leave edits alone. Saving is left to the inherited
 * SaveProps, which walks the table.
 */
#include "pages/UserIntf_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

// Has to wait until the description is read: the group fields are dereferenced here, and the tints
// it sets must already be in place to be replaced.
void Tfr_UserIntf::Loaded() {
  TStdUserPropFrame::Loaded();
  // The description tints the group boxes; on screen they are part of the page's own background.
  for (TLineGroupBox* group : {gb_GridReadOnlyColumns.get(), gb_GridEditColumns.get(), gb_Footer.get(),
                               gb_FilterPanel.get(), gb_GridLines.get(), gb_ListTitles.get(), gb_InplaceSearch.get()})
    group->SetParentColor(true);
}

void Tfr_UserIntf::DeclareBindings(TBindings& bindings) {
  // Inherited bindings go in first, as the table's order is the order of loading and saving.
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace ClientParamKeys;
  bindings.Bind(Control<TColorBox>("clb_FooterColor"), kFooterColor);
  bindings.Bind(Control<TColorBox>("clb_FooterFontColor"), kFooterFontColor);
  bindings.Bind(Control<TColorBox>("clb_EnabledForEditColumnsColor"), kEnabledForEditColumnColor);
  bindings.Bind(Control<TColorBox>("clb_DisabledForEditColumnsColor"), kDisabledForEditColumnColor);
  bindings.Bind(Control<TColorBox>("clb_GridReadOnlyColumnsColor"), kGridReadOnlyColumnColor);
  bindings.Bind(Control<TCheckBox>("cbGridShowToolTips"), kGridShowToolTips);
  bindings.Bind(Control<TCheckBox>("cbGridShowTitleToolTips"), kGridShowTitleToolTips);
  bindings.Bind(Control<TCheckBox>("cbGridMultilineTitles"), kGridMultilineTitles);
  bindings.Bind(Control<TColorBox>("clb_FilterColor"), kFilterPanelColor);
  // A field instead of a lookup by name, because the reset handler below needs the same box.
  bindings.Bind(*clbGridLinesColor, kGridLinesColor);
  bindings.Bind(Control<TNumberEdit>("ne_GridInplaceSearchTimeOut"), kGridInplaceSearchTimeOut);
}

void Tfr_UserIntf::btnGridLinesColor_ResetClick(TObject*) {
  // The grid then draws its lines in its own default colour; the store hears of it only on OK.
  clbGridLinesColor->SetSelected(clDefault);
}

BEGIN_CLASS_INFO(Tfr_UserIntf, TStdUserPropFrame)
CLASS_HANDLER(btnGridLinesColor_ResetClick)
END_CLASS_INFO()
