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
  // A second one that also listens on 127.0.0.1, at a free port, for TLS only: its certificate is
  // for the name localhost, issued by a throw-away CA (CaFile()); another throw-away CA
  // (OtherCaFile()) issued nothing it has. Its Unix socket serves the tests' own set-up.
  static PostgresCluster& WithTls();

  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Local connections are trusted, so any role logs in without a password, except the members of
  // the groups below.
  QString Conninfo(const QString& database, const QString& role = QStringLiteral("postgres")) const;
  QString SocketFolder() const { return folder_; }
  // A program of the server's installation, pgbench for one.
  QString Program(const QString& name) const { return bin_ + u'/' + name; }
  int Port() const { return port_; }
  // For the TLS cluster: reached over TCP by the given name, verifying the server's certificate
  // against rootCert.
  QString TlsConninfo(const QString& database, const QString& role, const QString& host, const QString& rootCert) const;
  QString CaFile() const { return folder_ + QStringLiteral("/ca.crt"); }
  QString OtherCaFile() const { return folder_ + QStringLiteral("/other-ca.crt"); }

  // A fresh UTF-8 database owned by a fresh login role, which is not a member of userprop_user and
  // may create nothing else, as the README's administrator sets up; each call its own names. The owner's
  // search_path there starts with the schema userprop. Returns the database's name, which is also
  // its owner's.
  QString CreateDatabase();

  // A login role that holds userprop_user, made once per cluster and granted by the superuser.
  void EnsureUserLogin(const QString& role);
  // The same, in one of these groups: its login needs the password "secret-<role>", or is refused.
  static constexpr const char* kPasswordLogins = "password_logins";
  static constexpr const char* kRefusedLogins = "refused_logins";
  void EnsureLoginInGroup(const QString& role, const char* group);

  // A hot standby of this cluster, streaming from it, on the same socket folder; started once, with
  // what the cluster holds then. Returns its port.
  int StartStandby();

  // Stops the server (ending every connection, as an administrator's restart does) and starts it
  // again; returns once it accepts connections.
  void Restart();

private:
  explicit PostgresCluster(bool tls);
  ~PostgresCluster();
  void MakeCertificates();
  QStringList Run(const QString& program, const QStringList& arguments) const;
  void StartServer();
  void StartWatchdog();
  void StopWatchdog();

  static constexpr int kPort = 5432;
  int port_ = kPort;
  QString bin_;
  QString folder_;
  long long postmasterPid_ = 0;
  long long standbyPid_ = 0;
  int watchdogPipe_ = -1;
  int watchdogPid_ = -1;  // a pid_t
  int databases_ = 0;
};
