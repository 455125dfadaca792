#include "host/server/embedded/Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/SystemError.h"
#include "platform/sysutils/Utf8.h"

namespace {

QString SystemError(int error) { return SystemErrorReason(error); }

// SQLite's own words are English; what its result code means is said here.
QString SqliteReason(int code) {
  // The low byte holds the primary code and the higher bits the detail: 778 (a failed write) &
  // 0xFF is 10, SQLITE_IOERR. The default branch shows the full code.
  switch (code & 0xFF) {
    case SQLITE_PERM:
      return QStringLiteral("нет прав доступа");
    case SQLITE_READONLY:
      return QStringLiteral("файл или его папка доступны только для чтения");
    case SQLITE_IOERR:
      return QStringLiteral("ошибка ввода-вывода на диске");
    case SQLITE_CORRUPT:
      return QStringLiteral("файл базы данных повреждён");
    case SQLITE_FULL:
      return QStringLiteral("на диске не осталось места");
    case SQLITE_CANTOPEN:
      return QStringLiteral("файл не удаётся открыть");
    case SQLITE_LOCKED:
      return QStringLiteral("таблица занята другим запросом");
    case SQLITE_NOMEM:
      return QStringLiteral("не хватает памяти");
    case SQLITE_CONSTRAINT:
      return QStringLiteral("запись нарушает ограничение базы данных");
    case SQLITE_TOOBIG:
      return QStringLiteral("значение слишком велико");
    default:
      return QStringLiteral("ошибка SQLite с кодом %1").arg(code);
  }
}

// Why the file or folder cannot be written, or nullopt when it can. The write bits count even for
// the superuser, whom the system would let through: whoever took them all away meant it.
std::optional<QString> WhyNotWritable(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::access(name.constData(), W_OK) != 0) return SystemError(errno);
  struct stat status {};
  // Mode 0444 has none of the bits in 0222, so it is refused here even when access() has let the
  // superuser pass.
  if (::stat(name.constData(), &status) == 0 && (status.st_mode & 0222) == 0) {
    // Printed in octal and padded to four digits: 0444 would otherwise come out as 444.
    return QStringLiteral("права доступа (%1) не разрешают запись никому")
        .arg(QString::number(status.st_mode & 07777, 8).rightJustified(4, u'0'));
  }
  return std::nullopt;
}

// SQLite would create the file with its default mode less the umask; the mode is set here instead.
// The write-ahead log and shared-memory files that SQLite adds later take the database file's mode.
void CreatePrivateFileIfMissing(const QString& path) {
  // O_EXCL makes the test for an existing file and its creation one step, so a file that is
  // already there is neither opened nor given a new mode.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return;  // also when another process created it a moment ago
    throw EServerError(QStringLiteral("Не удалось создать базу данных сервера %1: %2. Что сделать: %3.")
                           .arg(path, SystemError(errno), SystemErrorAdvice(errno)));
  }
  // The umask also narrows the mode given to open(); fchmod sets exactly 0600 whatever the umask
  // is.
  const int changed = ::fchmod(fd, 0600);
  // Saved before close(), which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (changed != 0) {
    throw EServerError(
        QStringLiteral("Не удалось закрыть базу данных сервера %1 от других пользователей: %2. Что сделать: %3.")
            .arg(path, SystemError(error), SystemErrorAdvice(error)));
  }
}

// The folder matters as well as the file, because SQLite creates its log files beside the
// database. A folder that does not exist passes here and is reported when creating the file fails.
void CheckWritable(const QString& path) {
  const QFileInfo file(path);
  const QString folder = file.absolutePath();
  if (QFileInfo(folder).isDir()) {
    if (const std::optional<QString> why = WhyNotWritable(folder)) {
      throw EServerError(QStringLiteral("Папка данных %1 доступна только для чтения: %2. Сервер хранит в ней свою базу "
                                        "данных %3 и должен иметь право записи. Что сделать: разрешите себе запись в "
                                        "эту папку или укажите другую папку данных.")
                             .arg(folder, *why, file.fileName()));
    }
  }
  if (file.exists()) {
    if (const std::optional<QString> why = WhyNotWritable(path)) {
      throw EServerError(QStringLiteral("База данных сервера %1 доступна только для чтения: %2. Что сделать: "
                                        "разрешите себе запись в этот файл.")
                             .arg(path, *why));
    }
  }
}

