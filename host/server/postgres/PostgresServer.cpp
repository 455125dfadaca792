/*
 * Answers a program's XML requests from the shared PostgreSQL database, as the user whose login
 * opened the connection. Construction connects, builds the statements for the configured schema
 * and asks who the user is, refusing a schema of another version. After that each request goes to
 * AnswerServerRequest together with Impl, which carries out the storage calls by running one
 * prepared text and turning its rows into the program's types. Each call is marked as reading or
 * writing, and a save whose connection was lost gets an error of its own, because its outcome may
 * be unknown.
 */
#include "host/server/postgres/PostgresServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <utility>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/ServerRequests.h"

namespace {

// SQLSTATE codes, compared instead of the message text, which changes with the server's language.
constexpr const char* kUndefinedFunction = "42883";
constexpr const char* kUndefinedTable = "42P01";
constexpr const char* kNotAllowed = "42501";
constexpr const char* kUndefinedSchema = "3F000";

// Serves the list of names in LoadProperties; a save's set is written by SaveSet without passing
// through QString.
QString Json(const QJsonArray& array) { return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)); }

// A JSON string of UTF-8 text, which is copied as it is but for what JSON escapes.
void AppendJsonString(QByteArray& out, QByteArrayView text) {
  out += '"';
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Unsigned, because a plain char may be signed: the bytes of Cyrillic letters would then be
    // negative, fall below 0x20 and be escaped as control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    // Copies the run of plain bytes since the last escape in one go. For a"b it appends a, then
    // the escaped quote, and the append after the loop adds b.
    out.append(text.data() + start, i - start);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else {
      out += "\\u00";
      out += "0123456789abcdef"[c >> 4];
      out += "0123456789abcdef"[c & 0xF];
    }
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
  out += '"';
}

// The properties of a save and its origin as userprop_save takes them, written straight from their
// UTF-8 values.
QByteArray SaveSet(const std::vector<UserProperty>& properties, const SaveOrigin& origin) {
  // An estimate that saves regrowing the buffer, not a limit. One UTF-16 unit of a name takes at
  // most 3 bytes in UTF-8, and 64 covers the keys and punctuation of an entry: a 10-character name
  // with a 100-byte value and no loaded value counts 64 + 30 + 100 = 194. Escapes are not counted;
  // the array grows if they need more.
  qsizetype size = 256;
  for (const ClientParamChange& change : origin.clientParams)
    size += 64 + 3 * change.name.size() + change.after.size() + (change.before ? change.before->size() : 0);
  for (const UserProperty& property : properties)
    size += 64 + 3 * property.name.size() + property.value.size() +
            (property.loadedValue ? property.loadedValue->size() : 0);
  QByteArray set;
  set.reserve(size);
  set += "{\"workstation\":";
  AppendJsonString(set, origin.workstation.toUtf8());
  set += ",\"how\":";
  AppendJsonString(set, origin.how.toUtf8());
  set += ",\"client\":[";
  for (const ClientParamChange& change : origin.clientParams) {
    // Finds the first element by its address, which works only while the loop takes elements by
    // reference.
    if (&change != &origin.clientParams.front()) set += ',';
    set += "{\"name\":";
    AppendJsonString(set, change.name.toUtf8());
    set += ",\"after\":";
    AppendJsonString(set, change.after);
    // The key is left out when there was no value before, which keeps that case apart from an
    // empty string.
    if (change.before) {
      set += ",\"before\":";
      AppendJsonString(set, *change.before);
    }
    set += '}';
  }
  set += "],\"properties\":[";
  // The length just after the opening bracket; anything longer means an entry is already written
  // and a comma is due.
  const qsizetype first = set.size();
  for (const UserProperty& property : properties) {
    if (set.size() > first) set += ',';
    set += "{\"name\":";
    AppendJsonString(set, property.name.toUtf8());
    set += ",\"value\":";
    AppendJsonString(set, property.value);
    set += property.changed ? ",\"changed\":true" : ",\"changed\":false";
    if (property.loadedValue) {
      set += ",\"loaded\":";
      AppendJsonString(set, *property.loadedValue);
    }
    set += '}';
  }
  set += "]}";
  return set;
}

