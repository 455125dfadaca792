#pragma once
// The application servers a session can open, each known by what the user gives to name one: the
// embedded server by the path of its file server.db, a shared PostgreSQL server by a libpq
// connection string (key=value pairs or a postgres:// URI). One table lists the back ends
// (ServerBackends.cpp); the host asks it which one a text names and opens that, so that nothing
// above host/server knows the kinds of server. Telling them apart looks at the text alone: no
// library is loaded and nothing is connected until a back end is asked to open.
#include <QString>
#include <cstdint>
#include <memory>
#include <span>

#include "host/server/ServerChannel.h"
#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT TOpenedServer {
  std::unique_ptr<IServerChannel> channel;
  std::int64_t userId = 0;  // the session's user, as the server knows it
};

struct TServerBackend {
  const char* name;  // its own, as the tests of every server know it (tests/host/server/ServerSites.h)
  // Whether the text names a server of this back end.
  bool (*names)(const QString& given);
  // Whether the server's login decides the session's user; otherwise the host says who it is.
  bool userFromLogin;
  // The session's server; `userId` counts only where the login does not decide. Raises EServerError.
  TOpenedServer (*open)(const QString& given, std::int64_t userId);
  // Where the server is, as the host names it while connecting; never a password.
  QString (*describe)(const QString& given);
  // Creates or upgrades the server's tables; returns where, without a password. Raises EServerError.
  QString (*installSchema)(const QString& given);
};

// Every back end, in the order they are asked whether a text names theirs.
USERPROP_RUNTIME_EXPORT std::span<const TServerBackend* const> ServerBackends();
// The first back end that names the text. The shared server is asked last and names any text: libpq
// reads whatever is no URI as key=value pairs and says itself what is wrong with it.
USERPROP_RUNTIME_EXPORT const TServerBackend& ServerBackendFor(const QString& given);
