#include "pages/ExchangeProp_Frame.h"

#include <QVariant>

#include "host/base/StringValueList.h"
#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const QString kExportOrder243nReportsSite = QStringLiteral("Exchange.ExportOrder243nReportsSite");

// The functions that use a folder append a file name to it. Nothing else is touched: blanks may be
// part of a name, and a closing "/" is not the separator those functions look for.
QString WithTrailingBackslash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'\\')) return folder;
  return folder + u'\\';
}

// The edit shows from then on what is stored.
void ApplyTrailingBackslash(TEdit& edit) {
  const QString folder = WithTrailingBackslash(edit.Text());
  if (folder != edit.Text()) edit.SetText(folder);
}

}  // namespace

// The keys are spelt as the server has always stored them, including the plural of the
// statements of autonomous and budget institutions and the one key without "Export".
std::vector<Tfr_ExchangeProp::TUserProp> Tfr_ExchangeProp::UserProps() const {
  return {
      {QStringLiteral("Exchange.ExportStatementsFolder"), edtExportStatementsFolder},
      {QStringLiteral("Exchange.ExportDirectionsFolder"), edtExportDirectionsFolder},
      {QStringLiteral("Exchange.ExportUFKReportsFolder"), edtExportUFKReportsFolder},
      {QStringLiteral("Exchange.ExportZORFolder"), edtExportZORFolder},
      {QStringLiteral("Exchange.ExportAuBuRequestFolder"), edtExportAuBuRequestFolder},
      {QStringLiteral("Exchange.ExportCONTRACTFolder"), edtExportCONTRACTFolder},
      {QStringLiteral("Exchange.ExportAuBuStatementsFolder"), edtExportAuBuStatementFolder},
      {QStringLiteral("Exchange.ExportPaymentInfoFolder"), edtExportPaymentInfoFolder},
      {QStringLiteral("Exchange.UnspentFundsDecodeFolder"), edtExportUnspentFundsDecodeFolder},
      {QStringLiteral("Exchange.ExportOrder243nReportsFolder"), edtExportOrder243nReportsFolder},
      {kExportOrder243nReportsSite, nullptr},
      {QStringLiteral("Exchange.ExportMoneyTransferOrderFolder"), edtExportMoneyTransferOrderFolder},
  };
}

void Tfr_ExchangeProp::LoadProps() {
  const TPelk2ClientParams& params = Pelk2ClientParams();
  memINIFiles->Lines().SetText(params.GetExchangeINIFiles().Text());
  edtExportFolder->SetText(params.GetUFKExportFolder());
  edtImportFolder->SetText(params.GetUFKImportFolder());
  edtBackupFolder->SetText(params.GetUFKBackupFolder());
  edtImportCreditFolder->SetText(params.GetImportCreditFolder());
  cbxImportLog->SetChecked(params.GetImportLog());
}

void Tfr_ExchangeProp::SaveProps() {
  TPelk2ClientParams& params = Pelk2ClientParams();
  // Every line as typed; what a line without "=" or an empty one means is the list's and the
  // store's business. The store keeps a copy, so the list goes with this scope.
  {
    TStringValueList files;
    files.SetText(memINIFiles->Text());
    params.SetExchangeINIFiles(files);
  }
  for (TEdit* folder : {edtExportFolder, edtImportFolder, edtBackupFolder, edtImportCreditFolder})
    ApplyTrailingBackslash(*folder);
  params.SetUFKExportFolder(edtExportFolder->Text());
  params.SetUFKImportFolder(edtImportFolder->Text());
  params.SetUFKBackupFolder(edtBackupFolder->Text());
  params.SetImportCreditFolder(edtImportCreditFolder->Text());
  params.SetImportLog(cbxImportLog->Checked());
}

void Tfr_ExchangeProp::GetUserPropNames(TStrings& names) {
  TStdUserPropFrame::GetUserPropNames(names);
  for (const TUserProp& prop : UserProps()) names.Add(prop.key);
}

// Shown as the server holds them: the closing backslash is added on the way back only.
void Tfr_ExchangeProp::SetUserProps(const TStringValueList& values) {
  TStdUserPropFrame::SetUserProps(values);
  for (const TUserProp& prop : UserProps()) {
    if (prop.folder)
      prop.folder->SetText(values.Value(prop.key));
    else
      edtExportOrder243nReportsSite->SetValue(QVariant(values.Value(prop.key)));
  }
}

// The folders first, then the site, which is handed over exactly as the lookup edit holds it.
void Tfr_ExchangeProp::GetUserProps(TStringValueList& values) {
  TStdUserPropFrame::GetUserProps(values);
  for (const TUserProp& prop : UserProps())
    if (prop.folder) SetFolderUserProp(prop.folder->Text(), prop.key, values);
  const QVariant site = edtExportOrder243nReportsSite->Value();
  values.SetValue(kExportOrder243nReportsSite, site.isNull() ? QString() : site.toString());
}

// Only the stored value gets the backslash; the edit keeps what the user typed until the dialog
// closes.
void Tfr_ExchangeProp::SetFolderUserProp(const QString& folder, const QString& key, TStringValueList& values) {
  values.SetValue(key, WithTrailingBackslash(folder));
}

BEGIN_CLASS_INFO(Tfr_ExchangeProp, TStdUserPropFrame)
    CLASS_FIELD(memINIFiles)
    CLASS_FIELD(edtExportFolder)
    CLASS_FIELD(edtImportFolder)
    CLASS_FIELD(edtBackupFolder)
    CLASS_FIELD(cbxImportLog)
    CLASS_FIELD(edtImportCreditFolder)
    CLASS_FIELD(edtExportStatementsFolder)
    CLASS_FIELD(edtExportAuBuStatementFolder)
    CLASS_FIELD(edtExportDirectionsFolder)
    CLASS_FIELD(edtExportUFKReportsFolder)
    CLASS_FIELD(edtExportZORFolder)
    CLASS_FIELD(edtExportAuBuRequestFolder)
    CLASS_FIELD(edtExportCONTRACTFolder)
    CLASS_FIELD(edtExportPaymentInfoFolder)
    CLASS_FIELD(edtExportUnspentFundsDecodeFolder)
    CLASS_FIELD(edtExportOrder243nReportsFolder)
    CLASS_FIELD(edtExportOrder243nReportsSite)
    CLASS_FIELD(edtExportMoneyTransferOrderFolder)
END_CLASS_INFO()
