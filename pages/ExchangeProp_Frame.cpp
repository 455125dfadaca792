#include "pages/ExchangeProp_Frame.h"

#include <QHash>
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

// The exchange INI list as LoadProps found it, and the memo's text that showed it.
void Tfr_ExchangeProp::BindINIFiles(TBindings& bindings) {
  bindings.BindClientParam(
      TStoreId::Pelk2ClientParams, QStringLiteral("ExchangeINIFiles"), {memINIFiles},
      [this] {
        loadedINIFiles_ = Pelk2ClientParams().GetExchangeINIFiles();
        memINIFiles->Lines().SetText(loadedINIFiles_.Text());
        loadedINIText_ = memINIFiles->Text();
      },
      [this] {
        // A memo the user left as it was loaded gives the list back as loaded: a value that holds a
        // line break shows as two lines, which read back would split the entry in two.
        const QString typed = memINIFiles->Text();
        if (typed == loadedINIText_) return Pelk2ClientParams().SetExchangeINIFiles(loadedINIFiles_);
        RefuseRepeatedNames(typed, *memINIFiles);
        // Every line as typed; what a line without "=" or an empty one means is the list's and the
        // store's business. The store keeps a copy, so the list goes with this scope.
        TStringValueList files;
        files.SetText(typed);
        Pelk2ClientParams().SetExchangeINIFiles(files);
      },
      [this] { return memINIFiles->Text(); });
}

// The edit shows from then on what is stored.
void Tfr_ExchangeProp::BindFolder(TBindings& bindings, TEdit& folder, const TStoreKey<QString>& key) {
  bindings.BindClientParam(
      key.store, QLatin1String(key.name), {&folder}, [&folder, key] { folder.SetText(key.get()); },
      [&folder, key] {
        ApplyTrailingBackslash(folder);
        key.set(folder.Text());
      },
      [&folder] { return WithTrailingBackslash(folder.Text()); });
}

// Shown as the server holds it; only the stored value gets the backslash, and the edit keeps what
// the user typed until the dialog closes.
void Tfr_ExchangeProp::BindFolder(TBindings& bindings, TEdit& folder, const QString& name) {
  bindings.BindUserProperty(
      name, {&folder}, [&folder](const QString& stored) { folder.SetText(stored); },
      [&folder] { return WithTrailingBackslash(folder.Text()); });
}

// The user properties are spelt as the server has always stored them, including the plural of the
// statements of autonomous and budget institutions and the one key without "Export".
void Tfr_ExchangeProp::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  using namespace Pelk2ClientParamKeys;
  BindINIFiles(bindings);
  BindFolder(bindings, Control<TEdit>("edtExportFolder"), kUFKExportFolder);
  BindFolder(bindings, Control<TEdit>("edtImportFolder"), kUFKImportFolder);
  BindFolder(bindings, Control<TEdit>("edtBackupFolder"), kUFKBackupFolder);
  BindFolder(bindings, Control<TEdit>("edtImportCreditFolder"), kImportCreditFolder);
  bindings.Bind(Control<TCheckBox>("cbxImportLog"), kImportLog);

  BindFolder(bindings, Control<TEdit>("edtExportStatementsFolder"), QStringLiteral("Exchange.ExportStatementsFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportDirectionsFolder"), QStringLiteral("Exchange.ExportDirectionsFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportUFKReportsFolder"), QStringLiteral("Exchange.ExportUFKReportsFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportZORFolder"), QStringLiteral("Exchange.ExportZORFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportAuBuRequestFolder"),
             QStringLiteral("Exchange.ExportAuBuRequestFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportCONTRACTFolder"), QStringLiteral("Exchange.ExportCONTRACTFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportAuBuStatementFolder"),
             QStringLiteral("Exchange.ExportAuBuStatementsFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportPaymentInfoFolder"),
             QStringLiteral("Exchange.ExportPaymentInfoFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportUnspentFundsDecodeFolder"),
             QStringLiteral("Exchange.UnspentFundsDecodeFolder"));
  BindFolder(bindings, Control<TEdit>("edtExportOrder243nReportsFolder"),
             QStringLiteral("Exchange.ExportOrder243nReportsFolder"));
  bindings.Bind(*edtExportOrder243nReportsSite, kExportOrder243nReportsSite);
  BindFolder(bindings, Control<TEdit>("edtExportMoneyTransferOrderFolder"),
             QStringLiteral("Exchange.ExportMoneyTransferOrderFolder"));
}

void Tfr_ExchangeProp::GetUserProps(TStringValueList& values) {
  const TBinding* site = Bindings().Find(edtExportOrder243nReportsSite);
  for (const auto& binding : Bindings().All())
    if (binding->Key().IsUserProperty() && binding.get() != site) values.SetValue(binding->Key().name, binding->Give());
  values.SetValue(site->Key().name, site->Give());
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_ExchangeProp, TStdUserPropFrame)
