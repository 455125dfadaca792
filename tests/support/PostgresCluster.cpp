/*
 * Builds, runs and removes a private PostgreSQL server by driving the installed initdb, pg_ctl and
 * pg_basebackup, and creates databases and roles in it for the tests. The constructor makes the
 * folder, runs initdb, writes the access rules and settings, starts the server and only then forks
 * the watchdog, which gets the server's process id by copy. Whatever changes a process id, a
 * restart or a new standby, therefore has to replace the watchdog too. The helpers that create
 * databases and roles connect as the superuser postgres over the Unix socket. Failed steps throw
 * through Fail.
 */
#include "tests/support/PostgresCluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <ctime>
#include <stdexcept>

#include "host/server/postgres/PostgresConnection.h"

namespace {

// Used only when the tests run as root: the server runs as this user, so the cluster's folder and
// the TLS key are handed to the same one.
constexpr const char* kServerUser = "nobody";

[[noreturn]] void Fail(const QString& message) {
  throw std::runtime_error(("PostgreSQL test cluster: " + message).toStdString());
}

QString FindServerBin() {
  QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Numeric comparison ranks 16 above 9.6, where plain text order would put 9.6 first. The sort is
  // descending, so the newest version is tried first.
  QCollator numeric;
  numeric.setNumericMode(true);
  std::sort(versions.begin(), versions.end(),
            [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
  for (const QString& version : versions) {
    const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
    // A version folder may hold client programs alone; such a one is passed over for the next
    // older version.
    if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl"))) return bin;
  }
  Fail(QStringLiteral("no initdb and pg_ctl under /usr/lib/postgresql/*/bin; scripts/install-deps.sh installs them"));
}

// Waits for the test process to end. Told "stopped" it has nothing to do; finding the pipe closed
// without a word, the process died, and the server would outlive it: stop it at once and remove
// its folder. Only async-signal-safe calls after fork.
[[noreturn]] void Watch(int pipe, pid_t postmaster, pid_t standby, char* const removeFolder[]) {
  char said = 0;
  // A negative result is an interrupted read and is tried again. At the end of the pipe read
  // returns 0 and leaves said at 0, which tells a death from the 's' of an orderly stop.
  while (read(pipe, &said, 1) < 0) {}
  if (said == 's') _exit(0);
  for (pid_t server : {postmaster, standby}) {
    // Without a standby its id is 0, and kill with 0 would signal the watchdog's own process
    // group.
    if (server <= 0) continue;
    kill(server, SIGQUIT);
    // Signal 0 only asks whether the process still exists. Each server gets up to 100 pauses of 50
    // ms, 5 seconds, to go before the folder is removed under it.
    for (int i = 0; i < 100 && kill(server, 0) == 0; ++i) {
      const timespec pause{0, 50'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  // rm takes the place of the watchdog process, so the line after it runs only if rm could not be
  // started.
  execv("/bin/rm", removeFolder);
  _exit(1);
}

}  // namespace

PostgresCluster& PostgresCluster::Shared() {
  // Constructed on the first call and destroyed after main. Should the constructor throw, the
  // static stays unconstructed and the next call tries again.
  static PostgresCluster cluster(false);
  return cluster;
}

PostgresCluster& PostgresCluster::WithTls() {
  static PostgresCluster cluster(true);
  return cluster;
}

namespace {

// A port on 127.0.0.1 that nothing listens on now; the server takes it a moment later.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the kernel to choose a free one; getsockname then reads back
  // which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    Fail(QStringLiteral("no free TCP port on 127.0.0.1"));
  close(probe);
  return ntohs(address.sin_port);
}

void OpenSsl(const QString& folder, const QStringList& arguments) {
  QProcess process;
  // The file names in the arguments are relative, so keys and certificates land in this folder.
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral("openssl"), arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    Fail(QStringLiteral("openssl %1 failed: %2 %3; scripts/install-deps.sh installs openssl")
             .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()), process.errorString()));
  }
}

}  // namespace

// Elliptic-curve keys, quick to make; valid two days, long enough for any run.
void PostgresCluster::MakeCertificates() {
  // Makes a self-signed CA from a base name: "ca" gives ca.key and ca.crt, the latter being what
  // CaFile() returns. -nodes leaves the key unencrypted, so openssl asks for no passphrase.
  const auto newCa = [&](const QString& name, const QString& subject) {
    OpenSsl(folder_, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                      QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                      QStringLiteral("-nodes"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                      QStringLiteral("-out"), name + QStringLiteral(".crt"), QStringLiteral("-days"),
                      QStringLiteral("2"), QStringLiteral("-subj"), subject});
  };
  newCa(QStringLiteral("ca"), QStringLiteral("/CN=userprop test site CA"));
  newCa(QStringLiteral("other-ca"), QStringLiteral("/CN=userprop test other CA"));
  // This makes only the server's key and a signing request; the certificate comes from the x509
  // call below, signed with the first CA.
  OpenSsl(folder_, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
  QFile extensions(folder_ + QStringLiteral("/server.ext"));
  if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName = DNS:localhost\n") < 0)
    Fail(QStringLiteral("cannot write server.ext"));
  // Closing flushes the text to disk before openssl, a separate process, reads it.
  extensions.close();
  OpenSsl(folder_,
          {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
           QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
  // The server refuses a key that others may read; run as root, it runs as nobody and must own it.
  const QByteArray key = QFile::encodeName(folder_ + QStringLiteral("/server.key"));
  ::chmod(key.constData(), 0600);
  if (geteuid() == 0) {
    const passwd* user = getpwnam(kServerUser);
    if (!user || chown(key.constData(), user->pw_uid, user->pw_gid) != 0)
      Fail(QStringLiteral("cannot hand the key over"));
  }
}

QString PostgresCluster::TlsConninfo(const QString& database, const QString& role, const QString& host,
                                     const QString& rootCert) const {
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslmode=verify-full sslrootcert=%5")
      .arg(host)
      .arg(port_)
      .arg(database, role, rootCert);
}

QStringList PostgresCluster::Run(const QString& program, const QStringList& arguments) const {
  QProcess process;
  process.setWorkingDirectory(folder_);
  // PostgreSQL's server programs refuse to run as root, so runuser switches the user first;
  // everything after the "--" is the program and its own arguments.
  if (geteuid() == 0) {
    process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QString::fromLatin1(kServerUser),
                                                         QStringLiteral("--"), bin_ + u'/' + program} +
                                                 arguments);
  } else {
    process.start(bin_ + u'/' + program, arguments);
  }
  // False from waitForFinished covers both a program that never started and one still running
  // after two minutes; errorString tells the two apart in the message.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    Fail(QStringLiteral("%1 failed: %2 %3")
             .arg(program, QString::fromLocal8Bit(process.readAllStandardError()), process.errorString()));
  }
  // Output that ends in a line break yields an empty last element.
  return QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n');
}

