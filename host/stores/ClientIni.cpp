/*
 * Turns client.ini into the three parameter stores and back. One table per store ties each key to
 * functions that format and parse its value; loading, saving, snapshots and key checks run over
 * these tables. Loading checks the bytes, parses them, fills the stores, notes which values are
 * the user's own and lays the site's policies on top. Saving a session's changes compares two text
 * snapshots, takes the file's lock, settles what an interrupted save left, merges into the file as
 * it is now and prepares a replacement for Commit.
 */
#include "host/stores/ClientIni.h"

#include <algorithm>
#include <span>

#include "host/stores/IniDocument.h"
#include "host/stores/IniValues.h"
#include "host/stores/StoreError.h"
#include "host/stores/StoreMessages.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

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
  // A function rather than a text, so the wording is built only when a fault is reported.
  QString (*expected)();
  // Takes the whole store rather than a value, so one table can mix booleans, numbers and strings.
  QString (*format)(const Store&);
  bool (*parse)(Store&, const QString&);
};

// One entry of a store's value list (StoreValues.h): the getter, the setter and the key all come
// from the value's name, so they cannot drift apart.
#define USERPROP_FIELD(Store, Kind, Name)                                                                \
  TField<Store> {                                                                                        \
    StoreKeyName(#Name), &Kind##Expected, [](const Store& s) { return FormatIni##Kind(s.Get##Name()); }, \
        [](Store& s, const QString& text) {                                                              \
          const auto value = ParseIni##Kind(text);                                                       \
          if (value) s.Set##Name(*value);                                                                \
          return value.has_value();                                                                      \
        }                                                                                                \
  }

// These two let a string go through USERPROP_FIELD like the other kinds. Parsing accepts whatever
// text it gets, so a string key cannot raise a type fault.
QString FormatIniString(const QString& value) { return value; }
std::optional<QString> ParseIniString(const QString& text) { return text; }

// The list macro expands to one table row per entry. The initial argument goes unused, because a
// key missing from the file simply leaves the store's own starting value alone.
#define CLIENT(Kind, Name, initial) USERPROP_FIELD(TClientParams, Kind, Name),
// The last row is written by hand because its value is a plain data member, without the Get and
// Set pair that USERPROP_FIELD calls.
const TField<TClientParams> kClientFields[] = {
    USERPROP_CLIENT_PARAMS(CLIENT){
        "StickDocumentLogBottomAvailable", &BoolExpected,
        [](const TClientParams& s) { return FormatIniBool(s.StickDocumentLogBottomAvailable); },
        [](TClientParams& s, const QString& text) {
          const auto value = ParseIniBool(text);
          if (value) s.StickDocumentLogBottomAvailable = *value;
          return value.has_value();
        }},
};
#undef CLIENT

#define UPDATER(Kind, Name, initial) USERPROP_FIELD(TUpdaterParams, Kind, Name),
// The null parse makes ServerUpdateKind write-only as far as the table goes: WriteFields and
// AppendValues include it, while ReadFields, RecordOwnValues, ApplyPolicies and FieldOf pass over
// it. A policy therefore cannot change it.
const TField<TUpdaterParams> kUpdaterFields[] = {
    USERPROP_UPDATER_PARAMS(UPDATER)
    // Fixed when the store is made; see MakeUpdaterParams.
    {"ServerUpdateKind", &IntExpected, [](const TUpdaterParams& s) { return FormatIniInt(s.GetServerUpdateKind()); },
     nullptr},
};
#undef UPDATER

#define PELK2(Kind, Name, initial) USERPROP_FIELD(TPelk2ClientParams, Kind, Name),
const TField<TPelk2ClientParams> kPelk2Fields[] = {USERPROP_PELK2_CLIENT_PARAMS(PELK2)};
#undef PELK2
#undef USERPROP_FIELD

// Being noreturn, it lets callers use a parsed value right after the check that calls it.
[[noreturn]] void FailValue(const QString& path, const QString& key, QString (*expected)(),
                            const TIniDocument::TValue& value) {
  throw EStoreError(FileValueFault(path, value.line, key, value.text, expected()));
}

// A key the file lacks keeps what the store already holds. The first value of a wrong type ends
// the whole load with an error naming its line, so a caller never goes on with a partly read
// store.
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

// The spelling that ownValues and the site's policies share for a key, such as
// ClientParams/StickDocumentLogBottomAvailable. Both sides must build it the same way, or a rule
// would miss its key.
QString PathOf(const QString& section, const QString& key) { return section + u'/' + key; }

// The user's own values, as the file spells them.
template <class Store>
void RecordOwnValues(const TIniDocument& document, const QString& section, std::span<const TField<Store>> fields,
                     TClientStores& stores) {
  for (const TField<Store>& field : fields) {
    if (!field.parse) continue;
    // Presence is what counts: a key the user set to the very value the store starts with is still
    // his own, and an unlocked site value will not replace it.
    if (const auto value = document.Find(section, QLatin1String(field.key)))
      stores.ownValues.insert(PathOf(section, QLatin1String(field.key)), value->text);
  }
}

// The site's layers over what the stores hold: its value where the user has none of his own, its
// value (or the store's initial one) where it locks the key. A value that is no value of the key's
// type (a server's rule the files would have refused) leaves the store as it is.
template <class Store>
void ApplyPolicies(const QString& section, std::span<const TField<Store>> fields, const Store& initial,
                   TClientStores& stores, Store& store) {
  for (const TField<Store>& field : fields) {
    if (!field.parse) continue;
    const QString path = PathOf(section, QLatin1String(field.key));
    // Take a numeric key that starts at 1, with 3 in the user's file and a site value of 5.
    // Unlocked, the store stays at 3; locked, it becomes 5; locked without a value, it goes back
    // to 1. Without the user's 3, the unlocked rule gives 5. This relies on ownValues being filled
    // beforehand.
    const TPolicyRule rule = stores.sitePolicies.For(path);
    if (rule.locked)
      field.parse(store, rule.value.value_or(field.format(initial)));
    else if (rule.value && !stores.ownValues.contains(path))
      field.parse(store, *rule.value);
  }
}

bool Locked(const TSitePolicies& policies, const QString& section, const QString& key) {
  return policies.For(PathOf(section, key)).locked;
}

template <class Store>
void WriteFields(TIniDocument& document, const QString& section, std::span<const TField<Store>> fields,
                 const Store& store, const TSitePolicies& policies) {
  // Writes each unlocked field whether or not it changed. For a locked key the document keeps what
  // it had, so the user's own value is there again once the lock is lifted.
  for (const TField<Store>& field : fields)
    if (!Locked(policies, section, QLatin1String(field.key)))
      document.Set(section, QLatin1String(field.key), field.format(store));
}

// Finds a key ignoring letter case, or returns null. Fields without parse are not found, so
// ServerUpdateKind counts as unknown here. The pointer leads into a static table and stays valid.
template <class Store>
const TField<Store>* FieldOf(std::span<const TField<Store>> fields, const QString& key) {
  for (const TField<Store>& field : fields)
    if (field.parse && key.compare(QLatin1String(field.key), Qt::CaseInsensitive) == 0) return &field;
  return nullptr;
}

// The kind can only be given to the constructor, so it is read from the document before the store
// exists. StoresFrom assigns the result before reading the other updater fields, since assigning
// afterwards would wipe them.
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
  // This section has free names instead of a fixed table, so each entry goes into the list as it
  // comes, and one name the list refuses fails the whole load.
  for (const auto& [name, value] : document.Entries(kExchangeINIFilesSection)) {
    try {
      list.SetValue(name, value.text);
    } catch (const EListError&) {
      // In our own words: the list's message quotes the whole name, however long it is.
      throw EStoreError(FileLineFault(
          path, value.line,
          QStringLiteral("имя %1 в списке не может содержать знак «=» или перевод строки").arg(QuotedInput(name)),
          FixTheLineAdvice()));
    }
  }
  return list;
}

