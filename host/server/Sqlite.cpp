/*
 * Wraps an SQLite connection, its prepared statements and its transactions in objects that release
 * them on destruction and turn failed calls into EServerError. A statement is prepared, bound,
 * stepped, and read while it stands on a row; Reset readies it for another round. Statements and
 * transactions work through the database object they were given, so it must outlive them.
 */
#include "host/server/Sqlite.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "platform/sysutils/Exception.h"

SqliteDatabase::SqliteDatabase(const QString& path, int busyTimeoutMs)
    : path_(path), busyTimeoutMs_(busyTimeoutMs) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A handle comes back even when opening fails and must be closed all the same.
    const QString reason =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Closed by hand because the destructor does not run for a constructor that throws.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw EServerError(QStringLiteral("Cannot open the server database %1: %2").arg(path, reason));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

void SqliteDatabase::Execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(QString::fromUtf8(sql));
}

void SqliteDatabase::UseWriteAheadLog() {
  // Changing the journal mode needs the file to itself, and SQLite reports a competing connection at
  // once instead of through the busy handler; so the waiting is done here, within the same limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  for (;;) {
    QString mode;
    int rc = SQLITE_OK;
    {
      SqliteStatement pragma(*this, "PRAGMA journal_mode = WAL");
      rc = sqlite3_step(pragma.statement_);
      if (rc == SQLITE_ROW) mode = pragma.Text(0);
    }
    if (rc == SQLITE_ROW) {
      if (mode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) return;
      throw EServerError(QStringLiteral("The server database %1 cannot use write-ahead logging").arg(path_));
    }
    // Extended codes are on, so the low byte is compared: SQLITE_BUSY_RECOVERY, 261, masks to 5,
    // SQLITE_BUSY. The deadline is tested after an attempt, so even a zero timeout tries once.
    if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) {
      Fail(QStringLiteral("switching to write-ahead logging"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void SqliteDatabase::Fail(const QString& what) const {
  throw EServerError(
      QStringLiteral("Server database %1: %2 (%3)").arg(path_, QString::fromUtf8(sqlite3_errmsg(db_)), what));
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v2(db.Handle(), sql, -1, &statement_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    db.Fail(QString::fromUtf8(sql));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
    db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since the local buffer is gone on return.
SqliteStatement& SqliteStatement::Bind(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  if (sqlite3_bind_text64(statement_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  }
  return *this;
}

// True means a row is ready to read, false that the statement has finished; Fail throws, so the
// default case does not fall out of the switch.
bool SqliteStatement::Step() {
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: return false;
    default: db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  }
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

// Resetting alone keeps the old bindings; clearing them makes a parameter that is not bound again
// NULL.
void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int64(int column) const { return sqlite3_column_int64(statement_, column); }

// The text is fetched before its length because that call may convert the column to UTF-8, and the
// byte count must be of the converted form.
QString SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

// IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and not
// halfway through the work.
SqliteTransaction::SqliteTransaction(SqliteDatabase& db, Kind kind) : db_(db) {
  db.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

// Calls sqlite3_exec directly because Execute throws, and an exception leaving a destructor ends
// the process.
SqliteTransaction::~SqliteTransaction() {
  if (open_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
  db_.Execute("COMMIT");
  // Reached only when COMMIT succeeded; if it throws, the flag stays set and the destructor rolls
  // back.
  open_ = false;
}
