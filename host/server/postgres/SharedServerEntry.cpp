// The one symbol the runtime looks up when a session opens a shared server (SharedServer.h).
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresExport.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "host/server/SharedServer.h"

namespace {

TSharedServer Open(const QString& conninfo) {
  auto server = std::make_unique<PostgresServer>(conninfo);
  // Taken before the move in the return: a braced list is evaluated left to right, so server would
  // already be empty when its second element is reached.
  const std::int64_t userId = server->SessionUserId();
  return {std::move(server), userId};
}

QString InstallSchema(const QString& conninfo) {
  // A connection of its own, closed on return; no PostgresServer is made, since that would refuse
  // a database whose schema is still missing.
  PostgresConnection connection(conninfo);
  InstallPostgresSchema(connection);
  return connection.Where();
}

QString Name(const QString& conninfo) { return PostgresConnection::Describe(conninfo); }

// Lives as long as the library stays loaded, so the pointer handed out needs no freeing.
const TSharedServerEntry kEntry{&Open, &InstallSchema, &Name};

}  // namespace

extern "C" USERPROP_POSTGRES_EXPORT const TSharedServerEntry* UserPropSharedServerEntry() { return &kEntry; }
