#pragma once
// Scope objects over the SQLite C interface for the embedded server: a connection, a prepared
// statement and a transaction, each released by its destructor, so a raised error leaks nothing and
// leaves no transaction open. Every failure raises EServerError with SQLite's own message.
#include <QString>
#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase {
public:
  // Opens the file, creating it when missing; a locked database is waited for up to busyTimeoutMs.
  SqliteDatabase(const QString& path, int busyTimeoutMs);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // For fixed statements without parameters (schema, transactions); never for text from outside.
  void Execute(const char* sql);
  // Switches the file to write-ahead logging, so readers and a writer do not block each other.
  void UseWriteAheadLog();
  sqlite3* Handle() const { return db_; }
  [[noreturn]] void Fail(const QString& what) const;

private:
  sqlite3* db_ = nullptr;
  QString path_;
  int busyTimeoutMs_;
};

class SqliteStatement {
public:
  SqliteStatement(SqliteDatabase& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are numbered from 1, as in the statement text (?1, ?2...).
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, const QString& value);
  // True while there is a row to read.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  // Ready for the next run with new parameters.
  void Reset();

  std::int64_t Int64(int column) const;
  QString Text(int column) const;

private:
  friend class SqliteDatabase;
  SqliteDatabase& db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteTransaction {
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