// The statements a session sends, each naming the schema: a function of the same name that another
// login created in public, first in a session's search_path, is never the one called.
struct Statements {
  // %1 is the schema, put into the text as it stands, while $1 and $2 are parameters sent apart
  // from it. The methods of Impl read columns by position, so a select list changed here must be
  // changed in its reader too.
  explicit Statements(const QString& schema)
      : session(Text("SELECT sysuser_id, schema_version FROM %1.userprop_session()", schema)),
        accessMode(Text("SELECT access_mode FROM %1.userprop_session($1)", schema)),
        load(Text("SELECT name, param_value FROM %1.userprop_load($1::pg_catalog.json) ORDER BY asked_at", schema)),
        save(Text("SELECT %1.userprop_save($1::pg_catalog.json)", schema)),
        saveMarked(Text("SELECT %1.userprop_save_marked($1::pg_catalog.json, $2)", schema)),
        saveCommitted(Text("SELECT %1.userprop_save_committed($1)", schema)),
        history(Text("SELECT id, save_id, changed_at, kind, name, before_value, after_value, workstation, how, "
                     "applied, before_value IS NULL, after_value IS NULL FROM %1.userprop_history()",
                     schema)),
        notApplied(Text("SELECT %1.userprop_history_not_applied($1)", schema)),
        policies(Text("SELECT name, value, locked::text, reason, set_by, set_at::text FROM %1.userprop_policies() "
                      "ORDER BY name",
                      schema)),
        certificates(Text("SELECT id, serialnumber, subject, issuer, valid_to FROM %1.userprop_certificates() "
                          "ORDER BY id",
                          schema)),
        sites(Text("SELECT id, name, url FROM %1.userprop_sites() ORDER BY id", schema)) {}
  // The patterns are read as Latin-1, so they must stay plain ASCII; the schema's name may hold
  // any characters.
  static QByteArray Text(const char* pattern, const QString& schema) {
    return QString::fromLatin1(pattern).arg(schema).toUtf8();
  }
  QByteArray session, accessMode, load, save, saveMarked, saveCommitted, history, notApplied, policies, certificates,
      sites;
};

// Why userprop_session could not be called, once it failed: no schema, one of another kind, or a
// login that does not hold userprop_user.
[[noreturn]] void SessionRefused(PostgresConnection& connection, const EPostgresError& e) {
  // Call it only from inside a catch block: the last line rethrows the exception being handled,
  // and without one the program would terminate.
  const QString where = connection.Where();
  const QString schema = connection.Settings().schema;
  if (e.SqlState() == QLatin1String(kUndefinedFunction) || e.SqlState() == QLatin1String(kUndefinedTable) ||
      e.SqlState() == QLatin1String(kUndefinedSchema)) {
    // The earlier kinds lived where the installer's search_path put them, public as a rule.
    const PostgresRows earlier = connection.Exec(
        "SELECT pg_catalog.to_regclass('sysuser') IS NOT NULL, "
        "pg_catalog.to_regprocedure('userprop_session(text)') IS NOT NULL",
        {}, PostgresConnection::Kind::Reads);
    // to_regclass and to_regprocedure give NULL for a missing object instead of failing, so there
    // is always a row to read. A sysuser table together with userprop_session means version 2, the
    // table alone version 1.
    if (earlier.at(0).at(0) == QStringLiteral("t")) {
      throw EServerError(QStringLiteral("Схема базы данных (%1) версии %2, а этой программе нужна версия %3. Владелец "
                                        "базы данных обновляет её: userprop-host --server … --install-schema")
                             .arg(where)
                             .arg(earlier.at(0).at(1) == QStringLiteral("t") ? 2 : 1)
                             .arg(kPostgresSchemaVersion));
    }
    throw EServerError(QStringLiteral("В базе данных (%1) ещё нет параметров пользователей (схемы %2). Владелец базы "
                                      "данных сначала выполняет userprop-host --server … --install-schema; если "
                                      "параметры установлены в другую схему, укажите её в USERPROP_SERVER_SCHEMA")
                           .arg(where, schema));
  }
  // Asks for session_user, the login the server's functions match against SYSUSER. Both texts go
  // into one arg call, so a "%2" inside a login is not taken for a placeholder.
  if (e.SqlState() == QLatin1String(kNotAllowed)) {
    const QString login = connection.Exec("SELECT session_user::text", {}, PostgresConnection::Kind::Reads).at(0).at(0);
    throw EServerError(QStringLiteral("Входу %1 не выдана роль userprop_user (%2). Администратор сервера выдаёт её: "
                                      "GRANT userprop_user TO %1")
                           .arg(login, where));
  }
  throw;
}

