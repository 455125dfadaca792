#include "platform/sysutils/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/FaultPoint.h"
#include "platform/sysutils/SystemError.h"

namespace {

enum class TDoing { Read, Write };

// "Не удалось сохранить файл …: создание временного файла — нет прав доступа. Проверьте …"
[[noreturn]] void Fail(TDoing doing, const QString& path, const QString& step, int error) {
  if (error == ENOSPC || error == EDQUOT) {
    // The folder of the disk that is full: a link's target's, not the link's.
    // A file not yet written has no canonical path of its own: then its folder's.
    const QFileInfo file(path);
    const QString canonical = file.exists() ? file.canonicalPath() : QFileInfo(file.absolutePath()).canonicalFilePath();
    throw EInOutError(QStringLiteral("Недостаточно места на диске в папке %1: файл %2 не записан (%3 — %4). Что "
                                     "сделать: %5 и сохраните снова.")
                          .arg(canonical.isEmpty() ? QFileInfo(path).absolutePath() : canonical, path, step,
                               SystemErrorReason(error), SystemErrorAdvice(error)));
  }
  throw EInOutError(QStringLiteral("Не удалось %1 файл %2: %3 — %4. Что сделать: %5.")
                        .arg(doing == TDoing::Read ? QStringLiteral("прочитать") : QStringLiteral("сохранить"), path,
                             step, SystemErrorReason(error), SystemErrorAdvice(error)));
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// ".<name>.<pid>.<n>.tmp": unique within the folder, so that two writers never share a temporary,
// and recognisable, so that the next save can find what a killed one left. A marked temporary is
// ".<name>.<mark>.tmp", the mark (kMarkLength hex digits) unique by itself.
QString TemporaryPrefixFor(const QString& fileName) { return u'.' + fileName + u'.'; }

constexpr qsizetype kMarkLength = 32;

QString TemporaryPathFor(const QFileInfo& target, const QString& mark) {
  static std::atomic<unsigned> counter{0};
  const QString middle = mark.isEmpty() ? QStringLiteral("%1.%2").arg(::getpid()).arg(++counter) : mark;
  return target.absolutePath() + u'/' + TemporaryPrefixFor(target.fileName()) + middle + QStringLiteral(".tmp");
}

bool IsMark(QStringView text) {
  if (text.size() != kMarkLength) return false;
  for (const QChar c : text)
    if (!c.isDigit() && (c < u'a' || c > u'f')) return false;
  return true;
}

// The temporary's middle part, between the file's name and ".tmp"; empty when it is none of ours.
QStringView TemporaryMiddle(const QString& entry, const QString& fileName) {
  const QString prefix = TemporaryPrefixFor(fileName);
  if (!entry.startsWith(prefix) || !entry.endsWith(u".tmp") || entry.size() <= prefix.size() + 4) return {};
  return QStringView(entry).sliced(prefix.size(), entry.size() - prefix.size() - 4);
}

bool IsTemporaryOf(const QString& entry, const QString& fileName) {
  const QStringView middle = TemporaryMiddle(entry, fileName);
  if (middle.isEmpty()) return false;
  if (IsMark(middle)) return true;
  const qsizetype dot = middle.indexOf(u'.');
  if (dot <= 0 || dot == middle.size() - 1) return false;
  for (qsizetype i = 0; i < middle.size(); ++i)
    if (i != dot && !middle[i].isDigit()) return false;
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A writer holds an exclusive flock on its temporary until the rename, so a temporary whose lock can
// be taken belongs to no running save. Each such temporary is handed to `abandoned` with its lock
// held and its descriptor open.
template <class Handle>
void ForAbandonedTemporaries(const QFileInfo& target, Handle abandoned) {
  DIR* folder = ::opendir(Native(target.absolutePath()).constData());
  if (!folder) return;
  std::vector<QString> candidates;
  while (const dirent* entry = ::readdir(folder)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (IsTemporaryOf(name, target.fileName())) candidates.push_back(name);
  }
  ::closedir(folder);
  for (const QString& candidate : candidates) {
    const QByteArray native = Native(target.absolutePath() + u'/' + candidate);
    // Neither a link nor a pipe planted under such a name may lead this anywhere or stall it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(native.constData(), &named) == 0 && SameFile(opened, named))
      abandoned(candidate, native);
    ::close(fd);
  }
}

void RemoveAbandonedTemporaries(const QFileInfo& target) {
  ForAbandonedTemporaries(target, [](const QString&, const QByteArray& native) { ::unlink(native.constData()); });
}

// The file a chain of symbolic links leads to; the path itself when it is no link or does not exist.
QString ResolveLinks(const QString& path) {
  QString current = QFileInfo(path).absoluteFilePath();
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(Native(current).constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(Native(current).constData(), buffer, sizeof buffer);
    if (length < 0 || length == static_cast<ssize_t>(sizeof buffer))
      Fail(TDoing::Write, path, QStringLiteral("чтение символической ссылки"), errno ? errno : ENAMETOOLONG);
    const QString target = QFile::decodeName(QByteArray(buffer, length));
    current =
        QDir::cleanPath(QFileInfo(target).isAbsolute() ? target : QFileInfo(current).absolutePath() + u'/' + target);
  }
  Fail(TDoing::Write, path, QStringLiteral("переход по символическим ссылкам"), ELOOP);
}

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  return false;
}

// The mode's own answer, without the superuser's exemption: a file made read-only stays so.
bool ModeAllowsWriting(const struct stat& info) {
  if (info.st_uid == ::geteuid()) return info.st_mode & S_IWUSR;
  if (InGroup(info.st_gid)) return info.st_mode & S_IWGRP;
  return info.st_mode & S_IWOTH;
}

void WriteAll(int fd, const QByteArray& bytes, const QString& path) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(TDoing::Write, path, QStringLiteral("запись"), errno);
    }
    data += written;
    left -= written;
  }
}

