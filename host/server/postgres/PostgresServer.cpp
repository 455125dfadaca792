#include "host/server/postgres/PostgresServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/ServerRequests.h"

namespace {

constexpr const char* kUndefinedFunction = "42883";
constexpr const char* kUndefinedTable = "42P01";
constexpr const char* kNotAllowed = "42501";

QString Json(const QJsonArray& array) { return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)); }

// Why userprop_session could not be called, once it failed: no schema, one of another kind, or a
// login that does not hold userprop_user.
[[noreturn]] void SessionRefused(PostgresConnection& connection, const EPostgresError& e) {
  const QString where = connection.Where();
  if (e.SqlState() == QLatin1String(kUndefinedFunction) || e.SqlState() == QLatin1String(kUndefinedTable)) {
    if (connection.Exec("SELECT to_regclass('sysuser') IS NOT NULL", {}, PostgresConnection::Kind::Reads).at(0).at(0) ==
        QStringLiteral("t")) {
      throw EServerError(QStringLiteral("Схема базы данных (%1) версии 1, а этой программе нужна версия %2. Владелец "
                                        "базы данных обновляет её: userprop-host --server … --install-schema")
                             .arg(where)
                             .arg(kPostgresSchemaVersion));
    }
    throw EServerError(QStringLiteral("В базе данных (%1) ещё нет параметров пользователей. Владелец базы данных "
                                      "сначала выполняет userprop-host --server … --install-schema")
                           .arg(where));
  }
  if (e.SqlState() == QLatin1String(kNotAllowed)) {
    const QString login = connection.Exec("SELECT session_user::text", {}, PostgresConnection::Kind::Reads).at(0).at(0);
    throw EServerError(QStringLiteral("Входу %1 не выдана роль userprop_user (%2). Владелец базы данных выдаёт её: "
                                      "GRANT userprop_user TO %1")
                           .arg(login, where));
  }
  throw;
}

std::int64_t FindSessionUser(PostgresConnection& connection) {
  PostgresRows rows;
  try {
    rows = connection.Exec("SELECT sysuser_id, schema_version FROM userprop_session()", {},
                           PostgresConnection::Kind::Reads);
  } catch (const EPostgresError& e) {
    SessionRefused(connection, e);
  }
  const int version = rows.at(0).at(1).toInt();
  if (version != kPostgresSchemaVersion) {
    throw EServerError(QStringLiteral("Схема базы данных (%1) версии %2, а эта программа работает со схемой версии %3. "
                                      "%4")
                           .arg(connection.Where())
                           .arg(version)
                           .arg(kPostgresSchemaVersion)
                           .arg(version > kPostgresSchemaVersion
                                    ? QStringLiteral("Установите новую версию программы")
                                    : QStringLiteral("Владелец базы данных обновляет схему: userprop-host --server … "
                                                     "--install-schema")));
  }
  return rows.at(0).at(0).toLongLong();
}

}  // namespace

// Every request is one call of the schema's functions (PostgresSchema.h): the opening takes three
// round trips (who, access, load), a save one.
struct PostgresServer::Impl : IServerStorage {
  explicit Impl(const QString& conninfo) : connection(conninfo), userId(FindSessionUser(connection)) {}

  PostgresConnection connection;
  std::int64_t userId;

  std::vector<UserProperty> LoadProperties(const QStringList& names) override {
    std::vector<UserProperty> found;
    if (names.isEmpty()) return found;
    for (const QStringList& row :
         connection.Exec("SELECT name, param_value FROM userprop_load($1::json) ORDER BY asked_at",
                         {Json(QJsonArray::fromStringList(names))}, PostgresConnection::Kind::Reads)) {
      found.push_back({.name = row[0], .value = row[1].toUtf8()});
    }
    return found;
  }

  void SaveProperties(const std::vector<UserProperty>& properties) override {
    QJsonArray set;
    for (const UserProperty& property : properties) {
      QJsonObject item{{QStringLiteral("name"), property.name},
                       {QStringLiteral("value"), QString::fromUtf8(property.value)},
                       {QStringLiteral("changed"), property.changed}};
      if (property.loadedValue) item.insert(QStringLiteral("loaded"), QString::fromUtf8(*property.loadedValue));
      set.append(item);
    }
    // Never sent twice: lost on its way, nobody can tell whether it was done (PostgresConnection.h).
    connection.Exec("SELECT userprop_save($1::json)", {Json(set)}, PostgresConnection::Kind::Writes);
  }

  std::int64_t AccessMode(const QString& refName) override {
    return connection.Exec("SELECT access_mode FROM userprop_session($1)", {refName}, PostgresConnection::Kind::Reads)
        .at(0)
        .at(0)
        .toLongLong();
  }

  std::vector<QStringList> Records(const RecordList& list) override {
    if (list.kind == RecordList::Kind::UserCerts) {
      return connection.Exec(
          "SELECT id, serialnumber, subject, issuer, valid_to FROM userprop_certificates() ORDER BY id", {},
          PostgresConnection::Kind::Reads);
    }
    return connection.Exec("SELECT id, name, url FROM userprop_sites() ORDER BY id", {},
                           PostgresConnection::Kind::Reads);
  }
};

PostgresServer::PostgresServer(const QString& conninfo) : impl_(std::make_unique<Impl>(conninfo)) {}

PostgresServer::~PostgresServer() = default;

QByteArray PostgresServer::ExecXMLUtf8(QByteArray request) {
  return AnswerServerRequest(std::move(request), impl_->userId, *impl_);
}

std::int64_t PostgresServer::SessionUserId() const { return impl_->userId; }

long long PostgresServer::RoundTrips() const { return impl_->connection.RoundTrips(); }

QString PostgresServer::Where() const { return impl_->connection.Where(); }
