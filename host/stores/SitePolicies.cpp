/*
 * Turns a site's policy.ini files into a flat list of records and answers, for one key's path,
 * which value and lock apply. ReadFile parses a file, refuses unknown sections, then appends
 * defaults and locks as separate records; LayOver appends one list to another, and For joins a
 * key's records when asked. Precedence rests on order alone: a later record outweighs an earlier
 * one, so layers must be laid from weakest to strongest. A broken rule raises EStoreError and ends
 * the whole read, so no partly read policy comes back.
 */
#include "host/stores/SitePolicies.h"

#include <QDir>

#include "host/stores/ClientIni.h"
#include "host/stores/IniDocument.h"
#include "host/stores/StoreError.h"
#include "host/stores/StoreKey.h"
#include "host/stores/StoreMessages.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

const QString kUserProperties = QStringLiteral("UserProperties");
const QString kLocked = QStringLiteral("Locked");
// StoreNamed and ReadDefaults both walk this list, so a store left out of it has its section
// refused by CheckSections and its locks refused by LockedPath.
const TStoreId kStores[] = {TStoreId::ClientParams, TStoreId::UpdaterParams, TStoreId::Pelk2ClientParams};

// A site's file is the administrator's: the advice speaks to him, not to the user who met it.
QString AdministratorAdvice() {
  return QStringLiteral(
      "администратору — исправить эту строку файла политик (справка: man userprop-admin); "
      "до тех пор окно параметров не открывается, чтобы не показать значения наугад");
}

// Callers rely on this not returning: LockedPath dereferences its store right after the check that
// calls Fail.
[[noreturn]] void Fail(const QString& path, int line, const QString& what) {
  throw EStoreError(FileLineFault(path, line, what, AdministratorAdvice()));
}

QString Where(const QString& path, int line) { return QStringLiteral("файл %1, строка %2").arg(path).arg(line); }

std::optional<TStoreId> StoreNamed(const QString& name) {
  for (const TStoreId store : kStores)
    if (StoreName(store).compare(name, Qt::CaseInsensitive) == 0) return store;
  return std::nullopt;
}

// "ClientParams/DocumentLog" for a client parameter, the name itself for a user property: the key's
// path as the bindings spell it, the store's name as the store spells it.
QString ClientParamPath(TStoreId store, const QString& key) { return StoreName(store) + u'/' + key; }

// A property's name that reads as a client parameter's path would set that parameter.
void CheckPropertyName(const QString& name, int line, const QString& path) {
  // Only the part before the first slash counts: ClientParams/DocumentLog is refused, while a/b
  // passes because a names no store. A slash at position 0 leaves no store name to look up.
  const qsizetype slash = name.indexOf(u'/');
  if (slash > 0 && StoreNamed(name.left(slash)))
    Fail(path, line,
         QStringLiteral("свойство %1 называется как параметр клиента; параметры клиента задаются в разделе [%2]")
             .arg(QuotedInput(name), StoreName(*StoreNamed(name.left(slash)))));
}

void ReadDefaults(const TIniDocument& document, const QString& path, std::vector<TPolicyRecord>& records) {
  for (const TStoreId store : kStores)
    for (const auto& [key, value] : document.Entries(StoreName(store))) {
      if (!IsClientIniKey(StoreName(store), key))
        Fail(path, value.line,
             QStringLiteral("в разделе [%1] нет ключа %2: параметры клиента называются, как в client.ini")
                 .arg(StoreName(store), QuotedInput(key)));
      if (const std::optional<QString> expected = ClientIniTypeFault(StoreName(store), key, value.text))
        Fail(path, value.line,
             QStringLiteral("ключ %1: значение %2 не подходит, %3").arg(key, QuotedInput(value.text), *expected));
      records.push_back({ClientParamPath(store, key), value.text, false, {}, Where(path, value.line)});
    }
  for (const auto& [key, value] : document.Entries(kUserProperties)) {
    // For takes a value only from a record whose name equals the path, so a default given to a
    // group would reach no key.
    if (key.endsWith(u'*'))
      Fail(path, value.line,
           QStringLiteral("ключ %1: значение по умолчанию задаётся одному свойству, группа со «*» бывает только "
                          "в разделе [Locked]")
               .arg(QuotedInput(key)));
    CheckPropertyName(key, value.line, path);
    records.push_back({key, value.text, false, {}, Where(path, value.line)});
  }
}

// "ClientParams/DocumentLog", "ClientParams/*", "UserProperties/Exchange.*" as the path of a key
// or group.
QString LockedPath(const QString& key, int line, const QString& path) {
  // The split is at the first slash, so UserProperties/a/b locks the property a/b. Without a slash
  // both parts stay empty and the key is refused below, as is one that ends at its slash.
  const qsizetype slash = key.indexOf(u'/');
  const QString section = slash < 0 ? QString() : key.left(slash);
  const QString name = slash < 0 ? QString() : key.mid(slash + 1);
  if (name.isEmpty())
    Fail(path, line,
         QStringLiteral("ключ %1 раздела [Locked] не называет значение: нужно Раздел/Ключ, например "
                        "ClientParams/DocumentLog или UserProperties/Exchange.*")
             .arg(QuotedInput(key)));
  if (section.compare(kUserProperties, Qt::CaseInsensitive) == 0) {
    CheckPropertyName(name, line, path);
    return name;
  }
  const std::optional<TStoreId> store = StoreNamed(section);
  if (!store)
    Fail(path, line,
         QStringLiteral("ключ %1 раздела [Locked]: раздела %2 нет, допустимы ClientParams, UpdaterParams, "
                        "Pelk2ClientParams и UserProperties")
             .arg(QuotedInput(key), QuotedInput(section)));
  // A group is let through without looking for keys it would cover; a single key must exist in its
  // store.
  if (!name.endsWith(u'*') && !IsClientIniKey(StoreName(*store), name))
    Fail(path, line,
         QStringLiteral("ключ %1 раздела [Locked]: в разделе %2 нет ключа %3")
             .arg(QuotedInput(key), StoreName(*store), QuotedInput(name)));
  return ClientParamPath(*store, name);
}

