#include "host/server/embedded/EmbeddedServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "host/server/ServerProtocol.h"
#include "host/server/ServerRequests.h"
#include "host/server/UserPropertyLimits.h"
#include "host/server/embedded/EmbeddedHistory.h"
#include "host/server/embedded/Sqlite.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

// Opening only reads and never waits for a writer; a save waits this long for another writer to
// finish before it gives up, with the wait cursor shown.
constexpr int kBusyTimeoutMs = 3000;

struct Table {
  const char* name;
  const char* definition;       // what follows the name in CREATE TABLE
  const char* index = nullptr;  // made with the table

  QByteArray Create() const { return QByteArray("CREATE TABLE IF NOT EXISTS ") + name + ' ' + definition; }
  // The statement as the database keeps it once Create has run.
  QByteArray Stored() const { return QByteArray("CREATE TABLE ") + name + ' ' + definition; }
};

// The first two tables are the server's own contract and keep its exact definition.
const Table kSchema[] = {
    {"SYSPARAM",
     "(SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, PARAM_VALUE TEXT NOT NULL, "
     "PRIMARY KEY (SYSUSER_ID, NAME))"},
    {"REFACCESS",
     "(SYSUSER_ID INTEGER NOT NULL, REF_NAME TEXT NOT NULL COLLATE NOCASE, ACCESS_MODE INTEGER NOT NULL, "
     "PRIMARY KEY (SYSUSER_ID, REF_NAME))"},
    {"USERCERT",
     "(ID INTEGER PRIMARY KEY, SYSUSER_ID INTEGER NOT NULL, SERIALNUMBER TEXT NOT NULL, SUBJECT TEXT NOT NULL, "
     "ISSUER TEXT NOT NULL, VALID_TO TEXT NOT NULL, UNIQUE (SYSUSER_ID, SERIALNUMBER))"},
    {"MSGSITE", "(ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL, URL TEXT NOT NULL)"},
    // The latest saves of each user by the identifier they carried, so that a host can tell after a
    // crash whether the save it prepared client.ini for went through.
    {"USERPROP_SAVE",
     "(SEQ INTEGER PRIMARY KEY, SYSUSER_ID INTEGER NOT NULL, SAVE_ID TEXT NOT NULL, UNIQUE (SYSUSER_ID, SAVE_ID))"},
    {kEmbeddedHistoryTables[0].name, kEmbeddedHistoryTables[0].definition, kEmbeddedHistoryTables[0].index},
    {kEmbeddedHistoryTables[1].name, kEmbeddedHistoryTables[1].definition, kEmbeddedHistoryTables[1].index},
    {kEmbeddedHistoryTables[2].name, kEmbeddedHistoryTables[2].definition, kEmbeddedHistoryTables[2].index},
};

// The schema's kind, kept in the file's PRAGMA user_version: 0 for the files of the first release
// (no USERPROP_SAVE), 1 with the record of saves, 2 with the history of changes. A file of a later
// kind is another program's to change.
constexpr int kEmbeddedSchemaVersion = 2;

// The columns each table of kSchema gets, read from a database that the statements just built.
const std::vector<std::vector<SqliteColumn>>& IntendedColumns() {
  static const std::vector<std::vector<SqliteColumn>> columns = [] {
    std::unique_ptr<SqliteDatabase> reference = SqliteDatabase::InMemory();
    std::vector<std::vector<SqliteColumn>> tables;
    for (const Table& table : kSchema) {
      reference->Execute(table.Create().constData());
      tables.push_back(reference->TableColumns(QString::fromLatin1(table.name)).value());
    }
    return tables;
  }();
  return columns;
}

QString Describe(const std::vector<SqliteColumn>& columns) {
  QStringList parts;
  for (const SqliteColumn& column : columns) parts << column.Description();
  return parts.join(QStringLiteral(", "));
}

}  // namespace

struct EmbeddedServer::Impl : IServerStorage {
  Impl(const QString& path, std::int64_t user) : path(path), db(path, kBusyTimeoutMs), userId(user) {}

  QString path;
  SqliteDatabase db;
  std::int64_t userId;

