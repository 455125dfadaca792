#pragma once
// Scope objects over the SQLite C interface for the embedded server: a connection, a prepared
// statement and a transaction, each released by its destructor, so a raised error leaks nothing and
// leaves no transaction open. Every failure raises EServerError with SQLite's own message.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/server/ServerWait.h"
#include "platform/sysutils/RuntimeExport.h"

struct sqlite3;
struct sqlite3_stmt;

// A column as the schema declares it; names and types compare ignoring letter case.
struct USERPROP_RUNTIME_EXPORT SqliteColumn {
  QString name;
  QString type;
  bool notNull = false;
  int primaryKeyPosition = 0;  // 0 when not part of the primary key
  QString collation;

  bool operator==(const SqliteColumn& other) const;
  QString Description() const;  // as a column definition reads
};

class USERPROP_RUNTIME_EXPORT SqliteDatabase {
public:
  // Opens the file, creating it when missing, readable and writable by its owner only: it holds
  // what users typed, passwords included. A folder or file that cannot be written is refused at
  // once, saying which and why, since every later step would fail less clearly. A database that
  // another connection holds for writing is waited for up to busyTimeoutMs, under the sign of a wait
  // that the host installed (ServerWait.h).
  SqliteDatabase(const QString& path, int busyTimeoutMs);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // A private database in memory, for comparing a file's schema with the one intended.
  static std::unique_ptr<SqliteDatabase> InMemory();

  // The columns of the table, in order; nullopt when there is no table or view of that name, empty
  // when the name belongs to something else than a table.
  std::optional<std::vector<SqliteColumn>> TableColumns(const QString& table);

  // For fixed statements without parameters (schema, transactions); never for text from outside.
  void Execute(const char* sql);
  // Switches the file to write-ahead logging, so readers and a writer do not block each other.
  void UseWriteAheadLog();
  // The file's PRAGMA user_version: which kind of schema its program gave it.
  std::int64_t UserVersion();
  void SetUserVersion(int version);
  sqlite3* Handle() const { return db_; }
  const QString& Path() const { return path_; }
  // Raises with SQLite's last error; `what` names the step. A busy or foreign file is said plainly.
  [[noreturn]] void Fail(const QString& what) const;

private:
  SqliteDatabase() = default;
  friend class SqliteStatement;
  friend class SqliteTransaction;
  static int OnBusy(void* self, int attempt);
  // Ends a wait that the step just finished had to make.
  void EndWait() { wait_.reset(); }

  sqlite3* db_ = nullptr;
  QString path_;
  int busyTimeoutMs_;
  std::chrono::steady_clock::time_point waitStarted_;
  std::optional<TServerWait> wait_;
};

class USERPROP_RUNTIME_EXPORT SqliteStatement {
public:
  SqliteStatement(SqliteDatabase& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are numbered from 1, as in the statement text (?1, ?2...).
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, const QString& value);
  // UTF-8 text bound where it lies, not copied: the bytes must stay until the statement is bound
  // again, reset for good or destroyed.
  SqliteStatement& BindUtf8(int index, QByteArrayView value);
  // True while there is a row to read.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  // Ready for the next run with new parameters.
  void Reset();

  std::int64_t Int64(int column) const;
  // True when the column holds an integer, as opposed to a real, a text, a blob or NULL.
  bool IsInteger(int column) const;
  // The column's text exactly as stored, a leading U+FEFF included; nullopt when it is not UTF-8.
  std::optional<QString> Utf8Text(int column) const;
  // The same, raising when the text is not UTF-8.
  QString Text(int column) const;
  // The column's bytes as stored, when they are UTF-8 (as Utf8Text would take them).
  std::optional<QByteArray> Utf8Bytes(int column) const;

private:
  friend class SqliteDatabase;
  SqliteDatabase& db_;
  sqlite3_stmt* statement_ = nullptr;
};

class USERPROP_RUNTIME_EXPORT SqliteTransaction {
public:
  enum class Kind {
    Read,   // one consistent snapshot for several reads
    Write,  // takes the write lock at once, so the busy timeout covers waiting for it
  };
  SqliteTransaction(SqliteDatabase& db, Kind kind);
  // Rolls back unless committed.
  ~SqliteTransaction();
  // Statements run inside must be finished (or destroyed) first: SQLite refuses to commit under them.
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

private:
  SqliteDatabase& db_;
  bool open_ = true;
};
