#include "pages/ExchangeProp_Frame.h"

#include <QHash>
#include <QVariant>
#include <algorithm>

#include "host/base/StringValueList.h"
#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/sysutils/Quoting.h"
#include "platform/vcl/InputError.h"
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

// The memo's lines that name an entry, each with its line number (from 1) and its name: the part
// before the first "=", as the list splits it; lines that hold nothing but blanks name nothing.
struct TNamedLine {
  int number;
  QString name;
};
std::vector<TNamedLine> NamedLines(const QString& text) {
  std::vector<TNamedLine> named;
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u' ' || c == u'\t'; })) continue;
    named.push_back({i + 1, line.left(line.indexOf(u'='))});
  }
  return named;
}

// "строки 1 «a» и 4 «A»"
QString LinesOfOneName(const std::vector<TNamedLine>& lines) {
  QStringList parts;
  for (const TNamedLine& line : lines) parts << QStringLiteral("%1 %2").arg(line.number).arg(QuotedInput(line.name));
  const QString last = parts.takeLast();
  return QStringLiteral("строки %1 и %2").arg(parts.join(QStringLiteral(", ")), last);
}

// An INI section holds each name once (letter case aside), so two lines with one name would leave
// one of them behind without a word. The user decides which, in the memo.
void RefuseRepeatedNames(const QString& text, TMemo& memo) {
  std::vector<std::vector<TNamedLine>> groups;
  QHash<QString, std::size_t> groupOf;
  for (TNamedLine& line : NamedLines(text)) {
    const QString key = line.name.toCaseFolded();
    const auto found = groupOf.constFind(key);
    if (found == groupOf.cend()) {
      groupOf.insert(key, groups.size());
      groups.push_back({std::move(line)});
    } else {
      groups[found.value()].push_back(std::move(line));
    }
  }
  QStringList repeated;
  for (const auto& group : groups)
    if (group.size() > 1) repeated << LinesOfOneName(group);
  if (repeated.isEmpty()) return;
  throw EInputError(
      QStringLiteral("В списке INI-файлов обмена %1 %2. Каждое имя может встречаться в списке только один раз "
                     "(заглавные и строчные буквы не различаются). Оставьте одну из этих строк или дайте "
                     "остальным другие имена, затем нажмите OK снова.")
          .arg(repeated.size() == 1 ? QStringLiteral("одно имя повторяется:") : QStringLiteral("повторяются имена:"),
               repeated.join(QStringLiteral("; "))),
      &memo);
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
  loadedINIFiles_ = params.GetExchangeINIFiles();
  memINIFiles->Lines().SetText(loadedINIFiles_.Text());
  loadedINIText_ = memINIFiles->Text();
  edtExportFolder->SetText(params.GetUFKExportFolder());
  edtImportFolder->SetText(params.GetUFKImportFolder());
  edtBackupFolder->SetText(params.GetUFKBackupFolder());
  edtImportCreditFolder->SetText(params.GetImportCreditFolder());
  cbxImportLog->SetChecked(params.GetImportLog());
}

void Tfr_ExchangeProp::SaveProps() {
  TPelk2ClientParams& params = Pelk2ClientParams();
  // A memo the user left as it was loaded gives the list back as loaded: a value that holds a line
  // break shows as two lines, which read back would split the entry in two.
  const QString typed = memINIFiles->Text();
  if (typed == loadedINIText_) {
    params.SetExchangeINIFiles(loadedINIFiles_);
  } else {
    RefuseRepeatedNames(typed, *memINIFiles);
    // Every line as typed; what a line without "=" or an empty one means is the list's and the
    // store's business. The store keeps a copy, so the list goes with this scope.
    TStringValueList files;
    files.SetText(typed);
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