std::int64_t FindSessionUser(PostgresConnection& connection, const Statements& statements) {
  PostgresRows rows;
  try {
    rows = connection.Exec(statements.session.constData(), {}, PostgresConnection::Kind::Reads);
  } catch (const EPostgresError& e) {
    SessionRefused(connection, e);
  }
  const int version = rows.at(0).at(1).toInt();
  // The versions must be equal. With 5 expected, a schema of version 4 sends the owner to upgrade
  // it, and one of version 6 asks for a newer program.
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
  explicit Impl(const QString& conninfo)
      : connection(conninfo),
        statements(connection.Settings().schema),
        userId(FindSessionUser(connection, statements)) {}

  // The order of these three members matters: they are initialized as declared, statements reads
  // the schema from connection, and userId needs both.
  PostgresConnection connection;
  Statements statements;
  std::int64_t userId;

  // Values come and go as the UTF-8 the server keeps them in.
  std::vector<UserProperty> LoadProperties(const QStringList& names) override {
    std::vector<UserProperty> found;
    // Spares a round trip when nothing is asked for.
    if (names.isEmpty()) return found;
    for (std::vector<QByteArray>& row :
         connection.ExecUtf8(statements.load.constData(), {Json(QJsonArray::fromStringList(names)).toUtf8()},
                             PostgresConnection::Kind::Reads)) {
      // The value's bytes are moved out of the row undecoded; only the name becomes a QString.
      found.push_back({.name = QString::fromUtf8(row[0]), .value = std::move(row[1])});
    }
    return found;
  }

  void SaveProperties(const std::vector<UserProperty>& properties, const SaveOrigin& origin) override {
    const QString& saveId = origin.saveId;
    // Never sent twice: lost on its way, nobody can tell whether it was done (PostgresConnection.h),
    // except by asking for its identifier afterwards; and the dialog must not say that nothing was
    // saved.
    try {
      // Without an identifier there is nothing to ask SaveCommitted about later, so the plain save
      // is used.
      if (saveId.isEmpty())
        connection.ExecUtf8(statements.save.constData(), {SaveSet(properties, origin)},
                            PostgresConnection::Kind::Writes);
      else
        connection.ExecUtf8(statements.saveMarked.constData(), {SaveSet(properties, origin), saveId.toUtf8()},
                            PostgresConnection::Kind::Writes);
    } catch (const EPostgresConnectionLost& e) {
      // Only a loss after which the server may have done the save becomes "outcome unknown". Other
      // errors, a refused locked key among them, reach the caller as they are.
      if (e.MayHaveWritten()) throw ESaveOutcomeUnknown(e.Message());
      throw;
    }
  }

  bool SaveCommitted(const QString& saveId) override {
    // PostgreSQL writes a boolean as "t" or "f"; anything but "t" counts as not committed.
    return connection.Exec(statements.saveCommitted.constData(), {saveId}, PostgresConnection::Kind::Reads)
               .at(0)
               .at(0) == QStringLiteral("t");
  }

  std::vector<HistoryRecord> History() override {
    std::vector<HistoryRecord> records;
    for (std::vector<QByteArray>& row :
         connection.ExecUtf8(statements.history.constData(), {}, PostgresConnection::Kind::Reads)) {
      HistoryRecord record;
      record.id = row[0].toLongLong();
      record.saveId = QString::fromUtf8(row[1]);
      record.at = QString::fromUtf8(row[2]);
      record.clientParam = row[3] == "CLIENTPARAM";
      record.name = QString::fromUtf8(row[4]);
      // Columns 10 and 11 say whether the values before and after are NULL. An empty string is
      // thus kept as a value, while NULL leaves the field unset.
      if (row[10] != "t") record.before = std::move(row[5]);
      if (row[11] != "t") record.after = std::move(row[6]);
      record.workstation = QString::fromUtf8(row[7]);
      record.how = QString::fromUtf8(row[8]);
      record.applied = row[9] == "t";
      records.push_back(std::move(record));
    }
    return records;
  }

  std::int64_t MarkNotApplied(const QString& saveId) override {
    return connection.Exec(statements.notApplied.constData(), {saveId}, PostgresConnection::Kind::Writes)
        .at(0)
        .at(0)
        .toLongLong();
  }

  std::int64_t AccessMode(const QString& refName) override {
    // Asked of the server on every call and not remembered, so a changed right counts from the
    // next request on.
    return connection.Exec(statements.accessMode.constData(), {refName}, PostgresConnection::Kind::Reads)
        .at(0)
        .at(0)
        .toLongLong();
  }

  std::vector<QStringList> Records(const RecordList& list) override {
    // Every kind other than UserCerts gets the sites, so a new kind needs a branch of its own
    // here.
    return connection.Exec(
        list.kind == RecordList::Kind::UserCerts ? statements.certificates.constData() : statements.sites.constData(),
        {}, PostgresConnection::Kind::Reads);
  }

  std::vector<TPolicyRecord> Policies() override {
    std::vector<TPolicyRecord> records;
    for (const QStringList& row :
         connection.Exec(statements.policies.constData(), {}, PostgresConnection::Kind::Reads)) {
      // A rule without a value only locks, hence nullopt. The statement casts locked to text,
      // which gives "true" where a plain boolean would give "t". The last field tells the reader
      // where the rule comes from: the table, who set it and when.
      records.push_back({row[0], row[1].isNull() ? std::nullopt : std::optional<QString>(row[1]),
                         row[2] == QStringLiteral("true"), row[3],
                         QStringLiteral("сервер, таблица USERPROP_POLICY (%1, %2)").arg(row[4], row[5])});
    }
    return records;
  }
};

PostgresServer::PostgresServer(const QString& conninfo) : impl_(std::make_unique<Impl>(conninfo)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
PostgresServer::~PostgresServer() = default;

// Impl serves as the storage for the request, and the user's id is the one found at construction,
// not asked again.
QByteArray PostgresServer::ExecXMLUtf8(QByteArray request) {
  return AnswerServerRequest(std::move(request), impl_->userId, *impl_);
}

std::int64_t PostgresServer::SessionUserId() const { return impl_->userId; }

long long PostgresServer::RoundTrips() const { return impl_->connection.RoundTrips(); }

QString PostgresServer::Where() const { return impl_->connection.Where(); }
