#include "host/server/EmbeddedServer.h"

#include <QDir>
#include <vector>

#include "host/server/ServerRequests.h"
#include "host/server/Sqlite.h"
#include "platform/sysutils/Exception.h"

namespace {

constexpr int kBusyTimeoutMs = 15000;

// The first two tables are the server's own contract and keep its exact definition.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS SYSPARAM (SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, "
    "PARAM_VALUE TEXT NOT NULL, PRIMARY KEY (SYSUSER_ID, NAME))",
    "CREATE TABLE IF NOT EXISTS REFACCESS (SYSUSER_ID INTEGER NOT NULL, "
    "REF_NAME TEXT NOT NULL COLLATE NOCASE, ACCESS_MODE INTEGER NOT NULL, PRIMARY KEY (SYSUSER_ID, REF_NAME))",
    "CREATE TABLE IF NOT EXISTS USERCERT (ID INTEGER PRIMARY KEY, SYSUSER_ID INTEGER NOT NULL, "
    "SERIALNUMBER TEXT NOT NULL, SUBJECT TEXT NOT NULL, ISSUER TEXT NOT NULL, VALID_TO TEXT NOT NULL, "
    "UNIQUE (SYSUSER_ID, SERIALNUMBER))",
    "CREATE TABLE IF NOT EXISTS MSGSITE (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL, URL TEXT NOT NULL)",
};

}  // namespace

struct EmbeddedServer::Impl : IServerStorage {
  Impl(const QString& path, std::int64_t user) : path(path), db(path, kBusyTimeoutMs), userId(user) {}

  QString path;
  SqliteDatabase db;
  std::int64_t userId;

  void CreateSchema();
  std::vector<UserProperty> LoadProperties(const QStringList& names) override;
  void SaveProperties(const std::vector<UserProperty>& properties) override;
  std::int64_t AccessMode(const QString& refName) override;
  std::vector<QStringList> Records(const RecordList& list) override;
};

void EmbeddedServer::Impl::CreateSchema() {
  db.UseWriteAheadLog();
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  for (const char* statement : kSchema) db.Execute(statement);
  transaction.Commit();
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
      found.push_back({select.Text(0), select.Text(1)});
    }
  }
  snapshot.Commit();
  return found;
}

void EmbeddedServer::Impl::SaveProperties(const std::vector<UserProperty>& entries) {
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  {
    SqliteStatement upsert(db,
                           "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (SYSUSER_ID, NAME) DO UPDATE SET PARAM_VALUE = excluded.PARAM_VALUE");
    for (const UserProperty& entry : entries) {
      upsert.Reset();
      upsert.Bind(1, userId).Bind(2, entry.name).Bind(3, entry.value).Run();
    }
  }
  transaction.Commit();
}

std::int64_t EmbeddedServer::Impl::AccessMode(const QString& refName) {
  SqliteStatement select(db, "SELECT ACCESS_MODE FROM REFACCESS WHERE SYSUSER_ID = ?1 AND REF_NAME = ?2");
  select.Bind(1, userId).Bind(2, refName);
  return select.Step() ? select.Int64(0) : 0;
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

EmbeddedServer::EmbeddedServer(const QString& dataFolder, std::int64_t sessionUserId)
    : impl_(std::make_unique<Impl>(QDir(dataFolder).filePath(QStringLiteral("server.db")), sessionUserId)) {
  impl_->CreateSchema();
}

EmbeddedServer::~EmbeddedServer() = default;

std::int64_t EmbeddedServer::SessionUserId() const { return impl_->userId; }

QString EmbeddedServer::DatabasePath() const { return impl_->path; }

QString EmbeddedServer::ExecXML(const QString& requestText) {
  return AnswerServerRequest(requestText, impl_->userId, *impl_);
}

void EmbeddedServer::SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) {
  SqliteStatement upsert(
      impl_->db,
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
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("adding a certificate"));
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}

std::int64_t EmbeddedServer::AddMessageSite(const MessageSiteRecord& record) {
  SqliteStatement insert(impl_->db, "INSERT INTO MSGSITE (NAME, URL) VALUES (?1, ?2) RETURNING ID");
  insert.Bind(1, record.name).Bind(2, record.url);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("adding a site"));
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}