  void PrepareSchema();
  // Raises, the file untouched, when it is another program's database or of a later kind.
  void CheckOwnDatabase(std::int64_t version);
  // Indexes into kSchema of the tables the file lacks; raises at a table of another shape.
  std::vector<std::size_t> MissingTables();
  QByteArray PropertyValue(const SqliteStatement& row, const QString& name) const;
  std::vector<UserProperty> LoadProperties(const QStringList& names) override;
  void SaveProperties(const std::vector<UserProperty>& properties, const SaveOrigin& origin) override;
  void RecordSave(const QString& saveId);
  bool SaveCommitted(const QString& saveId) override;
  std::vector<HistoryRecord> History() override { return EmbeddedHistory(db, userId); }
  std::int64_t MarkNotApplied(const QString& saveId) override {
    return MarkEmbeddedHistoryNotApplied(db, userId, saveId);
  }
  void CheckPropertyCount(const std::vector<UserProperty>& entries);
  // After the save's writes, in its transaction: what the user would hold, in UTF-8 bytes, which
  // it returns.
  std::int64_t CheckPropertyBytes();
  // A save that would write another value into a key the workstation's policy files lock.
  void CheckLockedKeys(const std::vector<UserProperty>& entries);
  std::int64_t AccessMode(const QString& refName) override;
  std::vector<QStringList> Records(const RecordList& list) override;
  // The workstation's files: a server on the user's own machine has no rules but the site's there.
  std::vector<TPolicyRecord> Policies() override { return TSitePolicies::ReadSystemFiles().Records(); }
};

// A file that holds the tables is only read here, so that opening never waits for a writer; tables
// are created only where one is missing, and a file with a table of another shape (or no database
// at all) is refused before anything is added to it.
void EmbeddedServer::Impl::PrepareSchema() {
  bool complete = false;
  {
    SqliteTransaction snapshot(db, SqliteTransaction::Kind::Read);
    const std::int64_t version = db.UserVersion();
    CheckOwnDatabase(version);
    complete = MissingTables().empty() && version == kEmbeddedSchemaVersion;
    snapshot.Commit();
  }
  db.UseWriteAheadLog();
  if (complete) return;
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  // Asked again under the write lock: another process may have created them meanwhile.
  CheckOwnDatabase(db.UserVersion());
  for (std::size_t index : MissingTables()) {
    db.Execute(kSchema[index].Create().constData());
    if (kSchema[index].index) db.Execute(kSchema[index].index);
  }
  db.SetUserVersion(kEmbeddedSchemaVersion);
  transaction.Commit();
}

