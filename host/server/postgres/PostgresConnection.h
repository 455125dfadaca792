#pragma once
// Scope objects over libpq for the shared server: a connection and a transaction, each released by
// its destructor. Statements are fixed texts with $1, $2... parameters, values always travel as
// parameters. Every failure raises EPostgresError naming the server by host and port; a password is
// used to log in and never appears in a message.
#include <QString>
#include <QStringList>
#include <vector>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresExport.h"
#include "platform/sysutils/Exception.h"

struct pg_conn;
struct pg_result;

class USERPROP_POSTGRES_EXPORT EPostgresError : public EServerError {
public:
  EPostgresError(const QString& message, QString sqlState) : EServerError(message), sqlState_(std::move(sqlState)) {}
  // The server's five-character condition code ("42501": not allowed); empty when none came back.
  const QString& SqlState() const { return sqlState_; }

private:
  QString sqlState_;
};

using PostgresRows = std::vector<QStringList>;  // a NULL reads as a null QString

class USERPROP_POSTGRES_EXPORT PostgresConnection {
public:
  // conninfo: a libpq connection string or URI; libpq's environment, password file and service
  // files fill in what it leaves out. The connection is UTF-8 and waits at most a few seconds for an
  // answer (unless conninfo or PGCONNECT_TIMEOUT says otherwise), and its statements are bounded
  // in time unless the login or the database sets a limit of its own. Nothing is kept in the
  // session between transactions, so a pooler in transaction mode may stand between.
  explicit PostgresConnection(const QString& conninfo);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Runs one statement. A connection found broken is opened anew once before the statement, so a
  // server that went away and came back is used again; inside a transaction that would lose the
  // transaction's work, so there it raises instead.
  PostgresRows Exec(const char* sql, const QStringList& parameters = {});

  // A statement that may not run inside a transaction (CREATE DATABASE), on its own and without the
  // time bound.
  void ExecAlone(const char* sql);

  // How many times this connection has waited for the server's answer, opening it not counted.
  long long RoundTrips() const { return roundTrips_; }

  // "узел H, порт P, база данных D, пользователь U", as libpq resolved them.
  QString Where() const;

private:
  friend class PostgresTransaction;
  void Open();
  // Sends one statement and returns its result (null when nothing came back). Outside a transaction
  // the statement runs in one of its own, bounded in time, in one round trip.
  pg_result* Send(const char* sql, const QStringList& parameters);
  [[noreturn]] void Fail(const QString& what, const QString& sqlState = {}) const;

  pg_conn* conn_ = nullptr;
  QString conninfo_;
  bool inTransaction_ = false;
  bool alone_ = false;
  long long roundTrips_ = 0;
};

class USERPROP_POSTGRES_EXPORT PostgresTransaction {
public:
  explicit PostgresTransaction(PostgresConnection& connection);
  // Rolls back unless committed; a connection that is gone has rolled back already.
  ~PostgresTransaction();
  PostgresTransaction(const PostgresTransaction&) = delete;
  PostgresTransaction& operator=(const PostgresTransaction&) = delete;
  void Commit();

private:
  PostgresConnection& connection_;
  bool open_ = true;
};
