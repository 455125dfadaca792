#pragma once
// Scope objects over libpq for the shared server: a connection and a transaction, each released by
// its destructor. Statements are fixed texts with $1, $2... parameters, values always travel as
// parameters. Every failure raises EPostgresError naming the server by host and port; a password is
// used to log in and never appears in a message.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresExport.h"
#include "host/server/postgres/PostgresSettings.h"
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

// The connection broke under a statement, or its answer did not come within the program's bound
// (the connection is closed then). Inside a transaction that was not yet committing, the server
// kept nothing of it; while a commit or a writing statement was on its way, nobody here can know
// whether the server did it.
class EPostgresConnectionLost : public EPostgresError {
public:
  EPostgresConnectionLost(const QString& message, bool mayHaveWritten)
      : EPostgresError(message, {}), mayHaveWritten_(mayHaveWritten) {}
  bool MayHaveWritten() const { return mayHaveWritten_; }

private:
  bool mayHaveWritten_;
};

using PostgresRows = std::vector<QStringList>;                  // a NULL reads as a null QString
using PostgresUtf8Rows = std::vector<std::vector<QByteArray>>;  // a NULL reads as a null QByteArray

class USERPROP_POSTGRES_EXPORT PostgresConnection {
public:
  // conninfo: a libpq connection string or URI; libpq's environment, password file and service
  // files fill in what it leaves out. The connection is UTF-8. The program waits for the server at
  // most settings.wait, whatever stands between (a pooler that queues, a network that drops
  // packets): to connect, with every host conninfo lists, and for each statement's answer, where
  // the server itself is told to stop the statement at that bound unless the login or the database
  // sets a limit of its own. Nothing is kept in the session between transactions, so a pooler in
  // transaction mode may stand between.
  explicit PostgresConnection(const QString& conninfo,
                              const PostgresSettings& settings = PostgresSettings::FromEnvironment());
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Whether a statement may be sent once more on a new connection when the connection breaks while
  // it runs: one that only reads may; one that writes may have been done, so it may not.
  enum class Kind { Reads, Writes };

  // Runs one statement. Outside a transaction, a connection found broken before the statement is
  // sent (a server restarted, a pooler or firewall that closed an idle connection) is opened anew
  // once first, and a reading statement is sent once more on a new connection when the connection
  // breaks under it; a writing one that loses its connection on the way raises
  // EPostgresConnectionLost saying the server may or may not have done it. Inside a transaction a
  // broken connection raises EPostgresConnectionLost: the transaction's work is gone (or, at the
  // commit, may or may not be).
  PostgresRows Exec(const char* sql, const QStringList& parameters = {}, Kind kind = Kind::Writes);
  // The same with parameters and fields as the UTF-8 bytes the server takes and gives, for values
  // too large to convert on the way.
  PostgresUtf8Rows ExecUtf8(const char* sql, const std::vector<QByteArray>& parameters, Kind kind = Kind::Writes);

  // A statement that may not run inside a transaction (CREATE DATABASE), on its own and without the
  // time bound.
  void ExecAlone(const char* sql);

  const PostgresSettings& Settings() const { return settings_; }

  // How many times this connection has waited for the server's answer, opening it not counted.
  long long RoundTrips() const { return roundTrips_; }

  // "узел H, порт P, база данных D, пользователь U", as libpq resolved them; several hosts listed
  // and none reached, all of them.
  QString Where() const;
  // "узел H, порт P, база данных D" that conninfo will connect to, read without connecting; a part
  // neither it nor libpq's environment gives is "?".
  static QString Describe(const QString& conninfo);

private:
  friend class PostgresTransaction;
  // Opens the connection (anew), within the bound; raises when the server cannot be reached.
  void Open();
  // Waits until libpq has a whole result to give, sending what it still holds; false when the bound
  // passed first, and the connection is closed then.
  bool AwaitResult();
  void CloseTimedOut();
  // One attempt at connecting as libpq is given keys and values, until the deadline or the host's
  // connect_timeout; false, with libpq's text added to failures, when it did not connect (hung: a
  // host did not answer within its connect_timeout).
  bool Attempt(const std::vector<const char*>& keys, const std::vector<const char*>& values, long long deadline,
               QString& failures, bool& hung);
  // Whether the connection is known to be gone, learnt without sending anything.
  bool FoundLost();
  // Exec's retries, with the rows read by read(result).
  template <class Read>
  auto Retrying(const char* sql, const std::vector<QByteArray>& parameters, Kind kind, Read read);
  // Runs the statement and raises unless it succeeded; the caller owns the result.
  pg_result* Run(const char* sql, const std::vector<QByteArray>& parameters);
  enum class Lost { WhileReading, BeforeCommit, WhileWriting };
  [[noreturn]] void FailLost(Lost when) const;
  // Sends one statement and returns its result (null when nothing came back). Outside a transaction
  // the statement runs in one of its own, bounded in time, in one round trip.
  pg_result* Send(const char* sql, const std::vector<QByteArray>& parameters);
  [[noreturn]] void Fail(const QString& what, const QString& sqlState = {}) const;

  pg_conn* conn_ = nullptr;
  QString conninfo_;
  PostgresSettings settings_;
  QString where_;           // as Where() said it when last connected, for after a close
  QStringList hostsTried_;  // each host of a connection string that lists several, while none answers
  long long deadline_ = 0;  // of the statement on its way, in the steady clock's milliseconds
  bool timedOut_ = false;
  bool endedBeforeRunning_ = false;  // the server ended the connection before the statement could commit
  bool inTransaction_ = false;
  bool alone_ = false;
  bool committing_ = false;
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