// SQLite sets aside twenty pages of cache (some 86 KB) for each connection at its first read; the
// server reads a few pages at an opening, so its pages are taken as they are needed. Only possible
// before SQLite starts: where another part of the process started it first, that part's setting stays.
void TakeCachePagesAsNeeded() {
  static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  (void)configured;
}

}  // namespace

// Names, types and collations are compared without regard to case, as SQL treats them. The key
// position counts too: a key on (NAME, SYSUSER_ID) differs from one on (SYSUSER_ID, NAME).
bool SqliteColumn::operator==(const SqliteColumn& other) const {
  return name.compare(other.name, Qt::CaseInsensitive) == 0 && type.compare(other.type, Qt::CaseInsensitive) == 0 &&
         notNull == other.notNull && primaryKeyPosition == other.primaryKeyPosition &&
         collation.compare(other.collation, Qt::CaseInsensitive) == 0;
}

QString SqliteColumn::Description() const {
  QString text = name + u' ' + type;
  if (notNull) text += QStringLiteral(" NOT NULL");
  // BINARY is SQLite's default collation, so only a different one is worth naming, as in "NAME
  // TEXT NOT NULL COLLATE NOCASE".
  if (collation.compare(QStringLiteral("BINARY"), Qt::CaseInsensitive) != 0)
    text += QStringLiteral(" COLLATE ") + collation;
  if (primaryKeyPosition > 0) text += QStringLiteral(" (первичный ключ %1)").arg(primaryKeyPosition);
  return text;
}

SqliteDatabase::SqliteDatabase(const QString& path, int busyTimeoutMs) : path_(path), busyTimeoutMs_(busyTimeoutMs) {
  CheckWritable(path);
  CreatePrivateFileIfMissing(path);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  TakeCachePagesAsNeeded();
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A handle comes back even when opening fails and must be closed all the same.
    const QString reason = SqliteReason(db_ ? sqlite3_extended_errcode(db_) : rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw EServerError(QStringLiteral("Не удалось открыть базу данных сервера %1: %2. Что сделать: проверьте файл и "
                                      "права на него и на его папку.")
                           .arg(path, reason));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, &SqliteDatabase::OnBusy, this);
}

SqliteDatabase::~SqliteDatabase() {
  prepared_.clear();  // before the connection they belong to
  sqlite3_close_v2(db_);
}

SqliteStatement& SqliteDatabase::Prepared(const char* sql) {
  for (auto& [text, statement] : prepared_) {
    if (text != sql) continue;
    statement->Reset();
    return *statement;
  }
  return *prepared_.emplace_back(sql, std::make_unique<SqliteStatement>(*this, sql)).second;
}

std::int64_t SqliteDatabase::Changes() const { return sqlite3_changes64(db_); }

std::int64_t SqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

