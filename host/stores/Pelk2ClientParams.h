#pragma once
// The extended edition's settings: exchange with the treasury office, budgets, loan documents. One
// instance lives for the session (see ClientStores.h).
#include <QString>

#include "host/base/StringValueList.h"
#include "platform/sysutils/Color.h"
#include "platform/sysutils/Installed.h"

class TPelk2ClientParams {
public:
  TPelk2ClientParams() = default;
  TPelk2ClientParams(const TPelk2ClientParams&) = delete;
  TPelk2ClientParams& operator=(const TPelk2ClientParams&) = delete;
  TPelk2ClientParams(TPelk2ClientParams&&) = default;
  TPelk2ClientParams& operator=(TPelk2ClientParams&&) = default;

  // Name=full path of each exchange INI file. The store keeps its own list: the getter's stays the
  // store's, the setter copies the caller's.
  const TStringValueList& GetExchangeINIFiles() const { return exchangeINIFiles_; }
  void SetExchangeINIFiles(const TStringValueList& value) { exchangeINIFiles_ = value; }

  const QString& GetUFKExportFolder() const { return ufkExportFolder_; }
  void SetUFKExportFolder(const QString& value) { ufkExportFolder_ = value; }
  const QString& GetUFKImportFolder() const { return ufkImportFolder_; }
  void SetUFKImportFolder(const QString& value) { ufkImportFolder_ = value; }
  const QString& GetUFKBackupFolder() const { return ufkBackupFolder_; }
  void SetUFKBackupFolder(const QString& value) { ufkBackupFolder_ = value; }
  const QString& GetImportCreditFolder() const { return importCreditFolder_; }
  void SetImportCreditFolder(const QString& value) { importCreditFolder_ = value; }

  bool GetImportLog() const { return importLog_; }
  void SetImportLog(bool value) { importLog_ = value; }
  bool GetDisplayDotInCodes() const { return displayDotInCodes_; }
  void SetDisplayDotInCodes(bool value) { displayDotInCodes_ = value; }
  bool GetBudgetEditorLog() const { return budgetEditorLog_; }
  void SetBudgetEditorLog(bool value) { budgetEditorLog_ = value; }
  bool GetNullReceiverAsIncomeForSplitting() const { return nullReceiverAsIncomeForSplitting_; }
  void SetNullReceiverAsIncomeForSplitting(bool value) { nullReceiverAsIncomeForSplitting_ = value; }

  // Days ahead of which the warnings come.
  int GetLoanDocBackPayWarning() const { return loanDocBackPayWarning_; }
  void SetLoanDocBackPayWarning(int value) { loanDocBackPayWarning_ = value; }
  int GetGuaranteeObligationFinishDateWarning() const { return guaranteeObligationFinishDateWarning_; }
  void SetGuaranteeObligationFinishDateWarning(int value) { guaranteeObligationFinishDateWarning_ = value; }

  // Contracts overdue (current) and about to be (warning), and guarantee obligations falling due.
  TColor GetBaseBackpayCurrentColor() const { return baseBackpayCurrentColor_; }
  void SetBaseBackpayCurrentColor(TColor value) { baseBackpayCurrentColor_ = value; }
  TColor GetPercentBackpayCurrentColor() const { return percentBackpayCurrentColor_; }
  void SetPercentBackpayCurrentColor(TColor value) { percentBackpayCurrentColor_ = value; }
  TColor GetBaseBackpayWarningColor() const { return baseBackpayWarningColor_; }
  void SetBaseBackpayWarningColor(TColor value) { baseBackpayWarningColor_ = value; }
  TColor GetPercentBackpayWarningColor() const { return percentBackpayWarningColor_; }
  void SetPercentBackpayWarningColor(TColor value) { percentBackpayWarningColor_ = value; }
  TColor GetGuaranteeObligationFinishDateWarningColor() const { return guaranteeObligationFinishDateWarningColor_; }
  void SetGuaranteeObligationFinishDateWarningColor(TColor value) { guaranteeObligationFinishDateWarningColor_ = value; }

private:
  TStringValueList exchangeINIFiles_;
  QString ufkExportFolder_;
  QString ufkImportFolder_;
  QString ufkBackupFolder_;
  QString importCreditFolder_;
  bool importLog_{true};
  bool displayDotInCodes_{true};
  bool budgetEditorLog_{true};
  bool nullReceiverAsIncomeForSplitting_{false};
  int loanDocBackPayWarning_{5};
  int guaranteeObligationFinishDateWarning_{15};
  // Red, fuchsia, yellow, aqua, sky blue.
  TColor baseBackpayCurrentColor_{0x000000FF};
  TColor percentBackpayCurrentColor_{0x00FF00FF};
  TColor baseBackpayWarningColor_{0x0000FFFF};
  TColor percentBackpayWarningColor_{0x00FFFF00};
  TColor guaranteeObligationFinishDateWarningColor_{0x00F0CAA6};
};

// The instance the host installed; raises EStoreError when there is none.
TPelk2ClientParams& Pelk2ClientParams();
extern template class TInstalled<TPelk2ClientParams>;  // installed for a session by ClientStoresScope