void SyncFolder(const QString& folder, const QString& path) {
  const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(TDoing::Write, path, QStringLiteral("открытие его папки"), errno);
  // EINVAL: a file system that cannot flush a folder, where there is nothing more to do.
  int result = ::fsync(fd);
  int error = errno;
  if (const int injected = USERPROP_FAULT_AT(QStringLiteral("folder synced ") + QFileInfo(path).fileName())) {
    result = -1;
    error = injected;
  }
  ::close(fd);
  if (result != 0 && error != EINVAL) Fail(TDoing::Write, path, QStringLiteral("запись папки на диск"), error);
}

// Created with the final mode already, so that the content is never readable by others, not even
// for a moment; locked, so that a concurrent save never takes it for abandoned.
int CreateTemporary(const QFileInfo& target, mode_t mode, const QString& mark, QByteArray& temporary,
                    const QString& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary = Native(TemporaryPathFor(target, mark));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) Fail(TDoing::Write, path, QStringLiteral("создание временного файла в его папке"), errno);
    if (::fchmod(fd, mode) != 0 || ::flock(fd, LOCK_EX) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.constData());
      Fail(TDoing::Write, path, QStringLiteral("подготовка временного файла"), error);
    }
    // Between the open and the lock another save may have taken it for abandoned and removed it.
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && ::lstat(temporary.constData(), &named) == 0 && SameFile(opened, named)) return fd;
    ::close(fd);
  }
  Fail(TDoing::Write, path, QStringLiteral("создание временного файла в его папке"), EEXIST);
}

}  // namespace

bool MakePrivateFolder(const QString& path, QString* why) {
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const auto refuse = [&](const QString& reason, int error) {
    if (why)
      *why = QStringLiteral("папку %1 не удалось создать: %2. Что сделать: %3")
                 .arg(absolute, reason, SystemErrorAdvice(error));
    return false;
  };
  struct stat info {};
  if (::stat(Native(absolute).constData(), &info) == 0)
    return S_ISDIR(info.st_mode) || refuse(QStringLiteral("на этом месте уже есть файл, а не папка"), EEXIST);
  const QString parent = QFileInfo(absolute).absolutePath();
  if (parent != absolute && !MakePrivateFolder(parent, why)) return false;
  if (::mkdir(Native(absolute).constData(), kPrivateFolderMode) != 0) {
    const int error = errno;
    if (error == EEXIST && QFileInfo(absolute).isDir()) return true;
    return refuse(SystemErrorReason(error), error);
  }
  // mkdir's mode passes through the umask; the mode is meant exactly.
  if (::chmod(Native(absolute).constData(), kPrivateFolderMode) == 0) return true;
  const int error = errno;
  return refuse(QStringLiteral("не удалось закрыть её от других пользователей (%1)").arg(SystemErrorReason(error)),
                error);
}

