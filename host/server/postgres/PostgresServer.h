#pragma once
// The application server shared by many workstations: a PostgreSQL database reached through libpq,
// answering the same requests as the embedded server (EmbeddedServer.h), with the same answers and
// the same refusals. The session's user is the SYSUSER row whose LOGIN is the role that logged in;
// the database's row-level security (PostgresSchema.h) keeps that role to its own user's rows, so
// nothing here is trusted to do it alone. Names match ignoring letter case in every alphabet, where
// the embedded server folds only ASCII letters. One object is used by one thread at a time.
#include <QString>
#include <cstdint>
#include <memory>

#include "host/server/ServerChannel.h"
#include "host/server/postgres/PostgresExport.h"

class USERPROP_POSTGRES_EXPORT PostgresServer : public IServerChannel {
public:
  // Connects (see PostgresConnection.h) and finds the session's user; raises EServerError naming
  // the server when it cannot be reached, the schema is missing or the login has no SYSUSER row.
  explicit PostgresServer(const QString& conninfo);
  ~PostgresServer() override;
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  QByteArray ExecXMLUtf8(QByteArray request) override;

  std::int64_t SessionUserId() const;
  // Waits for the server so far, the opening's included (see PostgresConnection::RoundTrips).
  long long RoundTrips() const;
  // Where the session is connected, without the password.
  QString Where() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
