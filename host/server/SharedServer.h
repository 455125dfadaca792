#pragma once
// The shared server (PostgreSQL) for a session, from the library that holds it. That library is
// loaded on first use, so that a host on the embedded server never loads the database client and
// the two dozen libraries it brings.
#include <QString>
#include <cstdint>
#include <memory>

#include "host/server/ServerBackends.h"
#include "host/server/ServerChannel.h"
#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT TSharedServer {
  std::unique_ptr<IServerChannel> channel;
  std::int64_t userId = 0;  // the session's user, as the login decided
};

// The shared server as a back end of the table in ServerBackends.h: named by any connection string
// (asked last, it takes every text that names no other server), the user decided by the login.
extern const TServerBackend kSharedServerBackend;

// Both raise EServerError: the library missing or unusable (its path named), or what the server
// said.
USERPROP_RUNTIME_EXPORT TSharedServer OpenSharedServer(const QString& conninfo);
// Creates or upgrades the schema as the database's owner; returns where, without the password.
USERPROP_RUNTIME_EXPORT QString InstallSharedServerSchema(const QString& conninfo);
// "узел H, порт P, база данных D" as the connection string and libpq's environment give them,
// before anything is connected; never the password.
USERPROP_RUNTIME_EXPORT QString SharedServerName(const QString& conninfo);

// What the library offers, under the C name kSharedServerEntryName.
struct USERPROP_RUNTIME_EXPORT TSharedServerEntry {
  TSharedServer (*open)(const QString& conninfo);
  QString (*installSchema)(const QString& conninfo);
  QString (*name)(const QString& conninfo);
};
inline constexpr const char* kSharedServerEntryName = "UserPropSharedServerEntry";
// The library's file; USERPROP_SHARED_SERVER_LIBRARY names another one.
inline constexpr const char* kSharedServerLibrary = "libuserprop_host_postgres.so";