// An empty file becomes the server's; one that holds tables is the server's only with SYSPARAM
// among them (the tables a site added beside it stay welcome), else it is another program's.
void EmbeddedServer::Impl::CheckOwnDatabase(std::int64_t version) {
  if (version > kEmbeddedSchemaVersion || version < 0) {
    throw EServerError(QStringLiteral("База данных сервера %1 другого вида: в ней версия схемы %2 (PRAGMA "
                                      "user_version), а эта программа знает версии до %3 — файл записан более новой "
                                      "версией программы или другой программой. Файл не изменён. Что сделать: "
                                      "запустите более новую версию программы или укажите другую папку данных.")
                           .arg(path)
                           .arg(version)
                           .arg(kEmbeddedSchemaVersion));
  }
  QStringList tables;
  bool hasSysParam = false;
  {
    SqliteStatement select(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' ORDER BY name");
    while (select.Step()) {
      const QString name = select.Utf8Text(0).value_or(QStringLiteral("?"));
      hasSysParam = hasSysParam || name.compare(QLatin1String("SYSPARAM"), Qt::CaseInsensitive) == 0;
      tables << name;
    }
  }
  if (tables.isEmpty() || hasSysParam) return;
  throw EServerError(QStringLiteral("Файл %1 — база данных другой программы: в ней %2 %3, а таблицы параметров "
                                    "пользователей SYSPARAM нет. Файл не изменён. Что сделать: укажите другую папку "
                                    "данных (--data-dir) или уберите этот файл из папки данных.")
                         .arg(path, tables.size() == 1 ? QStringLiteral("таблица") : QStringLiteral("таблицы"),
                              QuotedInput(tables.join(QStringLiteral(", ")))));
}

std::vector<std::size_t> EmbeddedServer::Impl::MissingTables() {
  // A table this server created keeps its statement word for word (SQLite drops only "IF NOT
  // EXISTS"), so such a table needs no closer look; only one that says anything else has its columns
  // read and compared, which costs more than the rest of opening the file.
  QStringList asCreated;
  {
    SqliteStatement tables(db, "SELECT sql FROM sqlite_master WHERE type = 'table'");
    while (tables.Step()) asCreated << tables.Text(0);
  }
  std::vector<std::size_t> missing;
  for (std::size_t index = 0; index < std::size(kSchema); ++index) {
    const QString name = QString::fromLatin1(kSchema[index].name);
    if (asCreated.contains(QString::fromLatin1(kSchema[index].Stored()))) continue;
    const std::optional<std::vector<SqliteColumn>> found = db.TableColumns(name);
    if (!found) {
      missing.push_back(index);
    } else if (found->empty()) {
      throw EServerError(
          QStringLiteral("В базе данных сервера %1 есть %2, но это не таблица. Файл не изменён. Что сделать: "
                         "переименуйте этот объект базы данных или укажите другую папку данных.")
              .arg(path, name));
    } else if (*found != IntendedColumns()[index]) {
      throw EServerError(QStringLiteral("В базе данных сервера %1 таблица %2 не подходит серверу: её столбцы %3, "
                                        "а нужны %4. Файл не изменён. Что сделать: приведите таблицу к нужному виду "
                                        "или укажите другую папку данных.")
                             .arg(path, name, QuotedInput(Describe(*found)), Describe(IntendedColumns()[index])));
    }
  }
  return missing;
}

// A value goes to the dialog exactly as stored or not at all: one that could only be shown changed
// would be written back changed by an untouched OK.
QByteArray EmbeddedServer::Impl::PropertyValue(const SqliteStatement& row, const QString& name) const {
  const QString whose = QStringLiteral("Значение параметра %1 пользователя %2").arg(QuotedInput(name)).arg(userId);
  std::optional<QByteArray> value = row.Utf8Bytes(1);
  if (!value) {
    throw EServerError(whose +
                       QStringLiteral(" записано не в кодировке UTF-8 и не может быть показано без "
                                      "искажений. Что сделать: исправьте это значение в базе данных сервера %1.")
                           .arg(path));
  }
  return *std::move(value);
}

void EmbeddedServer::Impl::CheckLockedKeys(const std::vector<UserProperty>& entries) {
  const TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  if (policies.Empty()) return;
  SqliteStatement select(db, "SELECT PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2");
  for (const UserProperty& entry : entries) {
    const TPolicyRule rule = policies.For(entry.name);
    if (!rule.locked) continue;
    select.Reset();
    select.Bind(1, userId).Bind(2, entry.name);
    const bool hasRow = select.Step();
    const std::optional<QByteArray> held = hasRow ? select.Utf8Bytes(0) : std::nullopt;
    // As SaveProperties merges: whether this entry writes, and whether what it writes differs.
    const bool writes =
        entry.changed || (!entry.loadedValue && !hasRow) || (entry.loadedValue && hasRow && held == entry.loadedValue);
    if (writes && held != entry.value) throw EServerError(LockedKeySaveMessage(entry.name, rule.reason));
  }
}

std::vector<UserProperty> EmbeddedServer::Impl::LoadProperties(const QStringList& names) {
  std::vector<UserProperty> found;
  SqliteTransaction snapshot(db, SqliteTransaction::Kind::Read);
  {
    SqliteStatement select(db, "SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2");
    for (const QString& name : names) {
      select.Reset();
      select.Bind(1, userId).Bind(2, name);
      if (!select.Step()) continue;
      const QString stored = select.Text(0);
      found.push_back({.name = stored, .value = PropertyValue(select, stored)});
    }
  }
  snapshot.Commit();
  return found;
}

void EmbeddedServer::Impl::SaveProperties(const std::vector<UserProperty>& entries, const SaveOrigin& origin) {
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  // Read in the save's own transaction, so that a mode set while the dialog was open holds.
  if (const std::int64_t mode = AccessMode(QStringLiteral("USERPROP")); !MaySaveUserProperties(mode)) {
    throw EServerError(RefusedSaveMessage(userId, mode));
  }
  CheckPropertyCount(entries);
  CheckLockedKeys(entries);
  const HistoryRetention retention = EmbeddedHistoryRetention(db);
  {
    std::optional<TEmbeddedHistoryWriter> history;
    if (retention.Keeps()) history.emplace(db, userId, origin);
    // Each key is looked up once and then written by its row: what another session of the user
    // saved since this one opened is kept, as an untouched value replaces only the one it was loaded
    // as and fills only a key that still has no row; the history takes what each write changed.
    SqliteStatement& find =
        db.Prepared("SELECT rowid, NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2");
    SqliteStatement& update = db.Prepared("UPDATE SYSPARAM SET PARAM_VALUE = ?2 WHERE rowid = ?1");
    SqliteStatement& insert = db.Prepared("INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES (?1, ?2, ?3)");
    for (const UserProperty& entry : entries) {
      if (!entry.changed && entry.loadedValue == entry.value) continue;  // it would write what it finds
      find.Reset();
      find.Bind(1, userId).Bind(2, entry.name);
      if (!find.Step()) {
        find.Reset();
        // A value the user never touched that fills a key without a row changes nothing he sees.
        if (!entry.changed && entry.loadedValue) continue;
        insert.Reset();
        insert.Bind(1, userId).Bind(2, entry.name).BindUtf8(3, entry.value).Run();
        if (history && entry.changed) history->Add(entry.name, std::nullopt, entry.value);
        continue;
      }
      const std::int64_t row = find.Int64(0);
      const std::optional<QByteArray> held = find.Utf8Bytes(2);
      const bool wanted = entry.changed || (entry.loadedValue && held == entry.loadedValue);
      if (!wanted || held == entry.value) {
        find.Reset();
        continue;
      }
      if (history) history->Add(find.Text(1), held ? std::optional<QByteArrayView>(*held) : std::nullopt, entry.value);
      find.Reset();
      update.Reset();
      update.Bind(1, row).BindUtf8(2, entry.value).Run();
    }
    update.Reset();
    insert.Reset();
    const std::int64_t propertyBytes = CheckPropertyBytes();
    if (history) history->Finish(retention, propertyBytes);
  }
  if (!origin.saveId.isEmpty()) RecordSave(origin.saveId);
  transaction.Commit();
}

void EmbeddedServer::Impl::RecordSave(const QString& saveId) {
  SqliteStatement insert(db,
                         "INSERT INTO USERPROP_SAVE (SYSUSER_ID, SAVE_ID) VALUES (?1, ?2) "
                         "ON CONFLICT (SYSUSER_ID, SAVE_ID) DO NOTHING");
  insert.Bind(1, userId).Bind(2, saveId).Run();
  SqliteStatement prune(db,
                        "DELETE FROM USERPROP_SAVE WHERE SYSUSER_ID = ?1 AND SEQ <= (SELECT SEQ FROM USERPROP_SAVE "
                        "WHERE SYSUSER_ID = ?1 ORDER BY SEQ DESC LIMIT 1 OFFSET ?2)");
  prune.Bind(1, userId).Bind(2, std::int64_t{ServerProtocol::kKeptSaveRecords}).Run();
}

bool EmbeddedServer::Impl::SaveCommitted(const QString& saveId) {
  SqliteStatement select(db, "SELECT 1 FROM USERPROP_SAVE WHERE SYSUSER_ID = ?1 AND SAVE_ID = ?2");
  select.Bind(1, userId).Bind(2, saveId);
  return select.Step();
}

// Only a save that could reach the limit looks at its keys one by one; it counts those it would add.
void EmbeddedServer::Impl::CheckPropertyCount(const std::vector<UserProperty>& entries) {
  SqliteStatement count(db, "SELECT count(*) FROM SYSPARAM WHERE SYSUSER_ID = ?1");
  count.Bind(1, userId);
  count.Step();
  std::int64_t stored = count.Int64(0);
  if (stored + static_cast<std::int64_t>(entries.size()) <= kMaxUserPropertiesPerUser) return;
  SqliteStatement held(db, "SELECT 1 FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2");
  QSet<QString> added;  // as SQLite folds them, ASCII letters only
  for (const UserProperty& entry : entries) {
    // An unchanged key the session loaded is only ever updated.
    if (!entry.changed && entry.loadedValue) continue;
    held.Reset();
    held.Bind(1, userId).Bind(2, entry.name);
    if (held.Step()) continue;
    QString folded = entry.name;
    for (QChar& c : folded) {
      if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    }
    if (added.contains(folded)) continue;
    added.insert(folded);
    if (++stored > kMaxUserPropertiesPerUser) throw EServerError(TooManyUserPropertiesMessage(entry.name, userId));
  }
}

std::int64_t EmbeddedServer::Impl::CheckPropertyBytes() {
  SqliteStatement sum(db,
                      "SELECT coalesce(sum(length(CAST(NAME AS BLOB)) + length(CAST(PARAM_VALUE AS BLOB))), 0) "
                      "FROM SYSPARAM WHERE SYSUSER_ID = ?1");
  sum.Bind(1, userId);
  sum.Step();
  const std::int64_t bytes = sum.Int64(0);
  if (bytes > kMaxUserPropertyBytesPerUser) throw EServerError(TooManyUserPropertyBytesMessage(userId, bytes));
  return bytes;
}

std::int64_t EmbeddedServer::Impl::AccessMode(const QString& refName) {
  SqliteStatement select(db, "SELECT ACCESS_MODE FROM REFACCESS WHERE SYSUSER_ID = ?1 AND REF_NAME = ?2");
  select.Bind(1, userId).Bind(2, refName);
  std::int64_t mode = 0;
  // A stored mode that is not a whole number of the type's range grants nothing: read as a number
  // it would come out 0, full editing rights.
  if (select.Step()) {
    mode = select.Int64(0);
    if (!select.IsInteger(0) || mode < 0 || mode > std::numeric_limits<TRefAccessMode>::max()) {
      throw EServerError(QStringLiteral("Режим доступа пользователя %1 к справочнику %2 записан как %3, а это не целое "
                                        "число от 0 до 255; доступ не дан. Что сделать: администратору — исправить "
                                        "режим доступа в базе данных сервера.")
                             .arg(userId)
                             .arg(QuotedInput(refName), QuotedInput(select.Utf8Text(0).value_or(
                                                            QStringLiteral("байты не в кодировке UTF-8")))));
    }
  }
  return mode;
}

std::vector<QStringList> EmbeddedServer::Impl::Records(const RecordList& list) {
  const bool userCerts = list.kind == RecordList::Kind::UserCerts;
  SqliteStatement select(
      db, userCerts
              ? "SELECT ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO FROM USERCERT WHERE SYSUSER_ID = ?1 ORDER BY ID"
              : "SELECT ID, NAME, URL FROM MSGSITE ORDER BY ID");
  if (userCerts) select.Bind(1, userId);
  std::vector<QStringList> records;
  while (select.Step()) {
    QStringList record;
    for (int column = 0; column < static_cast<int>(list.fields.size()); ++column) record << select.Text(column);
    records.push_back(record);
  }
  return records;
}

namespace {

// The files SQLite adds beside a database in write-ahead mode. An opening that fails (a full disk
// among the causes) takes away those it added, so that a failed start leaves the folder as it found
// it; a log that holds anything is left to SQLite, since another program may be using it.
class TWalFiles {
public:
  explicit TWalFiles(const QString& database)
      : wal_(database + QStringLiteral("-wal")),
        shm_(database + QStringLiteral("-shm")),
        hadWal_(QFileInfo::exists(wal_)),
        hadShm_(QFileInfo::exists(shm_)) {}

  // After the failed opening's connection is closed.
  void RemoveAdded() const {
    if (!hadWal_ && QFileInfo::exists(wal_) && QFileInfo(wal_).size() == 0) QFile::remove(wal_);
    if (!hadShm_ && !QFileInfo::exists(wal_)) QFile::remove(shm_);
  }

private:
  QString wal_, shm_;
  bool hadWal_, hadShm_;
};

}  // namespace

EmbeddedServer::EmbeddedServer(const QString& dataFolder, std::int64_t sessionUserId) {
  const QString path = QDir(dataFolder).filePath(QStringLiteral("server.db"));
  const TWalFiles walFiles(path);
  try {
    impl_ = std::make_unique<Impl>(path, sessionUserId);
    impl_->PrepareSchema();
  } catch (...) {
    impl_.reset();
    walFiles.RemoveAdded();
    throw;
  }
}

EmbeddedServer::~EmbeddedServer() = default;

std::int64_t EmbeddedServer::SessionUserId() const { return impl_->userId; }

QString EmbeddedServer::DatabasePath() const { return impl_->path; }

QByteArray EmbeddedServer::ExecXMLUtf8(QByteArray request) {
  return AnswerServerRequest(std::move(request), impl_->userId, *impl_);
}

void EmbeddedServer::SetHistoryRetention(const HistoryRetention& retention) {
  SetEmbeddedHistoryRetention(impl_->db, retention);
}

std::vector<HistoryRecord> EmbeddedServer::HistoryOf(std::int64_t userId) { return EmbeddedHistory(impl_->db, userId); }

void EmbeddedServer::SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) {
  SqliteStatement upsert(impl_->db,
                         "INSERT INTO REFACCESS (SYSUSER_ID, REF_NAME, ACCESS_MODE) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (SYSUSER_ID, REF_NAME) DO UPDATE SET ACCESS_MODE = excluded.ACCESS_MODE");
  upsert.Bind(1, userId).Bind(2, refName).Bind(3, std::int64_t{mode}).Run();
}

std::int64_t EmbeddedServer::AddUserCert(std::int64_t userId, const UserCertRecord& record) {
  SqliteStatement insert(impl_->db,
                         "INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING ID");
  insert.Bind(1, userId).Bind(2, record.serialNumber).Bind(3, record.subject).Bind(4, record.issuer);
  insert.Bind(5, record.validTo);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("добавление сертификата"));
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}

std::int64_t EmbeddedServer::AddMessageSite(const MessageSiteRecord& record) {
  SqliteStatement insert(impl_->db, "INSERT INTO MSGSITE (NAME, URL) VALUES (?1, ?2) RETURNING ID");
  insert.Bind(1, record.name).Bind(2, record.url);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("добавление сайта"));
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}
