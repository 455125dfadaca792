#include "host/server/embedded/EmbeddedHistory.h"

#include <QDateTime>
#include <algorithm>

#include "host/server/embedded/Sqlite.h"

const EmbeddedHistoryTable kEmbeddedHistoryTables[3] = {
    // BEFORE_VALUE is NULL where there was no value before; BYTES is what the record weighs.
    {"SYSPARAM_HISTORY",
     "(ID INTEGER PRIMARY KEY, SYSUSER_ID INTEGER NOT NULL, SAVE_ID TEXT NOT NULL, CHANGED_AT TEXT NOT NULL, "
     "KIND TEXT NOT NULL, NAME TEXT NOT NULL, BEFORE_VALUE TEXT, AFTER_VALUE TEXT, WORKSTATION TEXT NOT NULL, "
     "HOW TEXT NOT NULL, APPLIED INTEGER NOT NULL, BYTES INTEGER NOT NULL)",
     "CREATE INDEX IF NOT EXISTS SYSPARAM_HISTORY_AT ON SYSPARAM_HISTORY (SYSUSER_ID, CHANGED_AT); "
     "CREATE INDEX IF NOT EXISTS SYSPARAM_HISTORY_USER ON SYSPARAM_HISTORY (SYSUSER_ID)"},
    // Each user's records and bytes, kept by the saves, so that a save need not count them.
    {"SYSPARAM_HISTORY_USAGE", "(SYSUSER_ID INTEGER PRIMARY KEY, RECORDS INTEGER NOT NULL, BYTES INTEGER NOT NULL)",
     nullptr},
    {"HISTORY_RETENTION", "(KEEP_DAYS INTEGER NOT NULL, KEEP_RECORDS INTEGER NOT NULL)", nullptr},
};

HistoryRetention EmbeddedHistoryRetention(SqliteDatabase& db) {
  SqliteStatement select(db, "SELECT KEEP_DAYS, KEEP_RECORDS FROM HISTORY_RETENTION LIMIT 1");
  HistoryRetention retention;
  if (select.Step()) {
    retention.keepDays = static_cast<int>(std::clamp<std::int64_t>(select.Int64(0), 0, 1000000));
    retention.keepRecords = static_cast<int>(std::clamp<std::int64_t>(select.Int64(1), 0, 100000000));
  }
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
      : db(db),
        userId(userId),
        origin(origin),
        at(HistoryTimeNow()),
        // The stored value is read in the statement that records it, so that a save looks each
        // key up once more than it did without the history, not twice.
        property(db,
                 "INSERT INTO SYSPARAM_HISTORY (SYSUSER_ID, SAVE_ID, CHANGED_AT, KIND, NAME, BEFORE_VALUE, "
                 "AFTER_VALUE, WORKSTATION, HOW, APPLIED, BYTES) "
                 "SELECT ?1, ?2, ?3, 'SYSPARAM', coalesce(s.NAME, ?4), s.PARAM_VALUE, ?5, ?6, ?7, 1, "
                 "length(CAST(?4 AS BLOB)) + coalesce(length(CAST(s.PARAM_VALUE AS BLOB)), 0) + "
                 "length(CAST(?5 AS BLOB)) "
                 "FROM (SELECT 1) AS one LEFT JOIN SYSPARAM s ON s.SYSUSER_ID = ?1 AND s.NAME = ?4 "
                 "WHERE s.PARAM_VALUE IS NOT ?5 AND CASE ?8 WHEN 0 THEN 1 WHEN 1 THEN s.PARAM_VALUE = ?9 "
                 "ELSE s.PARAM_VALUE IS NULL END "
                 "RETURNING BYTES") {}

  SqliteDatabase& db;
  std::int64_t userId;
  const SaveOrigin& origin;
  QString at;
  SqliteStatement property;
  std::int64_t records = 0, bytes = 0;  // what this save added

  void ClientParams();
  void Trim(const HistoryRetention& retention);
};

TEmbeddedHistoryWriter::TEmbeddedHistoryWriter(SqliteDatabase& db, std::int64_t userId, const SaveOrigin& origin)
    : impl_(std::make_unique<Impl>(db, userId, origin)) {}

TEmbeddedHistoryWriter::~TEmbeddedHistoryWriter() = default;

