#include "host/server/postgres/PostgresServer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/ServerRequests.h"

namespace {

constexpr const char* kUndefinedTable = "42P01";

// The asked names travel as one JSON array parameter, so that the load is one statement however
// many names there are; the answer keeps the order asked, a name asked twice included.
constexpr const char* kLoad =
    "SELECT p.NAME, p.PARAM_VALUE FROM json_array_elements_text($2::json) WITH ORDINALITY AS asked(name, position) "
    "JOIN SYSPARAM p ON p.SYSUSER_ID = $1 AND " USERPROP_PG_FOLD("p.NAME") " = " USERPROP_PG_FOLD("asked.name") " "
    "ORDER BY asked.position";

// A stored name keeps its spelling: the conflict updates only the value.
constexpr const char* kUpsert =
    "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES ($1, $2, $3) "
    "ON CONFLICT (SYSUSER_ID, " USERPROP_PG_FOLD("NAME") ") DO UPDATE SET PARAM_VALUE = EXCLUDED.PARAM_VALUE";

// A value this session left alone replaces only the one it loaded, and fills only a key that still
// has no row, so that what another session of the user saved meanwhile stays.
constexpr const char* kReplaceLoaded =
    "UPDATE SYSPARAM SET PARAM_VALUE = $3 WHERE SYSUSER_ID = $1 AND " USERPROP_PG_FOLD("NAME") " = " USERPROP_PG_FOLD(
        "$2::text") " AND PARAM_VALUE = $4";
constexpr const char* kInsertMissing =
    "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES ($1, $2, $3) "
    "ON CONFLICT (SYSUSER_ID, " USERPROP_PG_FOLD("NAME") ") DO NOTHING";

constexpr const char* kAccessMode =
    "SELECT ACCESS_MODE FROM REFACCESS WHERE SYSUSER_ID = $1 AND " USERPROP_PG_FOLD("REF_NAME") " = " USERPROP_PG_FOLD(
        "$2::text");

std::int64_t FindSessionUser(PostgresConnection& connection) {
  PostgresRows rows;
  try {
    rows = connection.Exec("SELECT SYSUSER_ID, session_user FROM SYSUSER WHERE LOGIN = session_user", {}, PostgresConnection::Kind::Reads);
  } catch (const EPostgresError& e) {
    if (e.SqlState() != QLatin1String(kUndefinedTable)) throw;
    throw EServerError(QStringLiteral("The database (%1) holds no user properties yet: its owner runs "
                                      "userprop-host --server ... --install-schema first")
                           .arg(connection.Where()));
  }
  if (rows.empty()) {
    const QString login = connection.Exec("SELECT session_user", {}, PostgresConnection::Kind::Reads).at(0).at(0);
    throw EServerError(QStringLiteral("The login %1 is no user of the application server (%2): SYSUSER has "
                                      "no row with LOGIN = '%1'")
                           .arg(login, connection.Where()));
  }
  return rows.front().front().toLongLong();
}

}  // namespace

struct PostgresServer::Impl : IServerStorage {
  explicit Impl(const QString& conninfo) : connection(conninfo), userId(FindSessionUser(connection)) {}

  PostgresConnection connection;
  std::int64_t userId;

  QString User() const { return QString::number(userId); }

  std::vector<UserProperty> LoadProperties(const QStringList& names) override {
    std::vector<UserProperty> found;
    if (names.isEmpty()) return found;
    const QByteArray asked = QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact);
    for (const QStringList& row : connection.Exec(kLoad, {User(), QString::fromUtf8(asked)}, PostgresConnection::Kind::Reads)) {
      found.push_back({row[0], row[1]});
    }
    return found;
  }

  void SaveProperties(const std::vector<UserProperty>& properties) override {
    connection.InTransaction([&] {
      for (const UserProperty& property : properties) {
        if (property.changed) {
          connection.Exec(kUpsert, {User(), property.name, property.value});
        } else if (!property.loadedValue) {
          connection.Exec(kInsertMissing, {User(), property.name, property.value});
        } else if (*property.loadedValue != property.value) {
          connection.Exec(kReplaceLoaded, {User(), property.name, property.value, *property.loadedValue});
        }
      }
    });
  }

  std::int64_t AccessMode(const QString& refName) override {
    const PostgresRows rows = connection.Exec(kAccessMode, {User(), refName}, PostgresConnection::Kind::Reads);
    return rows.empty() ? 0 : rows.front().front().toLongLong();
  }

  std::vector<QStringList> Records(const RecordList& list) override {
    if (list.kind == RecordList::Kind::UserCerts) {
      return connection.Exec(
          "SELECT ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO FROM USERCERT WHERE SYSUSER_ID = $1 ORDER BY ID",
          {User()}, PostgresConnection::Kind::Reads);
    }
    return connection.Exec("SELECT ID, NAME, URL FROM MSGSITE ORDER BY ID", {}, PostgresConnection::Kind::Reads);
  }
};

PostgresServer::PostgresServer(const QString& conninfo) : impl_(std::make_unique<Impl>(conninfo)) {}

PostgresServer::~PostgresServer() = default;

QString PostgresServer::ExecXML(const QString& request) {
  return AnswerServerRequest(request, impl_->userId, *impl_);
}

std::int64_t PostgresServer::SessionUserId() const { return impl_->userId; }

QString PostgresServer::Where() const { return impl_->connection.Where(); }
