#pragma once
// The client's own settings: document processing, the document log window, grids, mail. One
// instance lives for the session (see ClientStores.h); getters and setters only keep the value, and
// the host writes them to client.ini when it chooses to.
#include "platform/sysutils/Color.h"
#include "platform/sysutils/Installed.h"

class TClientParams {
public:
  TClientParams() = default;
  // Never copied: a page that took a copy by mistake would save into it.
  TClientParams(const TClientParams&) = delete;
  TClientParams& operator=(const TClientParams&) = delete;
  TClientParams(TClientParams&&) = default;
  TClientParams& operator=(TClientParams&&) = default;

  bool GetShowDocNumberIfItIsChangedByServer() const { return showDocNumberIfItIsChangedByServer_; }
  void SetShowDocNumberIfItIsChangedByServer(bool value) { showDocNumberIfItIsChangedByServer_ = value; }
  bool GetDocumentLog() const { return documentLog_; }
  void SetDocumentLog(bool value) { documentLog_ = value; }
  bool GetDocumentTaskLog() const { return documentTaskLog_; }
  void SetDocumentTaskLog(bool value) { documentTaskLog_ = value; }
  bool GetSaveDocLogToFile() const { return saveDocLogToFile_; }
  void SetSaveDocLogToFile(bool value) { saveDocLogToFile_ = value; }
  bool GetShowCreatedDocuments() const { return showCreatedDocuments_; }
  void SetShowCreatedDocuments(bool value) { showCreatedDocuments_ = value; }
  bool GetRequireConfirmForTackAction() const { return requireConfirmForTackAction_; }
  void SetRequireConfirmForTackAction(bool value) { requireConfirmForTackAction_ = value; }
  bool GetRequireConfirmForAloneAction() const { return requireConfirmForAloneAction_; }
  void SetRequireConfirmForAloneAction(bool value) { requireConfirmForAloneAction_ = value; }
  bool GetAutoSaveDocBeforeAction() const { return autoSaveDocBeforeAction_; }
  void SetAutoSaveDocBeforeAction(bool value) { autoSaveDocBeforeAction_ = value; }
  bool GetShowProcessJobForm() const { return showProcessJobForm_; }
  void SetShowProcessJobForm(bool value) { showProcessJobForm_ = value; }
  bool GetGridShowToolTips() const { return gridShowToolTips_; }
  void SetGridShowToolTips(bool value) { gridShowToolTips_ = value; }
  bool GetGridShowTitleToolTips() const { return gridShowTitleToolTips_; }
  void SetGridShowTitleToolTips(bool value) { gridShowTitleToolTips_ = value; }
  bool GetGridMultilineTitles() const { return gridMultilineTitles_; }
  void SetGridMultilineTitles(bool value) { gridMultilineTitles_ = value; }
  bool GetDocumentLogAlwaysOnTop() const { return documentLogAlwaysOnTop_; }
  void SetDocumentLogAlwaysOnTop(bool value) { documentLogAlwaysOnTop_ = value; }
  bool GetShowDocumentLogOnStart() const { return showDocumentLogOnStart_; }
  void SetShowDocumentLogOnStart(bool value) { showDocumentLogOnStart_ = value; }
  bool GetDocumentLogShowTime() const { return documentLogShowTime_; }
  void SetDocumentLogShowTime(bool value) { documentLogShowTime_ = value; }
  bool GetStickDocumentLogBottomOnShow() const { return stickDocumentLogBottomOnShow_; }
  void SetStickDocumentLogBottomOnShow(bool value) { stickDocumentLogBottomOnShow_ = value; }
  bool GetShowDialogueOnExit() const { return showDialogueOnExit_; }
  void SetShowDialogueOnExit(bool value) { showDialogueOnExit_ = value; }

  // Above 0: processing turns asynchronous after that many seconds; 0 or below: it does not,
  // and the magnitude keeps the wait time last entered.
  int GetDocExecutionTimeout() const { return docExecutionTimeout_; }
  void SetDocExecutionTimeout(int value) { docExecutionTimeout_ = value; }
  // Seconds between key presses that still extend a search by typing in a grid column.
  int GetGridInplaceSearchTimeOut() const { return gridInplaceSearchTimeOut_; }
  void SetGridInplaceSearchTimeOut(int value) { gridInplaceSearchTimeOut_ = value; }
  // Minutes between checks for new mail.
  int GetCheckMailTimeInterval() const { return checkMailTimeInterval_; }
  void SetCheckMailTimeInterval(int value) { checkMailTimeInterval_ = value; }

  TColor GetFooterColor() const { return footerColor_; }
  void SetFooterColor(TColor value) { footerColor_ = value; }
  TColor GetFooterFontColor() const { return footerFontColor_; }
  void SetFooterFontColor(TColor value) { footerFontColor_ = value; }
  TColor GetEnabledForEditColumnColor() const { return enabledForEditColumnColor_; }
  void SetEnabledForEditColumnColor(TColor value) { enabledForEditColumnColor_ = value; }
  TColor GetDisabledForEditColumnColor() const { return disabledForEditColumnColor_; }
  void SetDisabledForEditColumnColor(TColor value) { disabledForEditColumnColor_ = value; }
  TColor GetGridReadOnlyColumnColor() const { return gridReadOnlyColumnColor_; }
  void SetGridReadOnlyColumnColor(TColor value) { gridReadOnlyColumnColor_ = value; }
  TColor GetFilterPanelColor() const { return filterPanelColor_; }
  void SetFilterPanelColor(TColor value) { filterPanelColor_ = value; }
  TColor GetGridLinesColor() const { return gridLinesColor_; }
  void SetGridLinesColor(TColor value) { gridLinesColor_ = value; }

  // Whether the document log window can be kept at the bottom of the screen here. The host decides;
  // pages only read it.
  bool StickDocumentLogBottomAvailable = true;

private:
  // System colours of the platform (the high byte marks them).
  static constexpr TColor kWindow = 0xFF000005, kWindowText = 0xFF000008, kBtnFace = 0xFF00000F,
                          kInfoBk = 0xFF000018;

  bool showDocNumberIfItIsChangedByServer_{true};
  bool documentLog_{true};
  bool documentTaskLog_{true};
  bool saveDocLogToFile_{false};
  bool showCreatedDocuments_{true};
  bool requireConfirmForTackAction_{true};
  bool requireConfirmForAloneAction_{false};
  bool autoSaveDocBeforeAction_{true};
  bool showProcessJobForm_{true};
  bool gridShowToolTips_{true};
  bool gridShowTitleToolTips_{true};
  bool gridMultilineTitles_{false};
  bool documentLogAlwaysOnTop_{false};
  bool showDocumentLogOnStart_{false};
  bool documentLogShowTime_{true};
  bool stickDocumentLogBottomOnShow_{false};
  bool showDialogueOnExit_{true};
  int docExecutionTimeout_{-10};
  int gridInplaceSearchTimeOut_{2};
  int checkMailTimeInterval_{5};
  TColor footerColor_{kBtnFace};
  TColor footerFontColor_{kWindowText};
  TColor enabledForEditColumnColor_{kWindow};
  TColor disabledForEditColumnColor_{kBtnFace};
  TColor gridReadOnlyColumnColor_{kWindow};
  TColor filterPanelColor_{kInfoBk};
  TColor gridLinesColor_{clDefault};
};

// The instance the host installed; raises EStoreError when there is none.
TClientParams& ClientParams();
extern template class TInstalled<TClientParams>;  // installed for a session by ClientStoresScope
