#include "platform/sysutils/FileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/SystemError.h"

namespace {

[[noreturn]] void Fail(const QString& path, const QString& cause, const QString& advice) {
  throw EInOutError(
      QStringLiteral("Не удалось занять файл блокировки %1: %2. Что сделать: %3.").arg(path, cause, advice));
}

[[noreturn]] void Fail(const QString& path, int error) {
  Fail(path, SystemErrorReason(error), SystemErrorAdvice(error));
}

}  // namespace

QString TFileLock::LockPathFor(const QString& path) { return path + QStringLiteral(".lock"); }

TFileLock::TFileLock(const QString& path, int waitMs) {
  const QString lockPath = LockPathFor(path);
  const QByteArray native = QFile::encodeName(lockPath);
  fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    // The umask may take bits off the mode given to open, never add them; set it exactly.
    if (::fchmod(fd_, 0600) != 0) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      Fail(lockPath, error);
    }
  } else if (errno == EEXIST) {
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
  }
  if (fd_ < 0) Fail(lockPath, errno);
  QElapsedTimer waited;
  waited.start();
  // Polling rather than a blocking flock: a program that hangs while holding the lock must not hang
  // every other one with it.
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || waited.elapsed() >= waitMs) {
      ::close(fd_);
      fd_ = -1;
      if (error != EWOULDBLOCK) Fail(lockPath, error);
      Fail(lockPath, QStringLiteral("другая программа держит его уже %1 мс").arg(waited.elapsed()),
           QStringLiteral("дождитесь, пока другая программа закончит работу с файлом, или закройте её, и повторите"));
    }
    QThread::msleep(20);
  }
}

TFileLock::~TFileLock() {
  // Closing releases the flock; the lock file stays so that every program locks the same inode.
  if (fd_ >= 0) ::close(fd_);
}
