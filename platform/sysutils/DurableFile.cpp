#include "platform/sysutils/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sysutils/Exception.h"

namespace {

[[noreturn]] void Fail(const char* doing, const QString& path, const char* step, int error) {
  throw EInOutError(QStringLiteral("Cannot %1 %2: %3 failed: %4")
                        .arg(QLatin1String(doing), path, QLatin1String(step),
                             QString::fromLocal8Bit(std::strerror(error))));
}

// Unique within the folder, so that two writers never share a temporary file.
QString TemporaryPathFor(const QFileInfo& target) {
  static std::atomic<unsigned> counter{0};
  return target.absolutePath() +
         QStringLiteral("/.%1.%2.%3.tmp").arg(target.fileName()).arg(::getpid()).arg(++counter);
}

void WriteAll(int fd, const QByteArray& bytes, const QString& path) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("write", path, "write", errno);
    }
    data += written;
    left -= written;
  }
}

void SyncFolder(const QString& folder, const QString& path) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("write", path, "opening its folder", errno);
  // EINVAL: a file system that cannot flush a folder, where there is nothing more to do.
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL) Fail("write", path, "fsync of its folder", error);
}

}  // namespace

std::optional<QByteArray> ReadFileIfExists(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("read", path, "open", errno);
  }
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("read", path, "read", error);
    }
    bytes.append(buffer, got);
  }
  ::close(fd);
  return bytes;
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath()))
    throw EInOutError(QStringLiteral("Cannot write %1: its folder cannot be created").arg(path));
  const QByteArray temporary = QFile::encodeName(TemporaryPathFor(target));
  const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Fail("write", path, "creating a temporary file", errno);
  bool open = true;
  try {
    struct stat existing {};
    if (::stat(finalName.constData(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
      Fail("write", path, "keeping its access rights", errno);
    WriteAll(fd, bytes, path);
    if (::fsync(fd) != 0) Fail("write", path, "fsync", errno);
    open = false;
    if (::close(fd) != 0) Fail("write", path, "close", errno);
    if (::rename(temporary.constData(), finalName.constData()) != 0) Fail("write", path, "rename", errno);
  } catch (...) {
    if (open) ::close(fd);
    ::unlink(temporary.constData());
    throw;
  }
  SyncFolder(target.absolutePath(), path);
}
