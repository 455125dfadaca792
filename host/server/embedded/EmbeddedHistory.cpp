#include "host/server/embedded/EmbeddedHistory.h"
#include "host/server/UserPropertyLimits.h"

#include <QDateTime>
#include <algorithm>

#include "host/server/embedded/Sqlite.h"

const EmbeddedHistoryTable kEmbeddedHistoryTables[3] = {
    // BEFORE_VALUE is NULL where there was no value before; BYTES is what the record weighs. Kept in
    // the order of its key alone: a user's records in the order they were made (ID grows with each
    // of his records), which is the order they go, so that a save writes and drops records in one
    // tree of pages and touches few of them.
    {"SYSPARAM_HISTORY",
     "(SYSUSER_ID INTEGER NOT NULL, ID INTEGER NOT NULL, SAVE_ID TEXT NOT NULL, CHANGED_AT TEXT NOT NULL, "
     "KIND TEXT NOT NULL, NAME TEXT NOT NULL, BEFORE_VALUE TEXT, AFTER_VALUE TEXT, WORKSTATION TEXT NOT NULL, "
     "HOW TEXT NOT NULL, APPLIED INTEGER NOT NULL, BYTES INTEGER NOT NULL, PRIMARY KEY (SYSUSER_ID, ID)) "
     "WITHOUT ROWID",
     nullptr},
    // Each user's records and bytes, kept by the saves, so that a save need not count them.
    {"SYSPARAM_HISTORY_USAGE", "(SYSUSER_ID INTEGER PRIMARY KEY, RECORDS INTEGER NOT NULL, BYTES INTEGER NOT NULL)",
     nullptr},
    {"HISTORY_RETENTION", "(KEEP_DAYS INTEGER NOT NULL, KEEP_RECORDS INTEGER NOT NULL)", nullptr},
};

namespace {

// Every statement a save runs for the history, compiled once for the connection (Prepared). None
// has a RETURNING clause: SQLite builds a temporary table for each run of one.
constexpr const char* kRetention = "SELECT KEEP_DAYS, KEEP_RECORDS FROM HISTORY_RETENTION LIMIT 1";
// Records go in with statements of kRowsPerInsert rows while that many are left, then of one: the
// cost of running a statement is paid once for many records. ?1 to ?5 are what the save's records
// share; each row then has its number, kind, name, before, after and bytes.
constexpr int kRowsPerInsert = 8;
constexpr int kSharedParameters = 5, kRowParameters = 6;

QByteArray InsertOfRows(int rows) {
  QByteArray sql =
      "INSERT INTO SYSPARAM_HISTORY (SYSUSER_ID, SAVE_ID, CHANGED_AT, WORKSTATION, HOW, APPLIED, ID, KIND, NAME, "
      "BEFORE_VALUE, AFTER_VALUE, BYTES) VALUES ";
  for (int row = 0; row < rows; ++row) {
    const int first = kSharedParameters + row * kRowParameters + 1;
    if (row > 0) sql += ',';
    sql += QStringLiteral("(?1, ?2, ?3, ?4, ?5, 1, ?%1, ?%2, ?%3, ?%4, ?%5, ?%6)")
               .arg(first)
               .arg(first + 1)
               .arg(first + 2)
               .arg(first + 3)
               .arg(first + 4)
               .arg(first + 5)
               .toLatin1();
  }
  return sql;
}

const char* InsertOf(int rows) {
  static const QByteArray many = InsertOfRows(kRowsPerInsert), one = InsertOfRows(1);
  return rows == 1 ? one.constData() : many.constData();
}

constexpr const char* kLastId = "SELECT coalesce(max(ID), 0) FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1";
constexpr const char* kUsage = "SELECT RECORDS, BYTES FROM SYSPARAM_HISTORY_USAGE WHERE SYSUSER_ID = ?1";
constexpr const char* kSetUsage =
    "INSERT INTO SYSPARAM_HISTORY_USAGE (SYSUSER_ID, RECORDS, BYTES) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (SYSUSER_ID) DO UPDATE SET RECORDS = excluded.RECORDS, BYTES = excluded.BYTES";
constexpr const char* kOldest =
    "SELECT ID, BYTES, CHANGED_AT < ?2 FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1 ORDER BY ID";
constexpr const char* kDropOldest = "DELETE FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1 AND ID <= ?2";

}  // namespace

