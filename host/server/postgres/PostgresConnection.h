#pragma once
// Scope objects over libpq for the shared server: a connection and a transaction, each released by
// its destructor. Statements are fixed texts with $1, $2... parameters, values always travel as
// parameters. Every failure raises EPostgresError naming the server by host and port; a password is
// used to log in and never appears in a message.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

struct pg_conn;

class EPostgresError : public EServerError {
public:
  EPostgresError(const QString& message, QString sqlState) : EServerError(message), sqlState_(std::move(sqlState)) {}
  // The server's five-character condition code ("42501": not allowed); empty when none came back.
  const QString& SqlState() const { return sqlState_; }

private:
  QString sqlState_;
};

// The connection broke under a statement. Inside a transaction that was not yet committing, the
// server kept nothing of it; while a commit or a writing statement was on its way, nobody here can
// know whether the server did it.
class EPostgresConnectionLost : public EPostgresError {
public:
  EPostgresConnectionLost(const QString& message, bool mayHaveWritten)
      : EPostgresError(message, {}), mayHaveWritten_(mayHaveWritten) {}
  bool MayHaveWritten() const { return mayHaveWritten_; }

private:
  bool mayHaveWritten_;
};

using PostgresRows = std::vector<QStringList>;  // a NULL reads as a null QString

class PostgresConnection {
public:
  // conninfo: a libpq connection string or URI; libpq's environment, password file and service
  // files fill in what it leaves out. The connection is UTF-8 and waits at most a few seconds for an
  // answer (unless conninfo or PGCONNECT_TIMEOUT says otherwise), and its statements are bounded
  // in time unless the login or the database sets a limit of its own.
  explicit PostgresConnection(const QString& conninfo);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Whether a statement may be sent once more on a new connection when the connection breaks while
  // it runs: one that only reads may; one that writes may have been done, so it may not.
  enum class Kind { Reads, Writes };

  // Runs one statement. Outside a transaction, a connection found broken before the statement is
  // sent (a server restarted, a pooler or firewall that closed an idle connection) is opened anew
  // once first, and a reading statement is sent once more on a new connection when the connection
  // breaks under it. Inside a transaction a broken connection raises EPostgresConnectionLost: the
  // transaction's work is gone, and InTransaction runs it again.
  PostgresRows Exec(const char* sql, const QStringList& parameters = {}, Kind kind = Kind::Writes);

  // Runs work's statements in one transaction and commits it. A connection that breaks before the
  // commit is sent has kept nothing, so the transaction runs once more on a new connection; one that
  // breaks while the commit is on its way raises EPostgresConnectionLost saying that the server may
  // or may not have saved, and sending the same work again is then the way to be sure.
  void InTransaction(const std::function<void()>& work);

  // The statements this thread has sent to any server, each one round trip; the load benchmark
  // counts with it.
  static std::uint64_t StatementsSentByThisThread();

  // "host H, port P, database D, user U", as libpq resolved them.
  QString Where() const;
  // "host H, port P, database D" that conninfo will connect to, read without connecting; a part
  // neither it nor libpq's environment gives is "?".
  static QString Describe(const QString& conninfo);

private:
  friend class PostgresTransaction;
  void Open();
  // Opens the connection anew; raises when the server cannot be reached.
  void Reopen();
  void Prepare();
  // Whether the connection is known to be gone, learnt without sending anything.
  bool FoundLost();
  PostgresRows Send(const char* sql, const QStringList& parameters);
  enum class Lost { WhileReading, BeforeCommit, WhileWriting };
  [[noreturn]] void FailLost(Lost when) const;
  [[noreturn]] void Fail(const QString& what, const QString& sqlState = {}) const;

  pg_conn* conn_ = nullptr;
  QString conninfo_;
  bool inTransaction_ = false;
  bool committing_ = false;
};

class PostgresTransaction {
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
