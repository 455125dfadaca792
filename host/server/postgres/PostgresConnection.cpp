#include "host/server/postgres/PostgresConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include "host/server/postgres/PostgresMessages.h"

#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Waits for the socket until the deadline; false when it passed first.
bool AwaitSocket(int socket, short events, long long deadline) {
  for (;;) {
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd watched{socket, events, 0};
    const int ready = poll(&watched, 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // libpq finds out what is wrong with the socket
  }
}

// The server stops a statement at the program's bound and the program waits a moment longer, so
// that a server that is merely slow says so itself, having undone the statement, and only what the
// server cannot answer for (a pooler's queue, a network that swallows packets) meets the program's
// own bound.
constexpr long long kGraceMs = 1000;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString Trimmed(const char* text) { return QString::fromUtf8(text ? text : "").trimmed(); }

// A pooler in transaction mode hands each transaction to any of its server connections, so nothing
// may be set for the session: the bound is set for the statement's own transaction, unless the login
// or the database sets one of its own.
// Qualified, so that nothing another login created in public stands in for the built-ins.
constexpr const char* kBoundStatement =
    "SELECT pg_catalog.set_config('statement_timeout', $1, true) "
    "WHERE pg_catalog.current_setting('statement_timeout') OPERATOR(pg_catalog.=) '0'";

QByteArray BoundText(const PostgresSettings& settings) { return QByteArray::number(settings.wait.count()) + "ms"; }

}  // namespace

