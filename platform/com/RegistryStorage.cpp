#include "platform/com/RegistryStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sysutils/Exception.h"

namespace {

[[noreturn]] void FailWrite(const QString& path, const char* step, int error) {
  throw ERegistryError(QStringLiteral("Cannot write the registry %1: %2 failed: %3")
                           .arg(path, QLatin1String(step), QString::fromLocal8Bit(std::strerror(error))));
}

// Unique within the folder, so that two writers never share a temporary file.
QString TemporaryPathFor(const QString& path) {
  static std::atomic<unsigned> counter{0};
  const QFileInfo info(path);
  return info.absolutePath() + QStringLiteral("/.%1.%2.%3.tmp").arg(info.fileName()).arg(::getpid()).arg(++counter);
}

void WriteAll(int fd, const QByteArray& bytes, const QString& path) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      FailWrite(path, "write", errno);
    }
    data += written;
    left -= written;
  }
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath()))
    throw ERegistryError(QStringLiteral("Cannot create the folder of the registry %1").arg(path));
  // A name left behind by a crashed writer whose process id came round again is skipped.
  QByteArray temporaryName;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporaryName = QFile::encodeName(TemporaryPathFor(path));
    fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) FailWrite(path, "creating the temporary file", errno);
  bool closed = false;
  try {
    // The new file keeps the access rights the old one had.
    struct stat existing {};
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
    WriteAll(fd, bytes, path);
    if (::fsync(fd) != 0) FailWrite(path, "fsync", errno);
    closed = true;
    if (::close(fd) != 0) FailWrite(path, "close", errno);
  } catch (...) {
    if (!closed) ::close(fd);
    ::unlink(temporaryName.constData());
    throw;
  }
  if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
    const int error = errno;
    ::unlink(temporaryName.constData());
    FailWrite(path, "rename", error);
  }
  // The rename itself reaches the disk only with the folder.
  const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace

QString RegistryFilePath() {
  const QString overridden = qEnvironmentVariable(kRegistryEnvironmentVariable);
  if (!overridden.isEmpty()) return overridden;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || QDir::isRelativePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/userprop/registry.reg");
}

TRegistryFile LoadRegistry(const QString& path) {
  QFile file(path);
  if (!file.exists()) return TRegistryFile();
  if (!file.open(QIODevice::ReadOnly))
    throw ERegistryError(QStringLiteral("Cannot read the registry %1: %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ERegistryError(QStringLiteral("Cannot read the registry %1: %2").arg(path, file.errorString()));
  // The platform's own exports are UTF-16 with a byte order mark; ours are UTF-8.
  const bool utf16 = bytes.startsWith("\xFF\xFE");
  QStringDecoder decoder(utf16 ? QStringDecoder::Utf16LE : QStringDecoder::Utf8);
  const QString text = decoder(utf16 ? bytes.mid(2) : bytes);
  if (decoder.hasError())
    throw ERegistryError(QStringLiteral("Registry %1: the text is not valid %2").arg(path, QLatin1String(utf16 ? "UTF-16" : "UTF-8")));
  return TRegistryFile::FromText(text, path);
}

void SaveRegistry(const QString& path, const TRegistryFile& registry) {
  WriteFileAtomically(path, registry.ToText().toUtf8());
}

TRegistryFile LoadRegistry() { return LoadRegistry(RegistryFilePath()); }

void UpdateRegistry(const std::function<void(TRegistryFile&)>& change) {
  const QString path = RegistryFilePath();
  const TRegistryFile before = LoadRegistry(path);
  TRegistryFile after = before;
  change(after);
  if (!(after == before)) SaveRegistry(path, after);
}
