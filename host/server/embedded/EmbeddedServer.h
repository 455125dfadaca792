#pragma once
// The application server that ships with the host: one session's user served from the SQLite file
// server.db in the data folder, created with its tables on first use. Several objects (threads,
// processes) may share the file; WAL journalling and a busy timeout let them take turns.
// One object is used by one thread at a time.
//
// The file. Created readable and writable by its owner only (its log files follow its mode); an
// existing file keeps its mode. Construction only reads a file that holds the tables, so it never
// waits for another writer; a missing table is created. It raises, changing nothing, when the data
// folder or the file is read-only, when the file is no database, or when a table has other columns
// than the server's. A save waits a few seconds for another writer, under the wait cursor, then
// raises saying the database is busy.
//
// It answers every request of the channel's protocol (host/server/ServerProtocol.h).
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/server/RefAccessMode.h"
#include "host/server/ServerHistory.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerRecords.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT EmbeddedServer : public IServerChannel {
public:
  EmbeddedServer(const QString& dataFolder, std::int64_t sessionUserId);
  ~EmbeddedServer() override;
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  QByteArray ExecXMLUtf8(QByteArray request) override;

  std::int64_t SessionUserId() const;
  QString DatabasePath() const;

  // Administration by the host application and by tests; not reachable through requests.
  void SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode);
  // Return the new record's ID.
  std::int64_t AddUserCert(std::int64_t userId, const UserCertRecord& record);
  std::int64_t AddMessageSite(const MessageSiteRecord& record);
  // What the site keeps of each user's history (HISTORY_RETENTION), and any user's records, newest first.
  void SetHistoryRetention(const HistoryRetention& retention);
  std::vector<HistoryRecord> HistoryOf(std::int64_t userId);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