namespace {

// Read in one piece of the size the file has, so that a large file costs its size once and not the
// doublings of a growing buffer.
std::optional<QByteArray> ReadFile(const QString& path, std::optional<qint64> maxBytes) {
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(TDoing::Read, path, QStringLiteral("открытие"), errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(TDoing::Read, path, QStringLiteral("чтение сведений о файле"), error);
  }
  if (maxBytes && S_ISREG(info.st_mode) && info.st_size > *maxBytes) {
    ::close(fd);
    throw EInOutError(QStringLiteral("Не удалось прочитать файл %1: его размер %2 байт больше предела для файла "
                                     "настроек в %3 байт (%4 МиБ). Файл оставлен как есть. Что сделать: уменьшите "
                                     "его или уберите из папки и запустите программу снова.")
                          .arg(path)
                          .arg(info.st_size)
                          .arg(*maxBytes)
                          .arg(*maxBytes / (1024 * 1024)));
  }
  QByteArray bytes;
  try {
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(TDoing::Read, path, QStringLiteral("чтение"), errno);
      }
      // A file that grew while it was read is still held to the limit.
      if (maxBytes && bytes.size() + got > *maxBytes) Fail(TDoing::Read, path, QStringLiteral("чтение"), EFBIG);
      bytes.append(buffer, got);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<QByteArray> ReadFileIfExists(const QString& path) { return ReadFile(path, std::nullopt); }

std::optional<QByteArray> ReadSettingsFileIfExists(const QString& path, qint64 maxBytes) {
  return ReadFile(path, maxBytes);
}

TPreparedFile TPreparedFile::Prepare(const QString& path, const QByteArray& bytes, const QString& mark) {
  if (!mark.isEmpty() && !IsMark(mark))
    throw EInOutError(
        QStringLiteral("Не удалось сохранить файл %1: метка сохранения %2 — не %3 шестнадцатеричных цифр.")
            .arg(path, mark)
            .arg(kMarkLength));
  const QFileInfo target(ResolveLinks(path));
  if (QString why; !MakePrivateFolder(target.absolutePath(), &why))
    throw EInOutError(QStringLiteral("Не удалось сохранить файл %1: %2.").arg(path, why));
  TPreparedFile prepared;
  prepared.path_ = path;
  prepared.folder_ = target.absolutePath();
  prepared.finalName_ = Native(target.absoluteFilePath());
  mode_t mode = kPrivateFileMode;
  struct stat existing {};
  if (::stat(prepared.finalName_.constData(), &existing) == 0) {
    if (!ModeAllowsWriting(existing))
      throw EInOutError(QStringLiteral("Не удалось сохранить файл %1: файл защищён от записи (права %2). Что "
                                       "сделать: разрешите владельцу запись в этот файл и сохраните снова.")
                            .arg(target.absoluteFilePath())
                            .arg(existing.st_mode & 07777, 4, 8, QLatin1Char('0')));
    mode = existing.st_mode & 07777;
  }
  RemoveAbandonedTemporaries(target);
  prepared.fd_ = CreateTemporary(target, mode, mark, prepared.temporary_, path);
  prepared.marked_ = !mark.isEmpty();
  // From here on the destructor removes the temporary whatever fails.
  WriteAll(prepared.fd_, bytes, path);
  if (::fsync(prepared.fd_) != 0) Fail(TDoing::Write, path, QStringLiteral("запись на диск"), errno);
  if (const int injected = USERPROP_FAULT_AT(QStringLiteral("prepared ") + QFileInfo(path).fileName()))
    Fail(TDoing::Write, path, QStringLiteral("запись на диск"), injected);
  return prepared;
}

TPreparedFile::TPreparedFile(TPreparedFile&& other) noexcept { *this = std::move(other); }

TPreparedFile& TPreparedFile::operator=(TPreparedFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    path_ = std::move(other.path_);
    folder_ = std::move(other.folder_);
    temporary_ = std::move(other.temporary_);
    finalName_ = std::move(other.finalName_);
    fd_ = std::exchange(other.fd_, -1);
    marked_ = std::exchange(other.marked_, false);
    replaced_ = std::exchange(other.replaced_, false);
  }
  return *this;
}

TPreparedFile::~TPreparedFile() { Abandon(); }

void TPreparedFile::Abandon() noexcept {
  if (fd_ < 0) return;
  ::unlink(temporary_.constData());
  ::close(fd_);
  fd_ = -1;
}

void TPreparedFile::Leave() noexcept {
  if (fd_ < 0) return;
  if (!marked_) return Abandon();
  ::fsync(fd_);
  ::close(fd_);
  fd_ = -1;
}

void TPreparedFile::Commit() {
  if (fd_ < 0)
    throw EInOutError(QStringLiteral("Не удалось сохранить файл %1: он не был подготовлен к замене.").arg(path_));
  if (::rename(temporary_.constData(), finalName_.constData()) != 0) {
    const int error = errno;
    Abandon();
    Fail(TDoing::Write, path_, QStringLiteral("замена файла новым"), error);
  }
  // Closed only now: the lock marks the temporary as in use up to the rename. The content is on
  // disk already (fsync), so a late close error has nothing left to lose.
  ::close(std::exchange(fd_, -1));
  replaced_ = true;
  (void)USERPROP_FAULT_AT(QStringLiteral("renamed ") + QFileInfo(path_).fileName());
  SyncFolder(folder_, path_);
}

std::vector<TLeftPreparedFile> LeftPreparedFiles(const QString& path) {
  const QFileInfo target(ResolveLinks(path));
  std::vector<TLeftPreparedFile> left;
  ForAbandonedTemporaries(target, [&](const QString& name, const QByteArray&) {
    const QStringView middle = TemporaryMiddle(name, target.fileName());
    if (IsMark(middle)) left.push_back({target.absolutePath() + u'/' + name, middle.toString()});
  });
  return left;
}

void PutLeftPreparedFileInPlace(const QString& path, const TLeftPreparedFile& left) {
  const QFileInfo target(ResolveLinks(path));
  if (::rename(Native(left.temporary).constData(), Native(target.absoluteFilePath()).constData()) != 0)
    Fail(TDoing::Write, path, QStringLiteral("замена файла подготовленным"), errno);
  SyncFolder(target.absolutePath(), path);
}

void RemoveLeftPreparedFile(const QString& path, const TLeftPreparedFile& left) {
  if (::unlink(Native(left.temporary).constData()) != 0 && errno != ENOENT)
    Fail(TDoing::Write, path, QStringLiteral("удаление подготовленного файла ") + left.temporary, errno);
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) { TPreparedFile::Prepare(path, bytes).Commit(); }