PostgresConnection::PostgresConnection(const QString& conninfo, const PostgresSettings& settings)
    : conninfo_(conninfo), settings_(settings) {
  try {
    Open();
  } catch (...) {
    // No destructor runs for an object whose constructor raised.
    PQfinish(conn_);
    throw;
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

void PostgresConnection::Open() {
  // Keywords are read in order and a later one wins, so the defaults come before the caller's
  // connection string and only the encoding, which every value read or written depends on, after it.
  std::vector<const char*> keys;
  std::vector<const char*> values;
  const auto add = [&](const char* key, const char* value) {
    keys.push_back(key);
    values.push_back(value);
  };
  // Each host listed gets a few seconds of the program's bound, so that the next is still tried.
  if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) add("connect_timeout", "5");
  // A network that vanishes without a word would otherwise hold a statement for hours.
  add("keepalives_idle", "10");
  add("keepalives_interval", "5");
  add("keepalives_count", "3");
  add("tcp_user_timeout", "30000");
  add("fallback_application_name", "userprop-host");
  const QByteArray conninfo = conninfo_.toUtf8();
  add("dbname", conninfo.constData());
  add("client_encoding", "UTF8");
  keys.push_back(nullptr);
  values.push_back(nullptr);

  // Said before anything is tried, naming the key: libpq's refusal would read as an unreachable server.
  if (const QString mistake = ConninfoMistake(conninfo_); !mistake.isEmpty()) throw EPostgresError(mistake, {});
  PQfinish(conn_);
  conn_ = nullptr;
  timedOut_ = false;
  hostsTried_.clear();
  const long long deadline = NowMs() + settings_.wait.count();
  QString failures;
  bool hung = false;
  if (Attempt(keys, values, deadline, failures, hung)) return;
  const HostList hosts = ListedHostParts(conn_);
  if (hosts.shown.size() > 1) hostsTried_ = hosts.shown;
  // libpq tries several hosts in turn within one attempt, and moves on from one that refuses; one
  // that never answers holds the attempt until its connect_timeout, which ends it here: the hosts
  // after it are tried on their own then, as libpq would, in the order listed.
  if (hung && hosts.shown.size() > 1) {
    const QString hungHost = QString::fromUtf8(PQhost(conn_)), hungPort = QString::fromUtf8(PQport(conn_));
    qsizetype next = 0;
    for (qsizetype i = 0; i < hosts.host.size(); ++i) {
      if (hosts.host.at(i) == hungHost && hosts.port.at(i) == hungPort) {
        next = i + 1;
        break;
      }
    }
    for (qsizetype i = next; i < hosts.host.size() && NowMs() < deadline; ++i) {
      std::vector<const char*> oneKeys(keys.begin(), keys.end() - 1), oneValues(values.begin(), values.end() - 1);
      const QByteArray host = hosts.host.at(i).toUtf8(), port = hosts.port.at(i).toUtf8(),
                       address = hosts.hostaddr.value(i).toUtf8();
      oneKeys.insert(oneKeys.end(), {"host", "port", "hostaddr", nullptr});
      oneValues.insert(oneValues.end(), {host.constData(), port.constData(), address.constData(), nullptr});
      if (Attempt(oneKeys, oneValues, deadline, failures, hung)) return;
    }
  }
  throw EPostgresError(ConnectionFailure(conn_, Where(), failures), {});
}

bool PostgresConnection::Attempt(const std::vector<const char*>& keys, const std::vector<const char*>& values,
                                 long long deadline, QString& failures, bool& hung) {
  hung = false;
  PQfinish(conn_);
  conn_ = PQconnectStartParams(keys.data(), values.data(), 1);
  if (!conn_) throw EPostgresError(QStringLiteral("Не хватает памяти для подключения к серверу PostgreSQL"), {});
  // libpq writes the server's notices to stderr by default; none of them is the user's concern.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  // Each host gets connect_timeout of the program's bound, so that the next is still tried.
  const long long hostDeadline = std::min(deadline, NowMs() + ConnectTimeoutMs(conn_));
  PostgresPollingStatusType polling = PQstatus(conn_) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
  while (polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
    if (!AwaitSocket(PQsocket(conn_), polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, hostDeadline)) {
      // Worded as libpq words its own timeout, after the host it was waiting for.
      const QStringList hosts = ListedHosts(conn_);
      failures += QStringLiteral("connection to server %1 failed: timeout expired\n")
                      .arg(hosts.size() == 1 ? hosts.first() : QString::fromUtf8(PQhost(conn_)));
      if (NowMs() >= deadline) {
        if (hostsTried_.isEmpty() && ListedHosts(conn_).size() > 1) hostsTried_ = ListedHosts(conn_);
        const QString where = Where();
        PQfinish(conn_);
        conn_ = nullptr;
        throw EPostgresError(ConnectTimedOut(where, settings_.wait) + u'\n' + LibpqDetail(failures), {});
      }
      hung = true;
      return false;
    }
    polling = PQconnectPoll(conn_);
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    failures += QString::fromUtf8(PQerrorMessage(conn_));
    return false;
  }
  // Sending never blocks either: a large save on a network that stopped answering meets the bound.
  PQsetnonblocking(conn_, 1);
  hostsTried_.clear();
  where_ = Where();
  return true;
}

QString PostgresConnection::Where() const {
  if (!conn_) return where_.isEmpty() ? Describe(conninfo_) : where_;
  const auto part = [this](char* (*get)(const PGconn*)) {
    const char* value = get(conn_);
    return value && *value ? QString::fromUtf8(value) : QStringLiteral("?");
  };
  if (PQstatus(conn_) != CONNECTION_OK) {
    // Several hosts tried in turn: each is named, not only the last.
    const QStringList hosts = hostsTried_.isEmpty() ? ListedHosts(conn_) : hostsTried_;
    if (hosts.size() > 1) {
      return QStringLiteral("узлы %1, база данных %2, пользователь %3")
          .arg(hosts.join(QStringLiteral(", ")), part(PQdb), part(PQuser));
    }
  }
  return QStringLiteral("узел %1, порт %2, база данных %3, пользователь %4")
      .arg(part(PQhost), part(PQport), part(PQdb), part(PQuser));
}

QString PostgresConnection::Describe(const QString& conninfo) {
  char* error = nullptr;
  PQconninfoOption* given = PQconninfoParse(conninfo.toUtf8().constData(), &error);
  PQfreemem(error);
  PQconninfoOption* defaults = PQconndefaults();
  const auto find = [](const PQconninfoOption* options, const char* keyword) -> QString {
    for (const PQconninfoOption* option = options; option && option->keyword; ++option) {
      if (std::strcmp(option->keyword, keyword) == 0 && option->val && *option->val)
        return QString::fromUtf8(option->val);
    }
    return {};
  };
  const auto part = [&](const char* keyword) {
    QString value = find(given, keyword);
    if (value.isEmpty()) value = find(defaults, keyword);
    return value;
  };
  QString database = part("dbname");
  if (database.isEmpty()) database = part("user");  // libpq's own default
  const auto shown = [](const QString& value) { return value.isEmpty() ? QStringLiteral("?") : value; };
  const QString described =
      QStringLiteral("узел %1, порт %2, база данных %3").arg(shown(part("host")), shown(part("port")), shown(database));
  PQconninfoFree(given);
  PQconninfoFree(defaults);
  return described;
}

bool PostgresConnection::FoundLost() {
  if (PQstatus(conn_) != CONNECTION_OK) return true;
  // An idle connection is told nothing unasked but a notice now and then and the server's goodbye:
  // a server that shuts down, or a pooler that closes the connection, says so and closes the socket.
  // Reading what is there finds that out without sending anything.
  pollfd socket{PQsocket(conn_), POLLIN, 0};
  for (int reads = 0; reads < 16 && poll(&socket, 1, 0) > 0; ++reads) {
    if (!PQconsumeInput(conn_)) break;
    PQisBusy(conn_);  // takes in what came, so that a goodbye is not read later as a statement's answer
    while (PGnotify* notice = PQnotifies(conn_)) PQfreemem(notice);
  }
  return PQstatus(conn_) != CONNECTION_OK;
}

void PostgresConnection::FailLost(Lost when) const {
  // Why: the connection broke, or its answer did not come within the bound and it was closed.
  const QString why = timedOut_ ? QStringLiteral(
                                      "Сервер PostgreSQL (%1) не ответил за %2 с, и программа закрыла "
                                      "связь с ним")
                                      .arg(Where())
                                      .arg(settings_.wait.count() / 1000.0)
                                : QStringLiteral("Связь с сервером PostgreSQL (%1) прервалась").arg(Where());
  QString message;
  switch (when) {
    case Lost::WhileReading:
      message =
          why + (timedOut_ ? QStringLiteral(". Что сделать: повторите действие позже; если так повторяется, сообщите "
                                            "администратору: запрос задерживает сервер, пул соединений перед ним "
                                            "(PgBouncer) или сеть.")
                           : QStringLiteral(" во время запроса. Повторите действие, когда связь восстановится."));
      break;
    case Lost::BeforeCommit:
      message = why + QStringLiteral(
                          " до того, как изменения были сохранены: ничего из них не записано. Сохраните ещё раз, "
                          "когда связь восстановится.");
      break;
    case Lost::WhileWriting:
      message = why + QStringLiteral(
                          ", когда изменения уже были отправлены: сервер мог их сохранить, а мог и не сохранить. "
                          "Сохраните ещё раз, когда связь восстановится: те же значения будут записаны снова.");
      break;
  }
  const QString detail = conn_ ? LibpqDetail(Trimmed(PQerrorMessage(conn_))) : QString();
  if (!detail.isEmpty()) message += u'\n' + detail;
  throw EPostgresConnectionLost(message, when == Lost::WhileWriting);
}

void PostgresConnection::Fail(const QString& what, const QString& sqlState) const {
  throw EPostgresError(QStringLiteral("Сервер (%1): %2").arg(Where(), what), sqlState);
}

template <class Read>
auto PostgresConnection::Retrying(const char* sql, const std::vector<QByteArray>& parameters, Kind kind, Read read) {
  if (FoundLost()) {
    if (inTransaction_) FailLost(Lost::BeforeCommit);
    Open();
  }
  try {
    return read(Result(Run(sql, parameters)));
  } catch (const EPostgresConnectionLost&) {
    if (inTransaction_) FailLost(committing_ ? Lost::WhileWriting : Lost::BeforeCommit);
    if (kind == Kind::Writes && !endedBeforeRunning_) FailLost(Lost::WhileWriting);
    // A server that did not answer in time is not asked to wait all over again.
    if (timedOut_) throw;
  }
  // A read that lost its connection is sent once more on a new one, and so is a write that the
  // server ended the connection before running.
  Open();
  return read(Result(Run(sql, parameters)));
}

PostgresRows PostgresConnection::Exec(const char* sql, const QStringList& parameters, Kind kind) {
  std::vector<QByteArray> texts;
  texts.reserve(parameters.size());
  for (const QString& parameter : parameters) texts.push_back(parameter.toUtf8());
  PostgresRows rows;
  for (const std::vector<QByteArray>& fields : ExecUtf8(sql, texts, kind)) {
    QStringList decoded;
    for (const QByteArray& field : fields) decoded << (field.isNull() ? QString() : QString::fromUtf8(field));
    rows.push_back(std::move(decoded));
  }
  return rows;
}

PostgresUtf8Rows PostgresConnection::ExecUtf8(const char* sql, const std::vector<QByteArray>& parameters, Kind kind) {
  return Retrying(sql, parameters, kind, [](const Result& result) {
    PostgresUtf8Rows rows;
    const int rowCount = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
      std::vector<QByteArray> fields;
      fields.reserve(columns);
      for (int column = 0; column < columns; ++column) {
        fields.push_back(PQgetisnull(result.get(), row, column) ? QByteArray()
                                                                : QByteArray(PQgetvalue(result.get(), row, column),
                                                                             PQgetlength(result.get(), row, column)));
      }
      rows.push_back(std::move(fields));
    }
    return rows;
  });
}

