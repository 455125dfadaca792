#pragma once
// A PgBouncer in transaction pooling mode in front of the process's PostgreSQL cluster, as sites
// serve hundreds of workstations: each transaction goes to whichever server connection of the login's
// pool is free, so nothing a session set outside a transaction is there for the next one. It
// listens on a Unix socket in a folder of its own (no TCP), trusts the logins it is given as the
// cluster does, and stops with the object, or with the test process when that dies.
#include <QString>
#include <QStringList>

class PgBouncer {
public:
  // poolSize: server connections per database and login; one makes every session of a login take
  // turns on the same server connection.
  PgBouncer(const QStringList& logins, int poolSize = 1);
  ~PgBouncer();
  PgBouncer(const PgBouncer&) = delete;
  PgBouncer& operator=(const PgBouncer&) = delete;

  QString Conninfo(const QString& database, const QString& role) const;
  QString SocketFolder() const { return folder_; }
  int Port() const { return kPort; }

private:
  static constexpr int kPort = 6432;
  QString folder_;
  int pid_ = -1;  // a pid_t
  int watchdogPipe_ = -1;
  int watchdogPid_ = -1;
};
