#pragma once
// The embedded server's part of the history (host/server/ServerHistory.h): its tables in
// server.db and the statements a save runs in its own transaction to record what it changes and
// drop what the site's retention no longer keeps.
#include <QString>
#include <cstdint>
#include <QByteArrayView>
#include <memory>
#include <optional>
#include <vector>

#include "host/server/ServerHistory.h"
#include "host/server/ServerRequests.h"
#include "platform/sysutils/RuntimeExport.h"

class SqliteDatabase;

// What the server's schema adds for the history: table names and what follows them in CREATE
// TABLE, and the indexes made with them.
struct EmbeddedHistoryTable {
  const char* name;
  const char* definition;
  const char* index;  // nullptr: none
};
extern const EmbeddedHistoryTable kEmbeddedHistoryTables[3];

// The site's retention, as HISTORY_RETENTION holds it (the defaults without a row).
USERPROP_RUNTIME_EXPORT HistoryRetention EmbeddedHistoryRetention(SqliteDatabase& db);
USERPROP_RUNTIME_EXPORT void SetEmbeddedHistoryRetention(SqliteDatabase& db, const HistoryRetention& retention);

// One save's records, inside the save's write transaction.
class TEmbeddedHistoryWriter {
public:
  TEmbeddedHistoryWriter(SqliteDatabase& db, std::int64_t userId, const SaveOrigin& origin);
  ~TEmbeddedHistoryWriter();
  TEmbeddedHistoryWriter(const TEmbeddedHistoryWriter&) = delete;
  TEmbeddedHistoryWriter& operator=(const TEmbeddedHistoryWriter&) = delete;

  // A value the save changes (its stored spelling of the name; no `before` where there was no
  // row), recorded when Finish runs.
  void Add(const QString& name, std::optional<QByteArrayView> before, QByteArrayView after);
  // The records of what was added and of the origin's client parameters, a few rows to a
  // statement; then what the retention no longer keeps goes, and what would take the user beyond
  // his bytes with his properties' `propertyBytes`.
  void Finish(const HistoryRetention& retention, std::int64_t propertyBytes);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The user's records, newest first.
USERPROP_RUNTIME_EXPORT std::vector<HistoryRecord> EmbeddedHistory(SqliteDatabase& db, std::int64_t userId);
// How many client parameter records of the save were marked.
std::int64_t MarkEmbeddedHistoryNotApplied(SqliteDatabase& db, std::int64_t userId, const QString& saveId);
