#pragma once
// A throw-away PostgreSQL server for the tests of one process: initdb in a temporary folder, reached
// only through a Unix socket in that folder (no TCP), so that clusters of tests running side by side
// never meet. Run as root, the server runs as the unprivileged user nobody, as PostgreSQL requires.
// Stopped and removed when the process ends, also when it dies: a watchdog process does it then.
// A machine without the PostgreSQL server raises, which fails the test that asked.
#include <QString>
#include <QStringList>

class PostgresConnection;

class PostgresCluster {
public:
  // The process's cluster, started on first use.
  static PostgresCluster& Shared();

  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Local connections are trusted, so any role logs in without a password, except the members of
  // the groups below.
  QString Conninfo(const QString& database, const QString& role = QStringLiteral("postgres")) const;
  QString SocketFolder() const { return folder_; }
  int Port() const { return kPort; }

  // A fresh UTF-8 database owned by a fresh login role, which may grant userprop_user and create
  // nothing else, as the README's administrator sets up; each call its own names. The owner's
  // search_path there starts with the schema userprop. Returns the database's name, which is also
  // its owner's.
  QString CreateDatabase();

  // A login role that holds userprop_user, made once per cluster.
  void EnsureUserLogin(const QString& role);
  // The same, in one of these groups: its login needs the password "secret-<role>", or is refused.
  static constexpr const char* kPasswordLogins = "password_logins";
  static constexpr const char* kRefusedLogins = "refused_logins";
  void EnsureLoginInGroup(const QString& role, const char* group);

  // Stops the server (ending every connection, as an administrator's restart does) and starts it
  // again; returns once it accepts connections.
  void Restart();

private:
  PostgresCluster();
  ~PostgresCluster();
  QStringList Run(const QString& program, const QStringList& arguments) const;
  void StartServer();
  void StartWatchdog();
  void StopWatchdog();

  static constexpr int kPort = 5432;
  QString bin_;
  QString folder_;
  long long postmasterPid_ = 0;
  int watchdogPipe_ = -1;
  int watchdogPid_ = -1;  // a pid_t
  int databases_ = 0;
};
