/*
 * Carries seven colours, three flags and the search pause between the client parameters and the
 * controls. Loaded first adjusts the group boxes, LoadProps then fills the controls, and SaveProps
 * writes all eleven values back. A flag armed by LoadProps makes the next AfterShow load once
 * more, after which the controls keep the user's edits.
 */
#include "pages/UserIntf_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

// Runs once the form's stored properties are in place, so the setting made here wins over the
// colour the form gave each group. A group box added to the form needs its name in this list too.
void Tfr_UserIntf::Loaded() {
  TStdUserPropFrame::Loaded();
  // The description tints the group boxes; on screen they are part of the page's own background.
  for (TLineGroupBox* group : {gb_GridReadOnlyColumns, gb_GridEditColumns, gb_Footer, gb_FilterPanel, gb_GridLines,
                               gb_ListTitles, gb_InplaceSearch})
    group->SetParentColor(true);
}

void Tfr_UserIntf::LoadProps() {
  TClientParams& params = ClientParams();
  clb_FooterColor->SetSelected(params.GetFooterColor());
  clb_FooterFontColor->SetSelected(params.GetFooterFontColor());
  clb_EnabledForEditColumnsColor->SetSelected(params.GetEnabledForEditColumnColor());
  clb_DisabledForEditColumnsColor->SetSelected(params.GetDisabledForEditColumnColor());
  clb_GridReadOnlyColumnsColor->SetSelected(params.GetGridReadOnlyColumnColor());
  cbGridShowToolTips->SetChecked(params.GetGridShowToolTips());
  cbGridShowTitleToolTips->SetChecked(params.GetGridShowTitleToolTips());
  cbGridMultilineTitles->SetChecked(params.GetGridMultilineTitles());
  clb_FilterColor->SetSelected(params.GetFilterPanelColor());
  clbGridLinesColor->SetSelected(params.GetGridLinesColor());
  ne_GridInplaceSearchTimeOut->SetValue(params.GetGridInplaceSearchTimeOut());
  // Set on every load, so a later LoadProps call also earns one reload at the AfterShow that
  // follows it.
  reloadAtAfterShow_ = true;
}

void Tfr_UserIntf::SaveProps() {
  TClientParams& params = ClientParams();
  params.SetFooterColor(clb_FooterColor->Selected());
  params.SetFooterFontColor(clb_FooterFontColor->Selected());
  params.SetEnabledForEditColumnColor(clb_EnabledForEditColumnsColor->Selected());
  params.SetDisabledForEditColumnColor(clb_DisabledForEditColumnsColor->Selected());
  params.SetGridReadOnlyColumnColor(clb_GridReadOnlyColumnsColor->Selected());
  params.SetGridShowToolTips(cbGridShowToolTips->Checked());
  params.SetGridShowTitleToolTips(cbGridShowTitleToolTips->Checked());
  params.SetGridMultilineTitles(cbGridMultilineTitles->Checked());
  params.SetFilterPanelColor(clb_FilterColor->Selected());
  params.SetGridLinesColor(clbGridLinesColor->Selected());
  params.SetGridInplaceSearchTimeOut(ne_GridInplaceSearchTimeOut->Value());
}

// For example, a load sets the flag; the first AfterShow loads again and clears it; the second
// returns early, so a colour picked in between stays in its box.
void Tfr_UserIntf::AfterShow() {
  TStdUserPropFrame::AfterShow();
  if (!reloadAtAfterShow_) return;
  LoadProps();
  // Has to come after LoadProps, which has just set the flag to true; in the other order the early
  // return above would never be taken.
  reloadAtAfterShow_ = false;
}

// Changes the control alone; SaveProps later passes clDefault to the store like any picked colour.
void Tfr_UserIntf::btnGridLinesColor_ResetClick(TObject*) {
  // The grid then draws its lines in its own default colour; the store hears of it only on OK.
  clbGridLinesColor->SetSelected(clDefault);
}

// The group boxes are listed because Loaded uses them without a null test, and the click handler
// because it is connected by name.
BEGIN_CLASS_INFO(Tfr_UserIntf, TStdUserPropFrame)
CLASS_FIELD(gb_GridReadOnlyColumns)
CLASS_FIELD(clb_GridReadOnlyColumnsColor)
CLASS_FIELD(gb_GridEditColumns)
CLASS_FIELD(clb_EnabledForEditColumnsColor)
CLASS_FIELD(clb_DisabledForEditColumnsColor)
CLASS_FIELD(gb_Footer)
CLASS_FIELD(clb_FooterColor)
CLASS_FIELD(clb_FooterFontColor)
CLASS_FIELD(gb_FilterPanel)
CLASS_FIELD(clb_FilterColor)
CLASS_FIELD(gb_GridLines)
CLASS_FIELD(clbGridLinesColor)
CLASS_FIELD(gb_ListTitles)
CLASS_FIELD(cbGridShowToolTips)
CLASS_FIELD(cbGridShowTitleToolTips)
CLASS_FIELD(cbGridMultilineTitles)
CLASS_FIELD(gb_InplaceSearch)
CLASS_FIELD(ne_GridInplaceSearchTimeOut)
CLASS_HANDLER(btnGridLinesColor_ResetClick)
END_CLASS_INFO()
