/*
 * Runs a PgBouncer process in front of the shared test cluster for as long as the object lives.
 * The constructor writes the user list and the configuration into a folder below the cluster's
 * socket folder, forks the program, forks a watchdog that reads from a pipe, and waits for the
 * listening socket to appear. The destructor stops the program before it dismisses the watchdog,
 * so a test process that dies up to that moment still takes PgBouncer down with it.
 */
#include "tests/support/PgBouncer.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <stdexcept>

#include "tests/support/PostgresCluster.h"

namespace {

constexpr const char* kProgram = "/usr/sbin/pgbouncer";
constexpr const char* kRunAs = "nobody";  // PgBouncer refuses to run as root

[[noreturn]] void Fail(const QString& message) { throw std::runtime_error(("PgBouncer: " + message).toStdString()); }

void Write(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
    Fail("cannot write " + path);
}

}  // namespace

PgBouncer::PgBouncer(const QStringList& logins, int poolSize) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  static int made = 0;
  // Every instance uses the same port number, so a folder for each keeps the sockets apart: the
  // first gets pgbouncer1, the second pgbouncer2.
  folder_ = cluster.SocketFolder() + QStringLiteral("/pgbouncer%1").arg(++made);
  if (!QDir().mkpath(folder_)) Fail("cannot create " + folder_);
  const bool root = geteuid() == 0;
  // PgBouncer creates its socket and log in this folder after switching to the other user, who
  // must therefore own it.
  if (root) {
    const passwd* user = getpwnam(kRunAs);
    if (!user || chown(QFile::encodeName(folder_).constData(), user->pw_uid, user->pw_gid) != 0) {
      Fail("cannot hand " + folder_ + " over to " + kRunAs);
    }
  }
  QString users;
  // Even with auth_type trust, PgBouncer wants the login's name to be in this file.
  for (const QString& login : logins) users += QStringLiteral("\"%1\" \"\"\n").arg(login);
  Write(folder_ + QStringLiteral("/users.txt"), users);
  const QString config = folder_ + QStringLiteral("/pgbouncer.ini");
  // listen_backlog: 200 workstations connecting at once overflow the 128 of the default, and the
  // ones beyond it are refused outright (EAGAIN on a Unix socket).
  Write(config, QStringLiteral(
                    "[databases]\n* = host=%1 port=%2\n"
                    "[pgbouncer]\nlisten_addr =\nunix_socket_dir = %3\nlisten_port = %4\n"
                    "auth_type = trust\nauth_file = %3/users.txt\npool_mode = transaction\n"
                    "default_pool_size = %5\nmax_client_conn = 500\nlisten_backlog = 1024\nlogfile = %3/pgbouncer.log\n"
                    "server_check_delay = 0\n")
                    .arg(cluster.SocketFolder())
                    .arg(cluster.Port())
                    .arg(folder_)
                    .arg(kPort)
                    .arg(poolSize));
  // execv takes writable char pointers; building the arrays before the fork leaves the child
  // nothing to allocate.
  QByteArray program(kProgram), userFlag("-u"), user(kRunAs), configPath = QFile::encodeName(config);
  char* rootArguments[] = {program.data(), userFlag.data(), user.data(), configPath.data(), nullptr};
  char* arguments[] = {program.data(), configPath.data(), nullptr};
  if (access(kProgram, X_OK) != 0)
    Fail(QStringLiteral("%1 is missing; scripts/install-deps.sh installs it").arg(kProgram));
  const pid_t child = fork();
  if (child == 0) {
    // It writes its log to the file too; the test's output stays the test's.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execv(kProgram, root ? rootArguments : arguments);
    // Reached only when execv fails. _exit skips the exit handlers and unflushed buffers the child
    // copied from the test process.
    _exit(127);
  }
  pid_ = child;

  // Should the test process die, the watchdog finds the pipe closed and stops PgBouncer.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) Fail("cannot make the watchdog's pipe");
  const pid_t watchdog = fork();
  if (watchdog == 0) {
    // While the watchdog held its own copy of the write end, read would never report the pipe as
    // closed.
    close(fds[1]);
    char said = 0;
    while (read(fds[0], &said, 1) < 0) {}
    if (said != 's') kill(child, SIGTERM);
    _exit(0);
  }
  close(fds[0]);
  watchdogPipe_ = fds[1];
  watchdogPid_ = watchdog;

  const QString socket = folder_ + QStringLiteral("/.s.PGSQL.%1").arg(kPort);
  for (int i = 0; i < 200 && !QFile::exists(socket); ++i) {
    // Ends the wait early when the child has gone, a failed execv included, instead of sitting out
    // 200 rounds of 50 ms.
    if (waitpid(child, nullptr, WNOHANG) == child) {
      pid_ = -1;
      Fail("it stopped at once: " + QString::fromUtf8([&] {
             QFile log(folder_ + QStringLiteral("/pgbouncer.log"));
             return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
           }()));
    }
    QThread::msleep(50);
  }
  if (!QFile::exists(socket)) Fail("no socket after 10 seconds in " + folder_);
}

PgBouncer::~PgBouncer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (write(watchdogPipe_, "s", 1) != 1) {
    // Then the watchdog signals a PgBouncer that has gone already.
  }
  close(watchdogPipe_);
  waitpid(watchdogPid_, nullptr, 0);
  QDir(folder_).removeRecursively();
}

QString PgBouncer::Conninfo(const QString& database, const QString& role) const {
  // libpq takes a host that begins with a slash as the folder of a Unix socket.
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(folder_).arg(kPort).arg(database, role);
}
