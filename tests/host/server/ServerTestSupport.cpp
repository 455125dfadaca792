/*
 * Lets tests read and alter the embedded server's SQLite file without going through the server.
 * The helpers open a connection of their own by path and close it before returning, so nothing is
 * shared with the server but the file. HeldWriteLock is the exception: it keeps its connection,
 * and an open transaction on it, until released.
 */
#include "ServerTestSupport.h"

#include <sqlite3.h>

#include <stdexcept>

#include "host/server/ServerProtocol.h"

void Save(EmbeddedServer& server, const Values& entries) { Save(server, server.SessionUserId(), entries); }

// A failed open or query raises nothing: the list then holds just the rows read so far, possibly
// none.
QStringList Query(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  QStringList rows;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
          // SQL NULL arrives as a null pointer and becomes an empty string.
          static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0] ? values[0] : ""));
          return 0;
        },
        &rows, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

namespace {

sqlite3* OpenReadWrite(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.toStdString());
  }
  return db;
}

// On failure this closes the connection before throwing, so callers must not use or close db
// afterwards.
void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    // The text belongs to the connection, so it is copied before the close.
    const std::string message = std::string(what) + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error(message);
  }
}

// A statement whose ?1 and ?2 are bound to the user and the property's key.
sqlite3_stmt* PrepareForKey(sqlite3* db, const char* sql, std::int64_t userId, const QString& name) {
  sqlite3_stmt* statement = nullptr;
  Check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), sql);
  const QByteArray key = name.toUtf8();
  sqlite3_bind_int64(statement, 1, userId);
  // SQLITE_TRANSIENT makes SQLite copy the key, which is destroyed on return, before the statement
  // is stepped.
  sqlite3_bind_text(statement, 2, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return statement;
}

}  // namespace

void Execute(const QString& path, const char* sql) {
  sqlite3* db = OpenReadWrite(path);
  Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
  sqlite3_close(db);
}

void StoreRawValue(const QString& path, std::int64_t userId, const QString& name, const QByteArray& bytes) {
  sqlite3* db = OpenReadWrite(path);
  sqlite3_stmt* insert = PrepareForKey(
      db, "INSERT OR REPLACE INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES (?1, ?2, ?3)", userId, name);
  // SQLite stores text bytes without judging them, as any other program writing the file may.
  sqlite3_bind_text(insert, 3, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(insert);
  // Finalized before Check, because sqlite3_close refuses a connection that still has a live
  // statement.
  sqlite3_finalize(insert);
  Check(db, rc, "insert");
  sqlite3_close(db);
}

QByteArray StoredBytes(const QString& path, std::int64_t userId, const QString& name) {
  sqlite3* db = OpenReadWrite(path);
  // The cast hands the bytes over as a blob, with no text conversion. A missing row gives an empty
  // array, as an empty value does.
  sqlite3_stmt* select = PrepareForKey(
      db, "SELECT CAST(PARAM_VALUE AS BLOB) FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2", userId, name);
  QByteArray bytes;
  if (sqlite3_step(select) == SQLITE_ROW) {
    bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return bytes;
}

HeldWriteLock::HeldWriteLock(const QString& path) : db_(OpenReadWrite(path)) {
  // IMMEDIATE takes the write lock at once rather than at the first write. If this fails, Check
  // closes db_, and the destructor doesn't run for an object whose constructor threw.
  Check(db_,
        sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT INTO MSGSITE (NAME, URL) VALUES ('held', 'held')", nullptr, nullptr,
                     nullptr),
        "taking the write lock");
}

HeldWriteLock::~HeldWriteLock() { Release(); }

void HeldWriteLock::Release() {
  // A second call does nothing, so the destructor may follow an explicit Release().
  if (!db_) return;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
}
