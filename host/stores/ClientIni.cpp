#include "host/stores/ClientIni.h"

#include <QStringDecoder>
#include <span>

#include "platform/sysutils/DurableFile.h"
#include "host/stores/IniDocument.h"
#include "host/stores/IniValues.h"
#include "platform/sysutils/Exception.h"

namespace {

const QString kClientSection = QStringLiteral("ClientParams");
const QString kUpdaterSection = QStringLiteral("UpdaterParams");
const QString kPelk2Section = QStringLiteral("Pelk2ClientParams");
const QString kExchangeINIFilesSection = QStringLiteral("Pelk2ClientParams.ExchangeINIFiles");
const QString kServerUpdateKind = QStringLiteral("ServerUpdateKind");

// One value of a store as client.ini holds it. parse returns false for a text of another type; a
// value without parse is read by other means.
template <class Store>
struct TField {
  const char* key;
  const char* expected;
  QString (*format)(const Store&);
  bool (*parse)(Store&, const QString&);
};

// The getter, the setter and the key all come from the value's name, so they cannot drift apart.
#define USERPROP_FIELD(Store, Kind, Name)                                   \
  TField<Store> {                                                          \
    #Name, Kind##Expected,                                                 \
    [](const Store& s) { return FormatIni##Kind(s.Get##Name()); },         \
    [](Store& s, const QString& text) {                                    \
      const auto value = ParseIni##Kind(text);                             \
      if (value) s.Set##Name(*value);                                      \
      return value.has_value();                                            \
    }                                                                      \
  }

constexpr const char* BoolExpected = "true or false";
constexpr const char* IntExpected = "a whole number within 32 bits";
constexpr const char* ColorExpected = "a colour such as 0x20000000";

QString FormatIniString(const QString& value) { return value; }
std::optional<QString> ParseIniString(const QString& text) { return text; }
constexpr const char* StringExpected = "a string";

#define CLIENT(Kind, Name) USERPROP_FIELD(TClientParams, Kind, Name)
const TField<TClientParams> kClientFields[] = {
    CLIENT(Bool, ShowDocNumberIfItIsChangedByServer),
    CLIENT(Bool, DocumentLog),
    CLIENT(Bool, DocumentTaskLog),
    CLIENT(Bool, SaveDocLogToFile),
    CLIENT(Bool, ShowCreatedDocuments),
    CLIENT(Bool, RequireConfirmForTackAction),
    CLIENT(Bool, RequireConfirmForAloneAction),
    CLIENT(Bool, AutoSaveDocBeforeAction),
    CLIENT(Bool, ShowProcessJobForm),
    CLIENT(Bool, GridShowToolTips),
    CLIENT(Bool, GridShowTitleToolTips),
    CLIENT(Bool, GridMultilineTitles),
    CLIENT(Bool, DocumentLogAlwaysOnTop),
    CLIENT(Bool, ShowDocumentLogOnStart),
    CLIENT(Bool, DocumentLogShowTime),
    CLIENT(Bool, StickDocumentLogBottomOnShow),
    CLIENT(Bool, ShowDialogueOnExit),
    CLIENT(Int, DocExecutionTimeout),
    CLIENT(Int, GridInplaceSearchTimeOut),
    CLIENT(Int, CheckMailTimeInterval),
    CLIENT(Color, FooterColor),
    CLIENT(Color, FooterFontColor),
    CLIENT(Color, EnabledForEditColumnColor),
    CLIENT(Color, DisabledForEditColumnColor),
    CLIENT(Color, GridReadOnlyColumnColor),
    CLIENT(Color, FilterPanelColor),
    CLIENT(Color, GridLinesColor),
    {"StickDocumentLogBottomAvailable", BoolExpected,
     [](const TClientParams& s) { return FormatIniBool(s.StickDocumentLogBottomAvailable); },
     [](TClientParams& s, const QString& text) {
       const auto value = ParseIniBool(text);
       if (value) s.StickDocumentLogBottomAvailable = *value;
       return value.has_value();
     }},
};
#undef CLIENT

const TField<TUpdaterParams> kUpdaterFields[] = {
    USERPROP_FIELD(TUpdaterParams, Int, CheckUpdate),
    // The key is the value's name; the store's accessors spell it with an underscore.
    {"UpdateKind", IntExpected, [](const TUpdaterParams& s) { return FormatIniInt(s.Get_UpdateKind()); },
     [](TUpdaterParams& s, const QString& text) {
       const auto value = ParseIniInt(text);
       if (value) s.Set_UpdateKind(*value);
       return value.has_value();
     }},
    // Fixed when the store is made; see LoadUpdaterParams.
    {"ServerUpdateKind", IntExpected, [](const TUpdaterParams& s) { return FormatIniInt(s.GetServerUpdateKind()); },
     nullptr},
};

#define PELK2(Kind, Name) USERPROP_FIELD(TPelk2ClientParams, Kind, Name)
const TField<TPelk2ClientParams> kPelk2Fields[] = {
    PELK2(String, UFKExportFolder),
    PELK2(String, UFKImportFolder),
    PELK2(String, UFKBackupFolder),
    PELK2(String, ImportCreditFolder),
    PELK2(Bool, ImportLog),
    PELK2(Bool, DisplayDotInCodes),
    PELK2(Bool, BudgetEditorLog),
    PELK2(Bool, NullReceiverAsIncomeForSplitting),
    PELK2(Int, LoanDocBackPayWarning),
    PELK2(Int, GuaranteeObligationFinishDateWarning),
    PELK2(Color, BaseBackpayCurrentColor),
    PELK2(Color, PercentBackpayCurrentColor),
    PELK2(Color, BaseBackpayWarningColor),
    PELK2(Color, PercentBackpayWarningColor),
    PELK2(Color, GuaranteeObligationFinishDateWarningColor),
};
#undef PELK2
#undef USERPROP_FIELD

[[noreturn]] void FailAt(const QString& path, int line, const QString& what) {
  throw EStoreError(QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(what));
}

[[noreturn]] void FailValue(const QString& path, const QString& key, const char* expected,
                            const TIniDocument::TValue& value) {
  FailAt(path, value.line,
         QStringLiteral("%1 must be %2, not '%3'").arg(key, QLatin1String(expected), value.text));
}

template <class Store>
void ReadFields(const TIniDocument& document, const QString& section, std::span<const TField<Store>> fields,
                Store& store, const QString& path) {
  for (const TField<Store>& field : fields) {
    if (!field.parse) continue;
    const QString key = QLatin1String(field.key);
    const auto value = document.Find(section, key);
    if (value && !field.parse(store, value->text)) FailValue(path, key, field.expected, *value);
  }
}

template <class Store>
void WriteFields(TIniDocument& document, const QString& section, std::span<const TField<Store>> fields,
                 const Store& store) {
  for (const TField<Store>& field : fields) document.Set(section, QLatin1String(field.key), field.format(store));
}

TUpdaterParams MakeUpdaterParams(const TIniDocument& document, const QString& path) {
  int serverUpdateKind = TUpdaterParams().GetServerUpdateKind();
  if (const auto value = document.Find(kUpdaterSection, kServerUpdateKind)) {
    const auto parsed = ParseIniInt(value->text);
    if (!parsed) FailValue(path, kServerUpdateKind, IntExpected, *value);
    serverUpdateKind = *parsed;
  }
  return TUpdaterParams(serverUpdateKind);
}

TStringValueList ReadExchangeINIFiles(const TIniDocument& document, const QString& path) {
  TStringValueList list;
  for (const auto& [name, value] : document.Entries(kExchangeINIFilesSection)) {
    try {
      list.SetValue(name, value.text);
    } catch (const EListError& error) {
      FailAt(path, value.line, error.Message());
    }
  }
  return list;
}

// Decoded line by line, so that a message can say where the bytes are not UTF-8.
QString DecodeUtf8(const QByteArray& bytes, const QString& path) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(bytes);
  if (!decoder.hasError()) return text;
  const QList<QByteArray> lines = bytes.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QStringDecoder lineDecoder(QStringDecoder::Utf8);
    const QString line = lineDecoder.decode(lines[i]);
    if (lineDecoder.hasError()) FailAt(path, static_cast<int>(i + 1), QStringLiteral("the text is not valid UTF-8"));
  }
  throw EStoreError(QStringLiteral("%1: the text is not valid UTF-8").arg(path));
}