std::unique_ptr<SqliteDatabase> SqliteDatabase::InMemory() {
  std::unique_ptr<SqliteDatabase> db(new SqliteDatabase());
  db->path_ = QStringLiteral(":memory:");
  TakeCachePagesAsNeeded();
  if (sqlite3_open_v2(":memory:", &db->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    db->Fail(QStringLiteral("открытие базы данных в памяти"));
  sqlite3_extended_result_codes(db->db_, 1);
  return db;
}

// Gives three answers: nullopt when nothing has that name, an empty list when the name belongs to
// something other than a table, such as a view, and otherwise the columns. MissingTables creates a
// table only on the first and refuses the second.
std::optional<std::vector<SqliteColumn>> SqliteDatabase::TableColumns(const QString& table) {
  {
    SqliteStatement kind(*this, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    kind.Bind(1, table);
    if (!kind.Step()) return std::nullopt;
    if (kind.Text(0) != QStringLiteral("table")) return std::vector<SqliteColumn>{};
  }
  std::vector<SqliteColumn> columns;
  SqliteStatement info(*this, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
  info.Bind(1, table);
  const QByteArray tableName = table.toUtf8();
  while (info.Step()) {
    SqliteColumn column{info.Text(0), info.Text(1), info.Int64(2) != 0, static_cast<int>(info.Int64(3)), {}};
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db_, "main", tableName.constData(), column.name.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Fail(QStringLiteral("чтение столбцов таблицы %1").arg(table));
    }
    column.collation = QString::fromUtf8(collation);
    columns.push_back(column);
  }
  return columns;
}

int SqliteDatabase::OnBusy(void* self, int attempt) {
  auto& db = *static_cast<SqliteDatabase*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) {
    db.waitStarted_ = now;
    db.wait_.emplace();
  }
  if (now - db.waitStarted_ >= std::chrono::milliseconds(db.busyTimeoutMs_)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 1 : 10));
  return 1;
}

void SqliteDatabase::Execute(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  // Comes before Fail, which raises and would skip it.
  EndWait();
  if (rc != SQLITE_OK) Fail(QString::fromUtf8(sql));
}

void SqliteDatabase::UseWriteAheadLog() {
  {
    // Asking changes nothing and needs no lock; a database already switched is left alone.
    SqliteStatement current(*this, "PRAGMA journal_mode");
    if (current.Step() && current.Text(0).compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) return;
  }
  // Changing the journal mode needs the file to itself, and SQLite reports a competing connection at
  // once instead of through the busy handler; so the waiting is done here, within the same limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  for (;;) {
    QString mode;
    int rc = SQLITE_OK;
    {
      SqliteStatement pragma(*this, "PRAGMA journal_mode = WAL");
      // Stepped directly, because Step() would raise on the first SQLITE_BUSY and end the retries.
      // The inner scope finalizes the statement before the pause, so a refused attempt keeps
      // nothing open.
      rc = sqlite3_step(pragma.statement_);
      EndWait();
      if (rc == SQLITE_ROW) mode = pragma.Text(0);
    }
    if (rc == SQLITE_ROW) {
      if (mode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) return;
      throw EServerError(QStringLiteral("База данных сервера %1 не может работать с журналом упреждающей записи (WAL). "
                                        "Что сделать: храните папку данных на локальном диске.")
                             .arg(path_));
    }
    // The mask also catches extended forms of busy: 261 & 0xFF is 5, SQLITE_BUSY.
    if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) {
      Fail(QStringLiteral("переход на журнал упреждающей записи"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Reads the connection's most recent error, so another SQLite call made in between could replace
// it.
void SqliteDatabase::Fail(const QString& what) const {
  const int code = sqlite3_extended_errcode(db_);
  // SQLite says "database or disk is full" for a full disk, and often just "disk I/O error" when
  // the write that failed was one of its own files': the system's error tells which it was.
  const int systemError = sqlite3_system_errno(db_);
  if ((code & 0xFF) == SQLITE_FULL ||
      ((code & 0xFF) == SQLITE_IOERR && (systemError == ENOSPC || systemError == EDQUOT)))
    throw EServerError(QStringLiteral("Недостаточно места на диске в папке %1: база данных сервера %2 не изменена "
                                      "(%3; %4). Что сделать: освободите место на диске и повторите.")
                           .arg(QFileInfo(path_).absolutePath(), path_, SqliteReason(code), what));
  switch (code & 0xFF) {
    case SQLITE_BUSY:
      // Dividing by 1000.0 keeps fractions: 2500 ms is shown as 2.5 and 3000 ms as 3.
      throw EServerError(QStringLiteral("База данных сервера %1 занята: другая программа пишет в неё дольше %2 с. "
                                        "Ничего не изменено. Что сделать: повторите позже.")
                             .arg(path_)
                             .arg(busyTimeoutMs_ / 1000.0));
    // Opening does not read the file's header, so a foreign file usually shows up here, at the
    // first statement that does.
    case SQLITE_NOTADB:
      throw EServerError(QStringLiteral("Файл %1 — не база данных, с которой может работать сервер. Что сделать: "
                                        "переименуйте или уберите этот файл, и сервер создаст новую базу данных.")
                             .arg(path_));
    default:
      throw EServerError(QStringLiteral("База данных сервера %1: %2 (%3). Что сделать: повторите; если ошибка не "
                                        "исчезнет, проверьте файл и место на диске.")
                             .arg(path_, SqliteReason(code), what));
  }
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db.Handle(), sql, -1, &statement_, nullptr);
  db.EndWait();  // preparing reads the schema, which may have to wait as well
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    db.Fail(QString::fromUtf8(sql));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  // The message carries the statement's text with its ?1 placeholders, not the bound values.
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this method
  // returns. The explicit length keeps text after an embedded zero character.
  if (sqlite3_bind_text64(statement_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  }
  return *this;
}

// SQLITE_STATIC avoids a copy, so the caller's bytes must stay alive and unchanged until the
// statement is reset, bound anew or destroyed. Never pass a temporary here.
SqliteStatement& SqliteStatement::BindUtf8(int index, QByteArrayView value) {
  // SQLite takes a null pointer for NULL; an empty text is still a text.
  if (sqlite3_bind_text64(statement_, index, value.isNull() ? "" : value.data(),
                          static_cast<sqlite3_uint64>(value.size()), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
    db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(statement_);
  db_.EndWait();
  switch (rc) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      db_.Fail(QString::fromUtf8(sqlite3_sql(statement_)));
  }
}

// Steps on to the end even if rows come. After a RETURNING row has been read, this completes the
// statement, which would otherwise stay active.
void SqliteStatement::Run() {
  while (Step()) {}
}

void SqliteStatement::Reset() {
  // The result is ignored, as it only repeats the failure of the previous run, which Step() has
  // already raised.
  sqlite3_reset(statement_);
  // A plain reset keeps the old parameters; clearing them to NULL stops a value of one run from
  // slipping into the next.
  sqlite3_clear_bindings(statement_);
}

void SqliteStatement::Rewind() { sqlite3_reset(statement_); }

// NULL and text that is no number read as 0; IsInteger tells them from a stored 0.
std::int64_t SqliteStatement::Int64(int column) const { return sqlite3_column_int64(statement_, column); }

bool SqliteStatement::IsInteger(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_INTEGER; }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::optional<QString> SqliteStatement::Utf8Text(int column) const {
  // The text is fetched before its size, because fetching may convert the value to UTF-8 and the
  // size must describe the converted form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return DecodeUtf8Exactly(QByteArrayView(text, sqlite3_column_bytes(statement_, column)));
}

QString SqliteStatement::Text(int column) const {
  if (std::optional<QString> text = Utf8Text(column)) return *std::move(text);
  throw EServerError(QStringLiteral("База данных сервера %1: в столбце %2 записан текст не в кодировке UTF-8 (%3). "
                                    "Что сделать: исправьте это значение в базе данных.")
                         .arg(db_.Path(), QString::fromUtf8(sqlite3_column_name(statement_, column)),
                              QString::fromUtf8(sqlite3_sql(statement_))));
}

std::optional<QByteArray> SqliteStatement::Utf8Bytes(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const QByteArrayView bytes(text, sqlite3_column_bytes(statement_, column));
  if (!IsUtf8Exactly(bytes)) return std::nullopt;
  // A copy, since SQLite's own buffer lasts only until the next step or reset.
  return bytes.toByteArray();
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db, Kind kind) : db_(db) {
  // BEGIN DEFERRED takes no lock; the snapshot starts with the first read. If BEGIN itself fails,
  // the constructor raises and no ROLLBACK is sent.
  db.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

SqliteTransaction::~SqliteTransaction() {
  if (open_) {
    // Called directly instead of through Execute, because raising from a destructor would end the
    // program. The result is ignored: after some errors SQLite has already rolled back by itself.
    sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    db_.EndWait();
  }
}

void SqliteTransaction::Commit() {
  db_.Execute("COMMIT");
  // Cleared only once COMMIT has succeeded; if it raises, the destructor still rolls back.
  open_ = false;
}

std::int64_t SqliteDatabase::UserVersion() {
  SqliteStatement select(*this, "PRAGMA user_version");
  return select.Step() ? select.Int64(0) : 0;
}

void SqliteDatabase::SetUserVersion(int version) {
  // A pragma takes no parameters; the number is the program's own.
  Execute(QByteArray("PRAGMA user_version = ").append(QByteArray::number(version)).constData());
}