PostgresCluster::PostgresCluster(bool tls) : bin_(FindServerBin()) {
  QByteArray folder = QDir::temp().filePath(QStringLiteral("userprop-pg-XXXXXX")).toLocal8Bit();
  // mkdtemp replaces the X's in place, so folder_ may be taken from the buffer only after this
  // call.
  if (!mkdtemp(folder.data())) Fail(QStringLiteral("cannot create a temporary folder"));
  folder_ = QString::fromLocal8Bit(folder);
  // mkdtemp gives access to the creator alone. As root, the folder must change hands before
  // initdb, which runs as the other user, can write in it.
  if (geteuid() == 0) {
    const passwd* user = getpwnam(kServerUser);
    if (!user) Fail(QStringLiteral("there is no user %1 to run the server as").arg(QLatin1String(kServerUser)));
    if (chown(folder.constData(), user->pw_uid, user->pw_gid) != 0)
      Fail(QStringLiteral("cannot hand %1 over").arg(folder_));
  }
  const QString data = folder_ + QStringLiteral("/data");
  // The C locale on purpose: matching names ignoring letter case must not lean on the database's locale.
  Run(QStringLiteral("initdb"),
      {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
       QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--auth=trust"),
       QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
  // Members of these groups log in as a site's administrator may have it: with a password, or not
  // at all; everyone else is trusted.
  QFile hba(data + QStringLiteral("/pg_hba.conf"));
  if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    Fail(QStringLiteral("cannot write pg_hba.conf"));
  // PostgreSQL applies the first line that matches, so the two groups must come before the line
  // that trusts everyone. The "+" stands for members of the role, direct or indirect. Truncating
  // dropped the rules initdb wrote.
  hba.write(QStringLiteral("local all +%1 scram-sha-256\nlocal all +%2 reject\nlocal all all trust\n"
                           "local replication all trust\n")
                .arg(QLatin1String(kPasswordLogins), QLatin1String(kRefusedLogins))
                .toUtf8());
  if (tls) hba.write("hostssl all all 127.0.0.1/32 trust\nhostnossl all all 127.0.0.1/32 reject\n");
  hba.close();
  QFile config(data + QStringLiteral("/postgresql.conf"));
  if (!config.open(QIODevice::Append | QIODevice::Text)) Fail(QStringLiteral("cannot configure %1").arg(data));
  if (tls) {
    // Chosen before the settings are written, because port_ names the TCP port and the Unix socket
    // alike. Without TLS the fixed port will do, as each socket lies in a folder of its own.
    port_ = FreePort();
    MakeCertificates();
    config.write(QStringLiteral("ssl = on\nssl_cert_file = '%1/server.crt'\nssl_key_file = '%1/server.key'\n")
                     .arg(folder_)
                     .toUtf8());
  }
  // Appended after initdb's own settings, and the last entry for a name wins. The arguments fill
  // the placeholders by number, not by position: folder, port, then address. Turning fsync and its
  // companions off trades crash safety for speed, which suits data thrown away at the end.
  config.write(QStringLiteral("listen_addresses = '%3'\nunix_socket_directories = '%1'\nport = %2\n"
                              "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                              "max_connections = 30\nshared_buffers = 16MB\n")
                   .arg(folder_)
                   .arg(port_)
                   .arg(tls ? QStringLiteral("127.0.0.1") : QString())
                   .toUtf8());
  config.close();
  // The server must be up first: StartServer reads the process id that StartWatchdog copies into
  // the fork.
  StartServer();
  StartWatchdog();
}

void PostgresCluster::StartServer() {
  const QString data = folder_ + QStringLiteral("/data");
  // With -w pg_ctl returns once the server accepts connections. pg_ctl itself then ends, so the
  // server is no child of this process, and its id has to come from the first line of
  // postmaster.pid.
  Run(QStringLiteral("pg_ctl"),
      {QStringLiteral("-D"), data, QStringLiteral("-l"), folder_ + QStringLiteral("/server.log"), QStringLiteral("-w"),
       QStringLiteral("-s"), QStringLiteral("start")});
  QFile pidFile(data + QStringLiteral("/postmaster.pid"));
  if (!pidFile.open(QIODevice::ReadOnly)) Fail(QStringLiteral("the server left no postmaster.pid"));
  postmasterPid_ = QString::fromLatin1(pidFile.readLine()).trimmed().toLongLong();
}

void PostgresCluster::StartWatchdog() {
  // Everything the watchdog needs is made before fork.
  QByteArray folder = folder_.toLocal8Bit();
  QByteArray rmArg0 = "rm", rmArg1 = "-rf";
  char* removeFolder[] = {rmArg0.data(), rmArg1.data(), folder.data(), nullptr};
  int fds[2];
  // Close-on-exec keeps programs started later from inheriting the write end; one that outlived
  // the test process would hold the pipe open and hide its death from the watchdog.
  if (pipe2(fds, O_CLOEXEC) != 0) Fail(QStringLiteral("cannot make the watchdog's pipe"));
  const pid_t watchdog = fork();
  if (watchdog == 0) {
    close(fds[1]);
    Watch(fds[0], static_cast<pid_t>(postmasterPid_), static_cast<pid_t>(standbyPid_), removeFolder);
  }
  close(fds[0]);
  watchdogPipe_ = fds[1];
  watchdogPid_ = watchdog;
}

void PostgresCluster::StopWatchdog() {
  if (write(watchdogPipe_, "s", 1) != 1) {
    // Then the watchdog takes the closing pipe for a death and does the same once more.
  }
  close(watchdogPipe_);
  // Reaps the watchdog, so repeated restarts leave no zombies behind.
  waitpid(watchdogPid_, nullptr, 0);
}

void PostgresCluster::Restart() {
  // The watchdog knows the server by its process, which a restart replaces.
  StopWatchdog();
  // Fast mode disconnects the sessions instead of waiting for them to leave, and -w returns only
  // after the server has stopped, so the start that follows finds the folder and port released.
  Run(QStringLiteral("pg_ctl"),
      {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("fast"),
       QStringLiteral("-w"), QStringLiteral("-s"), QStringLiteral("stop")});
  StartServer();
  StartWatchdog();
}

// Runs after main has returned, so it uses no Qt process machinery: a signal to the server and a
// wait for it to go.
PostgresCluster::~PostgresCluster() {
  // SIGQUIT makes PostgreSQL quit at once without a checkpoint, enough for data about to be
  // deleted. The wait is at most 200 times 25 ms, 5 seconds for each server.
  if (standbyPid_ > 0) {
    const pid_t standby = static_cast<pid_t>(standbyPid_);
    kill(standby, SIGQUIT);
    for (int i = 0; i < 200 && kill(standby, 0) == 0; ++i) {
      const timespec pause{0, 25'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  const pid_t postmaster = static_cast<pid_t>(postmasterPid_);
  kill(postmaster, SIGQUIT);
  // waitpid cannot serve here, as the server is not this process's child; probing with signal 0
  // works for any process it may signal.
  for (int i = 0; i < 200 && kill(postmaster, 0) == 0; ++i) {
    const timespec pause{0, 25'000'000};
    nanosleep(&pause, nullptr);
  }
  QDir(folder_).removeRecursively();
  // Dismissed last, so that a death during the steps above still leaves someone to finish them.
  StopWatchdog();
}

int PostgresCluster::StartStandby() {
  // A second call starts nothing and returns the same port, 5433.
  if (standbyPid_ > 0) return kPort + 1;
  const QString data = folder_ + QStringLiteral("/standby");
  // Copies the running cluster over its Unix socket. -R writes the standby marker and the
  // connection back to the primary, and -X stream fetches the log written during the copy.
  Run(QStringLiteral("pg_basebackup"),
      {QStringLiteral("-h"), folder_, QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
       QStringLiteral("postgres"), QStringLiteral("-D"), data, QStringLiteral("-R"), QStringLiteral("--no-sync"),
       QStringLiteral("--checkpoint=fast"), QStringLiteral("-X"), QStringLiteral("stream")});
  QFile config(data + QStringLiteral("/postgresql.conf"));
  if (!config.open(QIODevice::Append | QIODevice::Text)) Fail(QStringLiteral("cannot configure %1").arg(data));
  // The copy includes the primary's postgresql.conf, socket folder and all; the appended port
  // overrides the copied one, so the two sockets have different names in the same folder.
  config.write(QStringLiteral("port = %1\nhot_standby = on\n").arg(kPort + 1).toUtf8());
  config.close();
  Run(QStringLiteral("pg_ctl"),
      {QStringLiteral("-D"), data, QStringLiteral("-l"), folder_ + QStringLiteral("/standby.log"), QStringLiteral("-w"),
       QStringLiteral("-s"), QStringLiteral("start")});
  QFile pidFile(data + QStringLiteral("/postmaster.pid"));
  if (!pidFile.open(QIODevice::ReadOnly)) Fail(QStringLiteral("the standby left no postmaster.pid"));
  // The watchdog is told of the standby too.
  StopWatchdog();
  // Set between the two watchdogs, because the new one takes both process ids by copy at its fork.
  standbyPid_ = QString::fromLatin1(pidFile.readLine()).trimmed().toLongLong();
  StartWatchdog();
  return kPort + 1;
}

QString PostgresCluster::Conninfo(const QString& database, const QString& role) const {
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(folder_).arg(port_).arg(database, role);
}

QString PostgresCluster::CreateDatabase() {
  // The counter belongs to the cluster: the first call returns site1, the next site2, used for the
  // database and its owner alike.
  const QString name = QStringLiteral("site%1").arg(++databases_);
  PostgresConnection admin(Conninfo(QStringLiteral("postgres")));
  // Names made here, never taken from outside; identifiers cannot be parameters.
  admin.Exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(name).toUtf8().constData());
  // The owner role has to exist by now, and PostgreSQL refuses CREATE DATABASE inside a
  // transaction block.
  admin.ExecAlone(
      QStringLiteral("CREATE DATABASE %1 OWNER %1 ENCODING 'UTF8' TEMPLATE template0").arg(name).toUtf8().constData());
  // Roles belong to the whole cluster, not to one database, so from the second call on this one
  // exists already and a bare CREATE ROLE would fail.
  admin.Exec(
      "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'userprop_user') THEN "
      "CREATE ROLE userprop_user NOLOGIN; END IF; END $$");
  // The owner's own SQL names the tables as a psql session of the administrator's would after
  // SET search_path; the install and the functions name everything themselves.
  admin.Exec(
      QStringLiteral("ALTER ROLE %1 IN DATABASE %1 SET search_path = userprop, public").arg(name).toUtf8().constData());
  // The administrators' role, made by the superuser as the README's first step says; the owner hands
  // it to the administrators' logins.
  admin.Exec(
      "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'userprop_admin') THEN "
      "CREATE ROLE userprop_admin NOLOGIN; END IF; END $$");
  // The admin option is what lets the owner, no superuser, grant the role on to others.
  admin.Exec(QStringLiteral("GRANT userprop_admin TO %1 WITH ADMIN OPTION").arg(name).toUtf8().constData());
  return name;
}

// The group must be one of the two constants written into pg_hba.conf; membership in any other
// role falls through to the line that trusts everyone. The role is created before its password is
// set, and a role named anna gets "secret-anna".
void PostgresCluster::EnsureLoginInGroup(const QString& role, const char* group) {
  PostgresConnection admin(Conninfo(QStringLiteral("postgres")));
  admin.Exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                            "CREATE ROLE %1 NOLOGIN; END IF; END $$")
                 .arg(QLatin1String(group))
                 .toUtf8()
                 .constData());
  EnsureUserLogin(role);
  admin.Exec(QStringLiteral("ALTER ROLE %1 PASSWORD 'secret-%1'").arg(role).toUtf8().constData());
  admin.Exec(QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(group), role).toUtf8().constData());
}

void PostgresCluster::EnsureUserLogin(const QString& role) {
  PostgresConnection admin(Conninfo(QStringLiteral("postgres")));
  // The name is a value here and travels as a parameter, while the statements below have to paste
  // it in as an identifier. The query selects no columns, but an existing role still yields a row.
  if (admin.Exec("SELECT FROM pg_roles WHERE rolname = $1", {role}).empty()) {
    admin.Exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role).toUtf8().constData());
  }
  admin.Exec(
      "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'userprop_user') THEN "
      "CREATE ROLE userprop_user NOLOGIN; END IF; END $$");
  // Granting a membership that is already held raises only a notice, so repeated calls for one
  // role are fine.
  admin.Exec(QStringLiteral("GRANT userprop_user TO %1").arg(role).toUtf8().constData());
}
