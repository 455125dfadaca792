/*
 * Gives the server tests one set of operations over two real databases, SQLite in a temporary
 * folder and PostgreSQL in a database created for the site. Tests open channels as ordinary users
 * and turn to the site for what lies outside a user's requests, such as access modes, retention or
 * raw stored bytes. The embedded site does this through a server object it keeps, or on the
 * database file itself, while the PostgreSQL site opens an owner connection for each operation.
 * ServerKinds hands the factories of both to parameterised tests.
 */
#include "tests/host/server/ServerSites.h"

#include <sqlite3.h>

#include <QDir>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "host/server/embedded/EmbeddedServer.h"
#include "host/stores/IniDocument.h"
#include "host/stores/SitePolicies.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/host/server/ServerTestSupport.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/PostgresCluster.h"

namespace {

class EmbeddedSite : public TestServerSite {
public:
  std::unique_ptr<IServerChannel> Open(std::int64_t userId) override {
    // The channel works on the same folder as admin_ and belongs to the caller, who must let go of
    // it before the site, since the site removes the folder.
    return std::make_unique<EmbeddedServer>(folder_.path(), userId);
  }
  void SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) override {
    admin_.SetAccessMode(userId, refName, mode);
  }
  std::int64_t AddUserCert(std::int64_t userId, const UserCertRecord& record) override {
    return admin_.AddUserCert(userId, record);
  }
  std::int64_t AddMessageSite(const MessageSiteRecord& record) override { return admin_.AddMessageSite(record); }
  void SetHistoryRetention(const HistoryRetention& retention) override { admin_.SetHistoryRetention(retention); }
  void AgeHistory(std::int64_t userId, int days) override {
    sqlite3* db = nullptr;
    // A fatal assertion leaves only this function, and the test goes on after it.
    ASSERT_EQ(sqlite3_open(admin_.DatabasePath().toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QStringLiteral(
                               "UPDATE SYSPARAM_HISTORY SET CHANGED_AT = strftime('%%Y-%%m-%%dT%%H:%%M:%%fZ', "
                               "CHANGED_AT, '-%1 days') WHERE SYSUSER_ID = %2")
                               .arg(days)
                               .arg(userId)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  int StoredProperties() override {
    sqlite3* db = nullptr;
    // Stays -1 if the open or the query fails, which no real count can be.
    int count = -1;
    // Read-only, so a missing database is an error here and not a new empty file.
    if (sqlite3_open_v2(admin_.DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_exec(
          db, "SELECT count(*) FROM SYSPARAM",
          [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            // Any other result would make sqlite3_exec stop with an error.
            return 0;
          },
          &count, nullptr);
    }
    // Also runs after a failed open, because SQLite usually hands out a handle even then; closing
    // a null one does nothing.
    sqlite3_close(db);
    return count;
  }
  // The leading "::" in the body is needed: without it the name would find this member and not the
  // free function.
  bool StoreRawValue(std::int64_t userId, const QString& name, const QByteArray& bytes) override {
    ::StoreRawValue(admin_.DatabasePath(), userId, name, bytes);
    return true;  // SQLite keeps text bytes without judging them
  }
  QByteArray StoredBytes(std::int64_t userId, const QString& name) override {
    return ::StoredBytes(admin_.DatabasePath(), userId, name);
  }
  bool StoreRawAccessMode(std::int64_t userId, const QString& refName, const char* stored) override {
    // The stored text goes in unquoted as an SQL literal, so the caller chooses its type: 5 is a
    // number, while 'five' must bring its own quotes.
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO REFACCESS VALUES (%1, '%2', %3)")
                            .arg(userId)
                            .arg(refName, QString::fromUtf8(stored));
    ::Execute(admin_.DatabasePath(), sql.toUtf8().constData());
    return true;
  }
  void Lock(const QString& name, const QString& reason) override {
    // The document is kept between calls, so a second lock rewrites the file with the first one
    // still in it.
    policy_.Set(QStringLiteral("Locked"), QStringLiteral("UserProperties/") + name, reason);
    QDir().mkpath(config_.filePath(QStringLiteral("userprop")));
    WriteBytes(TSitePolicies::FileIn(config_.path()), policy_.ToUtf8());
    // Set only after the file is written, and only for sites that lock something; until then the
    // site does not touch the search path.
    xdg_.Set("XDG_CONFIG_DIRS", config_.path().toUtf8());
  }
  bool FoldsEveryAlphabet() const override { return false; }
  bool TypesEveryColumn() const override { return false; }

private:
  QTemporaryDir config_;
  TIniDocument policy_;
  ScopedEnvironment xdg_;
  QTemporaryDir folder_;
  // Declared after folder_ because it is built from its path, and so destroyed first, before the
  // folder is removed. It is opened as user 0, apart from the users 7 and 8 of the tests.
  EmbeddedServer admin_{folder_.path(), 0};
};

// The one place that forms a login: the cluster role, the SYSUSER row and the connection string
// must all agree on it, "user7" for 7.
QString Login(std::int64_t userId) { return QStringLiteral("user%1").arg(userId); }

}  // namespace

std::unique_ptr<TestServerSite> MakeEmbeddedSite() { return std::make_unique<EmbeddedSite>(); }

std::unique_ptr<TestServerSite> MakePostgresSite() { return std::make_unique<PostgresSite>(); }

const std::vector<ServerKind>& ServerKinds() {
  // Built on the first call, so it does not depend on the order in which files initialise their
  // globals, and the returned reference stays valid.
  static const std::vector<ServerKind> kinds{{"Embedded", MakeEmbeddedSite}, {"Postgres", MakePostgresSite}};
  return kinds;
}

// The schema goes in first because the users are rows in its tables. Only 7 and 8 are set up, so a
// test that needs another user must add him here.
PostgresSite::PostgresSite() : database_(PostgresCluster::Shared().CreateDatabase()) {
  PostgresConnection owner(OwnerConninfo());
  InstallPostgresSchema(owner);
  for (std::int64_t user : {7, 8}) {
    // PostgreSQL roles belong to the whole cluster, not to one database, so an earlier site may
    // have made this login already.
    PostgresCluster::Shared().EnsureUserLogin(Login(user));
    owner.Exec("INSERT INTO SYSUSER (SYSUSER_ID, LOGIN) VALUES ($1, $2)", {QString::number(user), Login(user)});
  }
}

QString PostgresSite::UserConninfo(std::int64_t userId) const {
  return PostgresCluster::Shared().Conninfo(database_, Login(userId));
}

void PostgresSite::Lock(const QString& name, const QString& reason) {
  PostgresConnection owner(OwnerConninfo());
  // The rule is kept in the site's own database, where the embedded site writes a policy file.
  owner.Exec("SELECT userprop_policy_set($1, NULL, true, $2)", {name, reason});
}

// The owner's role has the same name as the database, hence the same argument twice.
QString PostgresSite::OwnerConninfo() const { return PostgresCluster::Shared().Conninfo(database_, database_); }

std::unique_ptr<IServerChannel> PostgresSite::Open(std::int64_t userId) {
  // No user id is passed on: the login in the connection string is all that tells the server who
  // is asking.
  return std::make_unique<PostgresServer>(UserConninfo(userId));
}

void PostgresSite::SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) {
  PostgresConnection owner(OwnerConninfo());
  // The conflict target must repeat the expression of the unique index, fold included, or
  // PostgreSQL rejects the statement. A second call for the same user and name then replaces the
  // mode.
  owner.Exec(
      "INSERT INTO REFACCESS (SYSUSER_ID, REF_NAME, ACCESS_MODE) VALUES ($1, $2, $3) "
      "ON CONFLICT (SYSUSER_ID, " USERPROP_PG_FOLD("REF_NAME") ") DO UPDATE SET ACCESS_MODE = EXCLUDED.ACCESS_MODE",
      {QString::number(userId), refName, QString::number(mode)});
}

std::int64_t PostgresSite::AddUserCert(std::int64_t userId, const UserCertRecord& record) {
  PostgresConnection owner(OwnerConninfo());
  // RETURNING answers the insert with one row of one column, the new id.
  return owner
      .Exec(
          "INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) VALUES ($1, $2, $3, $4, $5) "
          "RETURNING ID",
          {QString::number(userId), record.serialNumber, record.subject, record.issuer, record.validTo})
      .at(0)
      .at(0)
      .toLongLong();
}

std::int64_t PostgresSite::AddMessageSite(const MessageSiteRecord& record) {
  PostgresConnection owner(OwnerConninfo());
  return owner.Exec("INSERT INTO MSGSITE (NAME, URL) VALUES ($1, $2) RETURNING ID", {record.name, record.url})
      .at(0)
      .at(0)
      .toLongLong();
}

void PostgresSite::SetHistoryRetention(const HistoryRetention& retention) {
  PostgresConnection owner(OwnerConninfo());
  // Emptying the table first leaves a single row however often the retention is set.
  owner.Exec("DELETE FROM HISTORY_RETENTION");
  owner.Exec("INSERT INTO HISTORY_RETENTION (KEEP_DAYS, KEEP_RECORDS) VALUES ($1::integer, $2::integer)",
             {QString::number(retention.keepDays), QString::number(retention.keepRecords)});
}

void PostgresSite::AgeHistory(std::int64_t userId, int days) {
  PostgresConnection owner(OwnerConninfo());
  // Parameters are numbered, not taken in order of appearance: $2 is the days and $1 the user.
  // Moving each time by the same interval keeps the records in their order.
  owner.Exec(
      "UPDATE SYSPARAM_HISTORY SET CHANGED_AT = CHANGED_AT - make_interval(days => $2::integer) "
      "WHERE SYSUSER_ID = $1::bigint",
      {QString::number(userId), QString::number(days)});
}

int PostgresSite::StoredProperties() {
  PostgresConnection owner(OwnerConninfo());
  // Counts the rows of all users, not of one.
  return owner.Exec("SELECT count(*) FROM SYSPARAM").at(0).at(0).toInt();
}

bool PostgresSite::StoreRawValue(std::int64_t userId, const QString& name, const QByteArray& bytes) {
  PostgresConnection owner(OwnerConninfo());
  // Only the statement is inside the try, so a failed connection still raises and is not mistaken
  // for a refused value.
  try {
    owner.ExecUtf8(
        "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES ($1, $2, $3) "
        "ON CONFLICT (SYSUSER_ID, " USERPROP_PG_FOLD("NAME") ") DO UPDATE SET PARAM_VALUE = EXCLUDED.PARAM_VALUE",
        {QByteArray::number(userId), name.toUtf8(), bytes});
  } catch (const EPostgresError&) {
    // PostgreSQL checks that text is valid in its encoding, so bytes such as a lone 0xFF are
    // refused; false tells the test that this server cannot hold them.
    return false;
  }
  return true;
}

QByteArray PostgresSite::StoredBytes(std::int64_t userId, const QString& name) {
  PostgresConnection owner(OwnerConninfo());
  // The name is compared exactly, without the fold used on insert, so it must be spelled as
  // stored. A missing row gives an empty array, just as an empty value does.
  const PostgresUtf8Rows rows = owner.ExecUtf8("SELECT PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = $1 AND NAME = $2",
                                               {QByteArray::number(userId), name.toUtf8()});
  return rows.empty() ? QByteArray() : rows.at(0).at(0);
}

bool PostgresSite::StoreRawAccessMode(std::int64_t userId, const QString& refName, const char* stored) {
  PostgresConnection owner(OwnerConninfo());
  // The stored text becomes part of the SQL because it must act as a literal of its own type,
  // which a parameter would hide; user and name remain parameters.
  const QByteArray sql =
      QByteArray("INSERT INTO REFACCESS (SYSUSER_ID, REF_NAME, ACCESS_MODE) VALUES ($1, $2, ") + stored +
      ") ON CONFLICT (SYSUSER_ID, " USERPROP_PG_FOLD("REF_NAME") ") DO UPDATE SET ACCESS_MODE = EXCLUDED.ACCESS_MODE";
  try {
    owner.Exec(sql.constData(), {QString::number(userId), refName});
  } catch (const EPostgresError&) {
    // A literal that the column's type cannot take ends here, so false means that nothing was
    // stored.
    return false;
  }
  return true;
}