pg_result* PostgresConnection::Run(const char* sql, const std::vector<QByteArray>& parameters) {
  Result result(Send(sql, parameters));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    // A server that ends the connection says why first; the end itself may still be unread.
    if (PQstatus(conn_) != CONNECTION_OK || FoundLost()) FailLost(Lost::WhileReading);
    QString message = result ? Trimmed(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (message.isEmpty()) message = Trimmed(PQerrorMessage(conn_));
    const QString sqlState = result ? Trimmed(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) : QString();
    throw EPostgresError(StatementFailure(Where(), sqlState, message), sqlState);
  }
  return result.release();
}

void PostgresConnection::ExecAlone(const char* sql) {
  alone_ = true;
  try {
    Exec(sql);
  } catch (...) {
    alone_ = false;
    throw;
  }
  alone_ = false;
}

PostgresTransaction::PostgresTransaction(PostgresConnection& connection) : connection_(connection) {
  connection_.Exec("BEGIN", {}, PostgresConnection::Kind::Reads);
  connection_.inTransaction_ = true;
  connection_.Exec(kBoundStatement, {QString::fromLatin1(BoundText(connection_.settings_))});
}

PostgresTransaction::~PostgresTransaction() {
  if (!open_) return;
  // Sent as part of the transaction: a statement of its own would first try to bound its time,
  // which a failed transaction refuses.
  if (PQstatus(connection_.conn_) == CONNECTION_OK) {
    try {
      connection_.Exec("ROLLBACK");
    } catch (const std::exception&) {
      // The server ends a transaction whose connection ends; nothing is left to undo from here.
    }
  }
  connection_.inTransaction_ = false;
}