HistoryRetention EmbeddedHistoryRetention(SqliteDatabase& db) {
  SqliteStatement& select = db.Prepared(kRetention);
  HistoryRetention retention;
  if (select.Step()) {
    retention.keepDays = static_cast<int>(std::clamp<std::int64_t>(select.Int64(0), 0, 1000000));
    retention.keepRecords = static_cast<int>(std::clamp<std::int64_t>(select.Int64(1), 0, 100000000));
  }
  select.Reset();
  return retention;
}

void SetEmbeddedHistoryRetention(SqliteDatabase& db, const HistoryRetention& retention) {
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  SqliteStatement(db, "DELETE FROM HISTORY_RETENTION").Run();
  SqliteStatement insert(db, "INSERT INTO HISTORY_RETENTION (KEEP_DAYS, KEEP_RECORDS) VALUES (?1, ?2)");
  insert.Bind(1, std::int64_t{retention.keepDays}).Bind(2, std::int64_t{retention.keepRecords}).Run();
  transaction.Commit();
}

struct TEmbeddedHistoryWriter::Impl {
  Impl(SqliteDatabase& db, std::int64_t userId, const SaveOrigin& origin)
      : db(db), userId(userId), origin(origin), at(HistoryTimeNow()) {}

  struct Record {
    const char* kind;
    QByteArray name;
    std::optional<QByteArray> before;
    QByteArray after;
    std::int64_t Bytes() const { return name.size() + (before ? before->size() : 0) + after.size(); }
  };

  SqliteDatabase& db;
  std::int64_t userId;
  const SaveOrigin& origin;
  QString at;
  std::vector<Record> records;

  void Insert();
  void Trim(const HistoryRetention& retention, std::int64_t addedRecords, std::int64_t addedBytes, std::int64_t room);
};

TEmbeddedHistoryWriter::TEmbeddedHistoryWriter(SqliteDatabase& db, std::int64_t userId, const SaveOrigin& origin)
    : impl_(std::make_unique<Impl>(db, userId, origin)) {}

TEmbeddedHistoryWriter::~TEmbeddedHistoryWriter() = default;

void TEmbeddedHistoryWriter::Add(const QString& name, std::optional<QByteArrayView> before, QByteArrayView after) {
  impl_->records.push_back({"SYSPARAM", name.toUtf8(),
                            before ? std::optional<QByteArray>(before->toByteArray()) : std::nullopt,
                            after.toByteArray()});
}

void TEmbeddedHistoryWriter::Impl::Insert() {
  for (const ClientParamChange& change : origin.clientParams)
    records.push_back({"CLIENTPARAM", change.name.toUtf8(), change.before, change.after});
  if (records.empty()) return;
  std::int64_t id = 0;
  {
    SqliteStatement& last = db.Prepared(kLastId);
    last.Bind(1, userId).Step();
    id = last.Int64(0);
    last.Reset();
  }
  std::size_t next = 0;
  while (next < records.size()) {
    const int rows = records.size() - next >= kRowsPerInsert ? kRowsPerInsert : 1;
    SqliteStatement& insert = db.Prepared(InsertOf(rows));
    insert.Bind(1, userId).Bind(2, origin.saveId).Bind(3, at).Bind(4, origin.workstation).Bind(5, origin.how);
    for (int row = 0; row < rows; ++row) {
      const Record& record = records[next + row];
      const int first = kSharedParameters + row * kRowParameters + 1;
      insert.Bind(first, ++id).BindUtf8(first + 1, record.kind).BindUtf8(first + 2, record.name);
      if (record.before) {
        insert.BindUtf8(first + 3, *record.before);
      } else {
        insert.BindNull(first + 3);
      }
      insert.BindUtf8(first + 4, record.after).Bind(first + 5, record.Bytes());
    }
    insert.Run();
    insert.Reset();
    next += rows;
  }
}