bool TEmbeddedHistoryWriter::Record(const UserProperty& entry, Expect expect) {
  SqliteStatement& insert = impl_->property;
  insert.Reset();
  insert.Bind(1, impl_->userId).Bind(2, impl_->origin.saveId).Bind(3, impl_->at);
  insert.Bind(6, impl_->origin.workstation).Bind(7, impl_->origin.how);
  insert.Bind(4, entry.name).BindUtf8(5, entry.value).Bind(8, static_cast<std::int64_t>(expect));
  if (expect == Expect::LoadedValue) insert.BindUtf8(9, *entry.loadedValue);
  if (!insert.Step()) return false;
  ++impl_->records;
  impl_->bytes += insert.Int64(0);
  insert.Reset();
  return true;
}

void TEmbeddedHistoryWriter::Impl::ClientParams() {
  if (origin.clientParams.empty()) return;
  SqliteStatement insert(db,
                         "INSERT INTO SYSPARAM_HISTORY (SYSUSER_ID, SAVE_ID, CHANGED_AT, KIND, NAME, BEFORE_VALUE, "
                         "AFTER_VALUE, WORKSTATION, HOW, APPLIED, BYTES) "
                         "VALUES (?1, ?2, ?3, 'CLIENTPARAM', ?4, ?5, ?6, ?7, ?8, 1, ?9)");
  for (const ClientParamChange& change : origin.clientParams) {
    insert.Reset();
    insert.Bind(1, userId).Bind(2, origin.saveId).Bind(3, at).Bind(4, change.name).Bind(7, origin.workstation);
    insert.Bind(8, origin.how).BindUtf8(6, change.after);
    if (change.before) insert.BindUtf8(5, *change.before);
    const std::int64_t weight =
        change.name.toUtf8().size() + (change.before ? change.before->size() : 0) + change.after.size();
    insert.Bind(9, weight).Run();
    ++records;
    bytes += weight;
  }
}

// The oldest records go first: those older than the site keeps, then as many as take the user
// beyond the number of records or the bytes he may keep. Each step reads only what it drops.
void TEmbeddedHistoryWriter::Impl::Trim(const HistoryRetention& retention) {
  SqliteStatement usage(db,
                        "INSERT INTO SYSPARAM_HISTORY_USAGE (SYSUSER_ID, RECORDS, BYTES) VALUES (?1, ?2, ?3) "
                        "ON CONFLICT (SYSUSER_ID) DO UPDATE SET RECORDS = RECORDS + excluded.RECORDS, "
                        "BYTES = BYTES + excluded.BYTES RETURNING RECORDS, BYTES");
  usage.Bind(1, userId).Bind(2, records).Bind(3, bytes);
  usage.Step();
  std::int64_t kept = usage.Int64(0), weight = usage.Int64(1);
  usage.Reset();
  const std::int64_t before = kept;
  {
    const QString cutoff = QDateTime::currentDateTimeUtc()
                               .addDays(-retention.keepDays)
                               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    SqliteStatement old(db, "DELETE FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1 AND CHANGED_AT < ?2 RETURNING BYTES");
    old.Bind(1, userId).Bind(2, cutoff);
    while (old.Step()) {
      --kept;
      weight -= old.Int64(0);
    }
  }
  if (kept > retention.keepRecords) {
    SqliteStatement oldest(
        db,
        "DELETE FROM SYSPARAM_HISTORY WHERE ID IN (SELECT ID FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = "
        "?1 ORDER BY ID LIMIT ?2) RETURNING BYTES");
    oldest.Bind(1, userId).Bind(2, kept - retention.keepRecords);
    while (oldest.Step()) {
      --kept;
      weight -= oldest.Int64(0);
    }
  }
  if (weight > kMaxUserHistoryBytes) {
    std::int64_t last = -1;
    {
      SqliteStatement oldest(db, "SELECT ID, BYTES FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1 ORDER BY ID");
      oldest.Bind(1, userId);
      while (weight > kMaxUserHistoryBytes && oldest.Step()) {
        last = oldest.Int64(0);
        --kept;
        weight -= oldest.Int64(1);
      }
    }
    SqliteStatement drop(db, "DELETE FROM SYSPARAM_HISTORY WHERE SYSUSER_ID = ?1 AND ID <= ?2");
    drop.Bind(1, userId).Bind(2, last).Run();
  }
  if (kept != before) {
    SqliteStatement update(db, "UPDATE SYSPARAM_HISTORY_USAGE SET RECORDS = ?2, BYTES = ?3 WHERE SYSUSER_ID = ?1");
    update.Bind(1, userId).Bind(2, std::max<std::int64_t>(kept, 0)).Bind(3, std::max<std::int64_t>(weight, 0)).Run();
  }
}

void TEmbeddedHistoryWriter::Finish(const HistoryRetention& retention) {
  impl_->ClientParams();
  impl_->Trim(retention);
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
