#include "pages/UserIntf_Frame.h"

#include "host/stores/ClientParams.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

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

void Tfr_UserIntf::AfterShow() {
  TStdUserPropFrame::AfterShow();
  if (!reloadAtAfterShow_) return;
  LoadProps();
  reloadAtAfterShow_ = false;
}

void Tfr_UserIntf::btnGridLinesColor_ResetClick(TObject*) {
  // The grid then draws its lines in its own default colour; the store hears of it only on OK.
  clbGridLinesColor->SetSelected(clDefault);
}

const TClassInfo& Tfr_UserIntf::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_UserIntf, TStdUserPropFrame>(QStringLiteral("Tfr_UserIntf"))
          .Field(QStringLiteral("gb_GridReadOnlyColumns"), &Tfr_UserIntf::gb_GridReadOnlyColumns)
          .Field(QStringLiteral("clb_GridReadOnlyColumnsColor"), &Tfr_UserIntf::clb_GridReadOnlyColumnsColor)
          .Field(QStringLiteral("gb_GridEditColumns"), &Tfr_UserIntf::gb_GridEditColumns)
          .Field(QStringLiteral("lbl_EnabledForEditColumns"), &Tfr_UserIntf::lbl_EnabledForEditColumns)
          .Field(QStringLiteral("clb_EnabledForEditColumnsColor"), &Tfr_UserIntf::clb_EnabledForEditColumnsColor)
          .Field(QStringLiteral("lbl_DisabledForEditColumns"), &Tfr_UserIntf::lbl_DisabledForEditColumns)
          .Field(QStringLiteral("clb_DisabledForEditColumnsColor"), &Tfr_UserIntf::clb_DisabledForEditColumnsColor)
          .Field(QStringLiteral("gb_Footer"), &Tfr_UserIntf::gb_Footer)
          .Field(QStringLiteral("lbl_FooterColor"), &Tfr_UserIntf::lbl_FooterColor)
          .Field(QStringLiteral("clb_FooterColor"), &Tfr_UserIntf::clb_FooterColor)
          .Field(QStringLiteral("lbl_FooterFontColor"), &Tfr_UserIntf::lbl_FooterFontColor)
          .Field(QStringLiteral("clb_FooterFontColor"), &Tfr_UserIntf::clb_FooterFontColor)
          .Field(QStringLiteral("gb_FilterPanel"), &Tfr_UserIntf::gb_FilterPanel)
          .Field(QStringLiteral("clb_FilterColor"), &Tfr_UserIntf::clb_FilterColor)
          .Field(QStringLiteral("gb_GridLines"), &Tfr_UserIntf::gb_GridLines)
          .Field(QStringLiteral("clbGridLinesColor"), &Tfr_UserIntf::clbGridLinesColor)
          .Field(QStringLiteral("btnGridLinesColor_Reset"), &Tfr_UserIntf::btnGridLinesColor_Reset)
          .Field(QStringLiteral("gb_ListTitles"), &Tfr_UserIntf::gb_ListTitles)
          .Field(QStringLiteral("cbGridShowToolTips"), &Tfr_UserIntf::cbGridShowToolTips)
          .Field(QStringLiteral("cbGridShowTitleToolTips"), &Tfr_UserIntf::cbGridShowTitleToolTips)
          .Field(QStringLiteral("cbGridMultilineTitles"), &Tfr_UserIntf::cbGridMultilineTitles)
          .Field(QStringLiteral("gb_InplaceSearch"), &Tfr_UserIntf::gb_InplaceSearch)
          .Field(QStringLiteral("ne_GridInplaceSearchTimeOut"), &Tfr_UserIntf::ne_GridInplaceSearchTimeOut)
          .Handler(QStringLiteral("btnGridLinesColor_ResetClick"), &Tfr_UserIntf::btnGridLinesColor_ResetClick)
          .Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_UserIntf)