std::optional<TIniDocument> ReadDocument(const QString& path) {
  std::optional<QByteArray> bytes;
  try {
    bytes = ReadFileIfExists(path);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  if (!bytes) return std::nullopt;
  return TIniDocument::Parse(DecodeUtf8(*bytes, path), path);
}

std::unique_ptr<TClientStores> StoresFrom(const TIniDocument& document, const QString& path) {
  auto stores = std::make_unique<TClientStores>();
  ReadFields<TClientParams>(document, kClientSection, kClientFields, stores->clientParams, path);
  stores->updaterParams = MakeUpdaterParams(document, path);
  ReadFields<TUpdaterParams>(document, kUpdaterSection, kUpdaterFields, stores->updaterParams, path);
  ReadFields<TPelk2ClientParams>(document, kPelk2Section, kPelk2Fields, stores->pelk2ClientParams, path);
  stores->pelk2ClientParams.SetExchangeINIFiles(ReadExchangeINIFiles(document, path));
  return stores;
}

}  // namespace

QString ClientIniPath(const QString& folder) { return folder + QStringLiteral("/client.ini"); }

std::unique_ptr<TClientStores> LoadClientStores(const QString& folder) {
  const QString path = ClientIniPath(folder);
  const std::optional<TIniDocument> document = ReadDocument(path);
  return document ? StoresFrom(*document, path) : std::make_unique<TClientStores>();
}

void SaveClientStores(const QString& folder, const TClientParams& clientParams,
                      const TUpdaterParams& updaterParams, const TPelk2ClientParams& pelk2ClientParams) {
  const QString path = ClientIniPath(folder);
  std::optional<TIniDocument> document = ReadDocument(path);
  if (document) {
    // A file that would not load is the user's to look at, not ours to replace.
    (void)StoresFrom(*document, path);
  } else {
    document.emplace();
  }
  WriteFields<TClientParams>(*document, kClientSection, kClientFields, clientParams);
  WriteFields<TUpdaterParams>(*document, kUpdaterSection, kUpdaterFields, updaterParams);
  WriteFields<TPelk2ClientParams>(*document, kPelk2Section, kPelk2Fields, pelk2ClientParams);
  const TStringValueList& list = pelk2ClientParams.GetExchangeINIFiles();
  std::vector<std::pair<QString, QString>> entries;
  entries.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) entries.emplace_back(list.Names(i), list.ValueFromIndex(i));
  document->ReplaceSection(kExchangeINIFilesSection, entries);
  try {
    WriteFileAtomically(path, document->ToText().toUtf8());
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
}

void SaveClientStores(const QString& folder, const TClientStores& stores) {
  SaveClientStores(folder, stores.clientParams, stores.updaterParams, stores.pelk2ClientParams);
}

void SaveClientStores(const QString& folder) {
  SaveClientStores(folder, ClientParams(), UpdaterParams(), Pelk2ClientParams());
}