// Checked without decoding (the document keeps the bytes); where they are not UTF-8, line by line,
// so that a message can say where.
void CheckUtf8(const QByteArray& bytes, const QString& path) {
  const QByteArrayView text(bytes);
  if (text.isValidUtf8()) return;
  int number = 1;
  for (qsizetype begin = 0; begin <= text.size(); ++number) {
    // A newline byte never occurs inside a multi-byte UTF-8 sequence, so cutting here cannot make
    // a sound line look broken.
    qsizetype end = text.indexOf('\n', begin);
    if (end < 0) end = text.size();
    if (!text.sliced(begin, end - begin).isValidUtf8())
      throw EStoreError(FileLineFault(path, number, QStringLiteral("текст не в кодировке UTF-8"), SaveAsUtf8Advice()));
    begin = end + 1;
  }
  throw EStoreError(FileFault(path, QStringLiteral("текст не в кодировке UTF-8"), SaveAsUtf8Advice()));
}

// An empty optional means there is no file, which callers treat as an empty document; a file that
// exists but cannot be read raises EStoreError instead.
std::optional<TIniDocument> ReadDocument(const QString& path) {
  std::optional<QByteArray> bytes;
  try {
    bytes = ReadSettingsFileIfExists(path);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  if (!bytes) return std::nullopt;
  // Has to come before Parse, which is handed the bytes by move.
  CheckUtf8(*bytes, path);
  return TIniDocument::Parse(std::move(*bytes), path);
}

// Not what PathOf would build from the section name: the file's section has a dot before
// ExchangeINIFiles, while policies and ownValues address the list as a key of Pelk2ClientParams.
const QString kExchangeINIFilesPath = QStringLiteral("Pelk2ClientParams/ExchangeINIFiles");

// The order matters: the stores are filled from the file, then the user's own values are recorded,
// and the policies come last because they consult that record. Called without policies, it serves
// CurrentDocument as a plain check of the file.
std::unique_ptr<TClientStores> StoresFrom(const TIniDocument& document, const QString& path,
                                          const TSitePolicies& policies = {}) {
  auto stores = std::make_unique<TClientStores>();
  ReadFields<TClientParams>(document, kClientSection, kClientFields, stores->clientParams, path);
  stores->updaterParams = MakeUpdaterParams(document, path);
  ReadFields<TUpdaterParams>(document, kUpdaterSection, kUpdaterFields, stores->updaterParams, path);
  ReadFields<TPelk2ClientParams>(document, kPelk2Section, kPelk2Fields, stores->pelk2ClientParams, path);
  stores->pelk2ClientParams.SetExchangeINIFiles(ReadExchangeINIFiles(document, path));
  RecordOwnValues<TClientParams>(document, kClientSection, kClientFields, *stores);
  RecordOwnValues<TUpdaterParams>(document, kUpdaterSection, kUpdaterFields, *stores);
  RecordOwnValues<TPelk2ClientParams>(document, kPelk2Section, kPelk2Fields, *stores);
  // Goes by the section's presence, not its contents, so a list the user has emptied still counts
  // as his own.
  if (document.HasSection(kExchangeINIFilesSection))
    stores->ownValues.insert(kExchangeINIFilesPath, stores->pelk2ClientParams.GetExchangeINIFiles().Text());
  LaySitePolicies(*stores, policies);
  return stores;
}

// Leaves no field out, not even one without parse. As the order is the table's, two snapshots line
// up index by index, which PrepareClientStoreChanges depends on.
template <class Store>
void AppendValues(std::vector<TClientIniValues::TValue>& values, const QString& section,
                  std::span<const TField<Store>> fields, const Store& store) {
  for (const TField<Store>& field : fields) values.push_back({section, QLatin1String(field.key), field.format(store)});
}

using TEntries = std::vector<std::pair<QString, QString>>;

// Gives the first entry whose name matches ignoring letter case, or end() when there is none.
TEntries::iterator FindName(TEntries& entries, const QString& name) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// The cast only lets FindName be reused on a const list; nothing is changed through it.
bool HasName(const TEntries& entries, const QString& name) {
  return FindName(const_cast<TEntries&>(entries), name) != entries.end();
}

// The list as this session leaves it, merged into the list as the file holds it now. What changed
// for a list is which names it has and what each name's value is: this session's removals, additions
// and changed values are applied to the file's list, and whatever else the file's list holds stays.
// Only when the file's list is still the one this session read does this session's order count too.
TEntries MergeList(const TEntries& read, const TEntries& mine, const TEntries& onDisk) {
  // Equality covers names, values and order, so a list that was merely reordered is a change too.
  // It is returned as it stands by the next line if the file's list has not moved on.
  if (mine == read) return onDisk;
  if (onDisk == read) return mine;
  // Suppose this session read A=1, B=2, E=7 and now holds A=1, B=3, C=4, while the file has come
  // to hold A=9, B=2, E=7, D=5. E is erased, A stays 9 because this session did not touch it, B
  // becomes 3 and C is appended: A=9, B=3, D=5, C=4.
  TEntries merged = onDisk;
  // A name removed in this session goes even if its value in the file has changed since.
  for (const auto& [name, value] : read)
    if (!HasName(mine, name))
      if (const auto found = FindName(merged, name); found != merged.end()) merged.erase(found);
  TEntries readCopy = read;
  for (const auto& [name, value] : mine) {
    const auto before = FindName(readCopy, name);
    // Skipping an untouched value does more than save work: it keeps a newer value from the file,
    // and a name that has been deleted there is not brought back.
    if (before != readCopy.end() && before->second == value) continue;
    // A changed value whose name is gone from the file is added again at the end, so this
    // session's edit is not lost.
    if (const auto found = FindName(merged, name); found != merged.end())
      found->second = value;
    else
      merged.emplace_back(name, value);
  }
  return merged;
}

TEntries ListEntries(const TIniDocument& document) {
  TEntries entries;
  for (const auto& [name, value] : document.Entries(kExchangeINIFilesSection)) entries.emplace_back(name, value.text);
  return entries;
}

// The file as it is now, refused as LoadClientStores would refuse it: a file that would not load is
// the user's to look at, not ours to replace.
TIniDocument CurrentDocument(const QString& path) {
  std::optional<TIniDocument> document = ReadDocument(path);
  // A missing file gives an empty document to build on. Otherwise StoresFrom runs only for the
  // errors it may raise; its stores are thrown away, and the document goes back with the file's
  // own values, untouched by policies.
  if (!document) return TIniDocument();
  (void)StoresFrom(*document, path);
  return std::move(*document);
}

// A file the next start would refuse for its size is never written: the save is refused before
// anything is stored, and the file stays as it was.
TPreparedFile PrepareDocument(const QString& path, const TIniDocument& document, const QString& mark = {}) {
  // The size is taken from the encoded bytes that would be written, since Cyrillic letters need
  // two bytes each in UTF-8. A result of exactly the limit is still accepted.
  const QByteArray bytes = document.ToUtf8();
  if (bytes.size() > kMaxSettingsFileBytes)
    throw EStoreError(FileFault(
        path,
        QStringLiteral("с этими изменениями он занял бы %1 байт, а файл настроек читается только до %2 байт (%3 МиБ); "
                       "файл не изменён")
            .arg(bytes.size())
            .arg(kMaxSettingsFileBytes)
            .arg(kMaxSettingsFileBytes / (1024 * 1024)),
        QStringLiteral("сократите значения, которые вы изменили (например, список файлов обмена), или уберите из "
                       "файла разделы других программ, и сохраните снова")));
  try {
    // The mark travels with the prepared file. If that file is left behind, SettleLeftFiles passes
    // its mark to the committed callback to learn how the save ended.
    return TPreparedFile::Prepare(path, bytes, mark);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
}

// Under the file's lock. Only the application server can tell whether a left file's save went
// through, so it is asked only when there is one.
TSettledClientIni SettleLeftFiles(const QString& path, const TSaveCommitted& committed) {
  TSettledClientIni settled;
  // With nobody to ask, left files stay untouched and no lines are reported.
  if (!committed) return settled;
  try {
    for (const TLeftPreparedFile& left : LeftPreparedFiles(path)) {
      // A yes means the server already has the new parameters, so the file must catch up with
      // them; a no means neither side should keep them. Errors raised by the callback itself pass
      // through unless they are EInOutError, and the left file then stays for another try.
      if (committed(left.mark)) {
        PutLeftPreparedFileInPlace(path, left);
        settled.lines << QStringLiteral(
                             "прошлое сохранение (OK) было прервано после того, как сервер сохранил "
                             "параметры; файл %1 заменён тем, что подготовило это OK, и снова совпадает "
                             "с сервером")
                             .arg(path);
      } else {
        RemoveLeftPreparedFile(path, left);
        settled.lines << QStringLiteral(
                             "прошлое сохранение (OK) было прервано до того, как сервер сохранил "
                             "параметры; из него ничего не сохранено, файл %1 оставлен прежним")
                             .arg(path);
      }
    }
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  return settled;
}

void WriteDocument(const QString& path, const TIniDocument& document) {
  TPreparedFile prepared = PrepareDocument(path, document);
  try {
    prepared.Commit();
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
}

}  // namespace

// Renders the stores as text, so that two moments of a session can be compared without knowing the
// types. The snapshot holds effective values, including those that came from a policy.
TClientIniValues ClientIniValues(const TClientStores& stores) {
  TClientIniValues values;
  AppendValues<TClientParams>(values.values, kClientSection, kClientFields, stores.clientParams);
  AppendValues<TUpdaterParams>(values.values, kUpdaterSection, kUpdaterFields, stores.updaterParams);
  AppendValues<TPelk2ClientParams>(values.values, kPelk2Section, kPelk2Fields, stores.pelk2ClientParams);
  const TStringValueList& list = stores.pelk2ClientParams.GetExchangeINIFiles();
  for (int i = 0; i < list.Count(); ++i) values.exchangeINIFiles.emplace_back(list.Names(i), list.ValueFromIndex(i));
  return values;
}

// Takes over the lock along with the file, so the lock outlives PrepareClientStoreChanges and
// covers the time until Commit, Leave or destruction.
TPreparedClientIni::TPreparedClientIni(std::unique_ptr<TFileLock> lock, TPreparedFile file, TSettledClientIni settled)
    : lock_(std::move(lock)), file_(std::move(file)), settled_(std::move(settled)) {}
TPreparedClientIni::TPreparedClientIni(TPreparedClientIni&&) noexcept = default;
TPreparedClientIni& TPreparedClientIni::operator=(TPreparedClientIni&&) noexcept = default;
// The temporary goes before the lock, so that the next holder of the lock finds no leftover.
TPreparedClientIni::~TPreparedClientIni() { file_.Abandon(); }

// The file is dealt with before the lock is released, so the next holder does not meet it halfway.
void TPreparedClientIni::Leave() {
  file_.Leave();
  lock_.reset();
}

// The lock is released after the replacement, whether it succeeded or raised EInOutError, so a
// failed commit does not keep other hosts waiting for as long as this object lives.
void TPreparedClientIni::Commit() {
  try {
    file_.Commit();
  } catch (const EInOutError& error) {
    lock_.reset();
    throw EStoreError(error.Message());
  }
  lock_.reset();
}

bool TPreparedClientIni::InPlace() const { return file_.Replaced(); }

std::optional<TPreparedClientIni> PrepareClientStoreChanges(const QString& folder, const TClientIniValues& read,
                                                            const TClientStores& stores, const QString& saveId,
                                                            const TSaveCommitted& committed) {
  const TClientIniValues now = ClientIniValues(stores);
  // With nothing changed there is no folder to make, no lock to wait for and no left file to
  // settle; the caller gets an empty optional.
  if (now == read) return std::nullopt;
  const QString path = ClientIniPath(folder);
  if (QString why; !MakePrivateFolder(folder, &why))
    throw EStoreError(QStringLiteral("Не удалось сохранить файл %1: %2.").arg(path, why));
  std::unique_ptr<TFileLock> lock;
  try {
    // Taken before the file is read and kept in the result, so another save that uses this lock
    // cannot slip in between the merge and the replacement.
    lock = std::make_unique<TFileLock>(path);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  // A save that a crash cut short is settled first, so that this one merges into what it made.
  TSettledClientIni settled = SettleLeftFiles(path, committed);
  // Reads the file afresh instead of trusting the snapshot. If this session read 1 and still holds
  // 1 while the file now says 2, the loop below sees no change and the 2 stays.
  TIniDocument document = CurrentDocument(path);
  // A locked value is the site's: whatever the session holds for it, the file keeps the user's own.
  for (std::size_t i = 0; i < now.values.size(); ++i)
    if (now.values[i].text != read.values[i].text &&
        !Locked(stores.sitePolicies, now.values[i].section, now.values[i].key))
      document.Set(now.values[i].section, now.values[i].key, now.values[i].text);
  const TEntries onDisk = ListEntries(document);
  const TEntries merged = MergeList(read.exchangeINIFiles, now.exchangeINIFiles, onDisk);
  // The section is rewritten only when the merge differs from what the file holds, and never when
  // the site locks the list.
  if (merged != onDisk && !stores.sitePolicies.For(kExchangeINIFilesPath).locked)
    document.ReplaceSection(kExchangeINIFilesSection, merged);
  // If preparing fails, the lock is let go as the exception leaves, and client.ini stays as the
  // settling above left it.
  return TPreparedClientIni(std::move(lock), PrepareDocument(path, document, saveId), std::move(settled));
}

TSettledClientIni SettleLeftClientIni(const QString& folder, const TSaveCommitted& committed) {
  const QString path = ClientIniPath(folder);
  // Most openings find nothing and need not wait for a lock another host holds through its OK.
  try {
    if (LeftPreparedFiles(path).empty()) return {};
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  std::unique_ptr<TFileLock> lock;
  try {
    lock = std::make_unique<TFileLock>(path);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  // Lists the left files again under the lock, because another host may have settled them between
  // the first look and this point.
  return SettleLeftFiles(path, committed);
}

// Passes neither a save id nor a callback, so left files are not settled here. False means there
// was nothing to save, while a failure raises EStoreError.
bool SaveClientStoreChanges(const QString& folder, const TClientIniValues& read, const TClientStores& stores) {
  std::optional<TPreparedClientIni> prepared = PrepareClientStoreChanges(folder, read, stores);
  if (!prepared) return false;
  prepared->Commit();
  return true;
}

QString ClientIniPath(const QString& folder) { return folder + QStringLiteral("/client.ini"); }

std::unique_ptr<TClientStores> LoadClientStores(const QString& folder) {
  return LoadClientStores(folder, TSitePolicies::ReadSystemFiles());
}

std::unique_ptr<TClientStores> LoadClientStores(const QString& folder, const TSitePolicies& policies) {
  const QString path = ClientIniPath(folder);
  const std::optional<TIniDocument> document = ReadDocument(path);
  // Without a file the stores hold their initial values, and the site's policies still apply to
  // them.
  return StoresFrom(document ? *document : TIniDocument(), path, policies);
}

// Can be called again on loaded stores to add another layer: the new rules go over the ones
// already held, then all fields are gone through again against the same ownValues.
void LaySitePolicies(TClientStores& stores, const TSitePolicies& policies) {
  stores.sitePolicies.LayOver(policies);
  // Supplies the starting values for a key locked without a value. The update kind is carried over
  // because it is fixed at construction.
  const TClientStores initial{{}, TUpdaterParams(stores.updaterParams.GetServerUpdateKind()), {}};
  ApplyPolicies<TClientParams>(kClientSection, kClientFields, initial.clientParams, stores, stores.clientParams);
  ApplyPolicies<TUpdaterParams>(kUpdaterSection, kUpdaterFields, initial.updaterParams, stores, stores.updaterParams);
  ApplyPolicies<TPelk2ClientParams>(kPelk2Section, kPelk2Fields, initial.pelk2ClientParams, stores,
                                    stores.pelk2ClientParams);
  // A lock on the list empties it; the rule's value is not consulted, and an unlocked rule has no
  // effect here.
  if (stores.sitePolicies.For(kExchangeINIFilesPath).locked)
    stores.pelk2ClientParams.SetExchangeINIFiles(TStringValueList());
}

// Answers for keys that can be read from the file or set by policy, so ServerUpdateKind gives
// false. The exchange list is accepted as a key although it has no row in the table.
bool IsClientIniKey(const QString& section, const QString& key) {
  if (section.compare(kClientSection, Qt::CaseInsensitive) == 0)
    return FieldOf<TClientParams>(kClientFields, key) != nullptr;
  if (section.compare(kUpdaterSection, Qt::CaseInsensitive) == 0)
    return FieldOf<TUpdaterParams>(kUpdaterFields, key) != nullptr;
  if (section.compare(kPelk2Section, Qt::CaseInsensitive) == 0)
    return FieldOf<TPelk2ClientParams>(kPelk2Fields, key) != nullptr ||
           key.compare(QStringLiteral("ExchangeINIFiles"), Qt::CaseInsensitive) == 0;
  return false;
}

namespace {
// Tries the text on scratch, a copy passed by value, so no live store changes. An empty result
// means the text fits; otherwise the result says what is wrong or what was expected.
template <class Store>
std::optional<QString> TypeFault(std::span<const TField<Store>> fields, const QString& key, const QString& text,
                                 Store scratch) {
  const TField<Store>* field = FieldOf<Store>(fields, key);
  if (!field) return QStringLiteral("такого ключа нет");
  if (field->parse(scratch, text)) return std::nullopt;
  return field->expected();
}
}  // namespace

std::optional<QString> ClientIniTypeFault(const QString& section, const QString& key, const QString& text) {
  if (section.compare(kClientSection, Qt::CaseInsensitive) == 0)
    return TypeFault<TClientParams>(kClientFields, key, text, TClientParams());
  if (section.compare(kUpdaterSection, Qt::CaseInsensitive) == 0)
    return TypeFault<TUpdaterParams>(kUpdaterFields, key, text, TUpdaterParams());
  // Tested before the table lookup, which would otherwise report the list as an unknown key.
  if (key.compare(QStringLiteral("ExchangeINIFiles"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("список файлов INI обмена задаётся только замком, без значения по умолчанию");
  // Section names other than the first two all end up here, so the section should have been
  // checked with IsClientIniKey first.
  return TypeFault<TPelk2ClientParams>(kPelk2Fields, key, text, TPelk2ClientParams());
}

// Writes the given stores in full instead of merging changes: unlocked keys in the file are
// overwritten even if another program changed them meanwhile. Sections and keys outside the tables
// stay in the document.
void SaveClientStores(const QString& folder, const TClientParams& clientParams, const TUpdaterParams& updaterParams,
                      const TPelk2ClientParams& pelk2ClientParams) {
  const QString path = ClientIniPath(folder);
  TIniDocument document = CurrentDocument(path);
  const TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  WriteFields<TClientParams>(document, kClientSection, kClientFields, clientParams, policies);
  WriteFields<TUpdaterParams>(document, kUpdaterSection, kUpdaterFields, updaterParams, policies);
  WriteFields<TPelk2ClientParams>(document, kPelk2Section, kPelk2Fields, pelk2ClientParams, policies);
  const TStringValueList& list = pelk2ClientParams.GetExchangeINIFiles();
  TEntries entries;
  entries.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) entries.emplace_back(list.Names(i), list.ValueFromIndex(i));
  // The whole list is replaced, so names found only in the file disappear, unlike in MergeList.
  if (!policies.For(kExchangeINIFilesPath).locked) document.ReplaceSection(kExchangeINIFilesSection, entries);
  WriteDocument(path, document);
}

void SaveClientStores(const QString& folder, const TClientStores& stores) {
  SaveClientStores(folder, stores.clientParams, stores.updaterParams, stores.pelk2ClientParams);
}

// Saves whatever stores the three accessors return at the moment of the call.
void SaveClientStores(const QString& folder) {
  SaveClientStores(folder, ClientParams(), UpdaterParams(), Pelk2ClientParams());
}