// The oldest records go first, in one pass over the user's records from the oldest: those older
// than the site keeps, then as many as take the user beyond the number of records or the bytes he
// may keep; the pass stops at the first record that stays, so a save reads only what it drops and
// one more. Records are made in the order of their server time, so the oldest by age come first;
// after a clock set back, a record may stay a little beyond its days until those before it go.
void TEmbeddedHistoryWriter::Impl::Trim(const HistoryRetention& retention, std::int64_t addedRecords,
                                        std::int64_t addedBytes, std::int64_t room) {
  std::int64_t kept = addedRecords, weight = addedBytes;
  {
    SqliteStatement& usage = db.Prepared(kUsage);
    usage.Bind(1, userId);
    if (usage.Step()) {
      kept += usage.Int64(0);
      weight += usage.Int64(1);
    }
    usage.Reset();
  }
  const std::int64_t keptBefore = kept - addedRecords, weightBefore = weight - addedBytes;
  const QString cutoff =
      QDateTime::currentDateTimeUtc().addDays(-retention.keepDays).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
  std::int64_t last = 0;
  {
    SqliteStatement& oldest = db.Prepared(kOldest);
    oldest.Bind(1, userId).Bind(2, cutoff);
    while (oldest.Step()) {
      if (oldest.Int64(2) == 0 && kept <= retention.keepRecords && weight <= room) break;
      last = oldest.Int64(0);
      --kept;
      weight -= oldest.Int64(1);
    }
    oldest.Reset();
  }
  if (last != 0) {
    SqliteStatement& drop = db.Prepared(kDropOldest);
    drop.Bind(1, userId).Bind(2, last).Run();
    drop.Reset();
  }
  kept = std::max<std::int64_t>(kept, 0);
  weight = std::max<std::int64_t>(weight, 0);
  if (kept == keptBefore && weight == weightBefore) return;
  SqliteStatement& update = db.Prepared(kSetUsage);
  update.Bind(1, userId).Bind(2, kept).Bind(3, weight).Run();
  update.Reset();
}

void TEmbeddedHistoryWriter::Finish(const HistoryRetention& retention, std::int64_t propertyBytes) {
  impl_->Insert();
  std::int64_t bytes = 0;
  for (const Impl::Record& record : impl_->records) bytes += record.Bytes();
  // The history's bytes count toward the user's limit beside his properties, which keep their room:
  // the oldest records go first, and never is a save refused for them.
  impl_->Trim(retention, static_cast<std::int64_t>(impl_->records.size()), bytes,
              std::max<std::int64_t>(0, kMaxUserPropertyBytesPerUser - propertyBytes));
}

std::vector<HistoryRecord> EmbeddedHistory(SqliteDatabase& db, std::int64_t userId) {
  std::vector<HistoryRecord> records;
  SqliteTransaction snapshot(db, SqliteTransaction::Kind::Read);
  {
    SqliteStatement select(db,
                           "SELECT ID, SAVE_ID, CHANGED_AT, KIND, NAME, BEFORE_VALUE, AFTER_VALUE, WORKSTATION, HOW, "
                           "APPLIED FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1 ORDER BY ID DESC");
    select.Bind(1, userId);
    while (select.Step()) {
      HistoryRecord record;
      record.id = select.Int64(0);
      record.saveId = select.Text(1);
      record.at = select.Text(2);
      record.clientParam = select.Text(3) == QStringLiteral("CLIENTPARAM");
      record.name = select.Text(4);
      if (!select.IsNull(5)) record.before = select.Utf8Bytes(5).value_or(QByteArray());
      if (!select.IsNull(6)) record.after = select.Utf8Bytes(6).value_or(QByteArray());
      record.workstation = select.Text(7);
      record.how = select.Text(8);
      record.applied = select.Int64(9) != 0;
      records.push_back(std::move(record));
    }
  }
  snapshot.Commit();
  return records;
}

std::int64_t MarkEmbeddedHistoryNotApplied(SqliteDatabase& db, std::int64_t userId, const QString& saveId) {
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  std::int64_t marked = 0;
  {
    SqliteStatement update(db,
                           "UPDATE SYSPARAM_HISTORY SET APPLIED = 0 WHERE SYSUSER_ID = ?1 AND SAVE_ID = ?2 "
                           "AND KIND = 'CLIENTPARAM' RETURNING 1");
    update.Bind(1, userId).Bind(2, saveId);
    while (update.Step()) ++marked;
  }
  transaction.Commit();
  return marked;
}