void ReadLocks(const TIniDocument& document, const QString& path, std::vector<TPolicyRecord>& records) {
  for (const auto& [key, value] : document.Entries(kLocked)) {
    const QString name = LockedPath(key, value.line, path);
    // Trimming serves the test alone: a quoted reason made of blanks is refused, but an accepted
    // one is stored with its blanks.
    if (value.text.trimmed().isEmpty())
      Fail(path, value.line,
           QStringLiteral("ключ %1 раздела [Locked]: не указана причина, а её видит пользователь у закрытого "
                          "поля; нужно %1=причина")
               .arg(key));
    records.push_back({name, std::nullopt, true, value.text, Where(path, value.line)});
  }
}

// Needed because Entries gives an empty list for an absent section: without this check a misspelt
// [Lockd] would be skipped silently and its keys left unlocked.
void CheckSections(const TIniDocument& document, const QString& path) {
  for (const auto& [section, line] : document.Sections()) {
    bool known = section.compare(kUserProperties, Qt::CaseInsensitive) == 0 ||
                 section.compare(kLocked, Qt::CaseInsensitive) == 0 || StoreNamed(section).has_value();
    if (!known)
      Fail(path, line,
           QStringLiteral("раздела %1 нет; допустимы ClientParams, UpdaterParams, Pelk2ClientParams, UserProperties "
                          "и Locked")
               .arg(QuotedInput(section)));
  }
}

}  // namespace

bool PolicyNameMatches(const QString& name, const QString& path) {
  if (name.endsWith(u'*')) return path.startsWith(QStringView(name).chopped(1), Qt::CaseInsensitive);
  return name.compare(path, Qt::CaseInsensitive) == 0;
}

QStringList TSitePolicies::ConfigFolders() {
  QStringList folders;
  for (const QString& folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder)) folders << folder;
  // Reached also when the variable is set but holds only empty or relative entries.
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  return folders;
}

QString TSitePolicies::FileIn(const QString& folder) { return folder + QStringLiteral("/userprop/policy.ini"); }

TSitePolicies TSitePolicies::ReadFile(const QString& path) {
  std::optional<QByteArray> bytes;
  try {
    bytes = ReadSettingsFileIfExists(path);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  TSitePolicies policies;
  if (!bytes) return policies;
  if (!QByteArrayView(*bytes).isValidUtf8())
    throw EStoreError(FileFault(path, QStringLiteral("текст не в кодировке UTF-8"), AdministratorAdvice()));
  const TIniDocument document = TIniDocument::Parse(std::move(*bytes), path);
  CheckSections(document, path);
  ReadDefaults(document, path, policies.records_);
  ReadLocks(document, path, policies.records_);
  return policies;
}

TSitePolicies TSitePolicies::ReadSystemFiles() {
  // The later a record, the more it weighs (For): the earliest folder is read last.
  TSitePolicies policies;
  const QStringList folders = ConfigFolders();
  // With XDG_CONFIG_DIRS=/a:/b, /b is read first and /a laid over it, so /a decides a key that
  // both set, while a lock found in /b alone still holds.
  for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder)
    policies.LayOver(ReadFile(FileIn(*folder)));
  return policies;
}

TSitePolicies TSitePolicies::FromRecords(std::vector<TPolicyRecord> records) {
  TSitePolicies policies;
  policies.records_ = std::move(records);
  return policies;
}

void TSitePolicies::LayOver(const TSitePolicies& other) {
  records_.insert(records_.end(), other.records_.cbegin(), other.records_.cend());
}

// One pass over the records, weakest first. Value and lock are gathered apart, so a default from
// one record and a lock from another combine into a mandatory value; a lock with no default leaves
// rule.value empty.
TPolicyRule TSitePolicies::For(const QString& path) const {
  TPolicyRule rule;
  const TPolicyRecord* ownLock = nullptr;
  const TPolicyRecord* groupLock = nullptr;
  for (const TPolicyRecord& record : records_) {
    if (record.name.compare(path, Qt::CaseInsensitive) == 0) {
      if (record.value) {
        rule.value = record.value;
        rule.valueSource = record.source;
      }
      // A later record without a lock does not clear this pointer, which is how a lock from any
      // layer holds.
      if (record.locked) ownLock = &record;
    } else if (record.locked && record.name.endsWith(u'*') && PolicyNameMatches(record.name, path)) {
      // Among matching groups the last one laid wins, not the longest prefix: Exchange.* followed
      // by Ex* shows the reason of Ex*.
      groupLock = &record;
    }
  }
  // The key's own lock before a group's, so that its own reason is the one shown.
  if (const TPolicyRecord* lock = ownLock ? ownLock : groupLock) {
    rule.locked = true;
    rule.reason = lock->reason;
    rule.lockSource = lock->source;
  }
  return rule;
}