void PostgresTransaction::Commit() {
  // Still marked as inside the transaction, so that a connection lost before COMMIT fails here and
  // is never opened anew to commit nothing.
  connection_.committing_ = true;
  try {
    connection_.Exec("COMMIT");
  } catch (...) {
    connection_.committing_ = false;
    throw;
  }
  connection_.committing_ = false;
  open_ = false;
  connection_.inTransaction_ = false;
}

bool PostgresConnection::AwaitResult() {
  for (;;) {
    const int flushed = PQflush(conn_);
    if (flushed < 0) return true;  // the failure comes as the result
    if (flushed == 0 && !PQisBusy(conn_)) return true;
    if (!AwaitSocket(PQsocket(conn_), flushed == 1 ? POLLIN | POLLOUT : POLLIN, deadline_)) {
      CloseTimedOut();
      return false;
    }
    if (!PQconsumeInput(conn_)) return true;
  }
}

void PostgresConnection::CloseTimedOut() {
  // Nothing of what the server may still send is wanted; the server undoes an unfinished
  // transaction when its connection goes.
  where_ = Where();
  PQfinish(conn_);
  conn_ = nullptr;
  timedOut_ = true;
}

pg_result* PostgresConnection::Send(const char* sql, const std::vector<QByteArray>& parameters) {
  std::vector<const char*> values;
  values.reserve(parameters.size());
  for (const QByteArray& parameter : parameters) values.push_back(parameter.constData());
  const int count = static_cast<int>(values.size());
  ++roundTrips_;
  timedOut_ = false;
  endedBeforeRunning_ = false;
  deadline_ = NowMs() + settings_.wait.count() + kGraceMs;
  if (inTransaction_ || alone_) {
    // As PQexecParams would, but within the bound: the last of the statement's results.
    if (PQsendQueryParams(conn_, sql, count, nullptr, values.data(), nullptr, nullptr, 0) != 1) return nullptr;
    Result last;
    for (;;) {
      if (!AwaitResult()) return nullptr;
      Result next(PQgetResult(conn_));
      if (!next) break;
      last = std::move(next);
    }
    return last.release();
  }

  // On its own the statement is a transaction of its own, and its time bound goes with it in the
  // same round trip: both are sent at once, up to one Sync that ends the transaction.
  const QByteArray timeout = BoundText(settings_);
  const char* bound[] = {timeout.constData()};
  if (PQenterPipelineMode(conn_) != 1 ||
      PQsendQueryParams(conn_, kBoundStatement, 1, nullptr, bound, nullptr, nullptr, 0) != 1 ||
      PQsendQueryParams(conn_, sql, count, nullptr, values.data(), nullptr, nullptr, 0) != 1 ||
      PQpipelineSync(conn_) != 1) {
    PQexitPipelineMode(conn_);
    return nullptr;
  }
  // Each result is waited for within the bound; once it has passed the connection is closed, and
  // nothing more comes.
  bool late = false;
  const auto next = [&]() -> PGresult* {
    if (late || !AwaitResult()) {
      late = true;
      return nullptr;
    }
    return PQgetResult(conn_);
  };
  // Each statement's result is followed by a null. The caller's statement answers, unless the bound
  // failed first (then the statement was skipped).
  Result answer;
  for (int statement = 0; statement < 2 && PQstatus(conn_) == CONNECTION_OK; ++statement) {
    Result result(next());
    if (!result) break;
    while (PGresult* more = next()) PQclear(more);
    const ExecStatusType status = PQresultStatus(result.get());
    answer = std::move(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) break;
  }
  // A server that is shut down or ends the connection says so and ends it, undoing the transaction;
  // said in place of the statement's answer, before the Sync that commits, nothing of it was kept.
  if (answer && PQresultStatus(answer.get()) == PGRES_FATAL_ERROR) {
    const char* state = PQresultErrorField(answer.get(), PG_DIAG_SQLSTATE);
    endedBeforeRunning_ = state && (std::strcmp(state, "57P01") == 0 || std::strcmp(state, "57P02") == 0 ||
                                    std::strcmp(state, "57P03") == 0);
  }
  // Whatever is left comes before the Sync: a statement skipped after a failure, and its null; and
  // the commit, which runs at the Sync, after the statement has answered: a commit that fails (a
  // check deferred to it, the connection lost as it ran) answers instead of the statement.
  const auto succeeded = [](const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
  };
  bool synced = false;
  for (int nulls = 0; nulls < 3 && PQstatus(conn_) == CONNECTION_OK;) {
    Result rest(next());
    if (!rest) {
      ++nulls;
      continue;
    }
    synced = PQresultStatus(rest.get()) == PGRES_PIPELINE_SYNC;
    if (synced) break;
    if (answer && succeeded(answer.get()) && PQresultStatus(rest.get()) == PGRES_FATAL_ERROR) answer = std::move(rest);
  }
  if (late) return nullptr;
  PQexitPipelineMode(conn_);
  // Without the Sync's answer nobody knows whether the transaction was committed.
  if (!synced && PQstatus(conn_) != CONNECTION_OK && answer && succeeded(answer.get())) return nullptr;
  return answer.release();
}
