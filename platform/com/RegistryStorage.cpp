#include "platform/com/RegistryStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/FileLock.h"

QString RegistryFilePath() {
  const QString overridden = qEnvironmentVariable(kRegistryEnvironmentVariable);
  if (!overridden.isEmpty()) return overridden;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || QDir::isRelativePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/userprop/registry.reg");
}

TRegistryFile LoadRegistry(const QString& path) {
  std::optional<QByteArray> bytes;
  try {
    bytes = ReadSettingsFileIfExists(path);
  } catch (const EInOutError& error) {
    throw ERegistryError(QStringLiteral("Реестр классов: %1").arg(error.Message()));
  }
  return bytes ? TRegistryFile::FromBytes(std::move(*bytes), path) : TRegistryFile();
}

void SaveRegistry(const QString& path, const TRegistryFile& registry) {
  try {
    WriteFileAtomically(path, registry.ToText().toUtf8());
  } catch (const EInOutError& error) {
    throw ERegistryError(QStringLiteral("Реестр классов: %1").arg(error.Message()));
  }
}

namespace {
// What tells one state of the file from another: a rename puts another file in its place, and any
// write moves its change time.
struct TFileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  static std::optional<TFileState> Of(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return TFileState{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
  }
  bool operator==(const TFileState& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};
}  // namespace

// An opening reads the file for the host's registration, the class of a name and the class's
// module, one after the other: a file that is still the one last read is not read and parsed again.
// Its state is taken before it is read, so a change in between is read at the next call.
TRegistryFile LoadRegistry() {
  struct TRead {
    QString path;
    TFileState state;
    TRegistryFile registry;
  };
  static std::optional<TRead> last;
  const QString path = RegistryFilePath();
  const std::optional<TFileState> state = TFileState::Of(path);
  if (last && state && last->path == path && last->state == *state) return last->registry;
  last.reset();
  TRegistryFile registry = LoadRegistry(path);
  if (state) last = TRead{path, *state, registry};
  return registry;
}

void UpdateRegistry(const std::function<void(TRegistryFile&)>& change) {
  const QString path = RegistryFilePath();
  // Another host registering at the same moment would otherwise read the same old file, and the
  // later rename would drop the earlier one's classes. The lock file needs the folder first.
  std::optional<TFileLock> lock;
  try {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
      throw EInOutError(
          QStringLiteral("не удалось создать папку файла %1. Что сделать: проверьте права на её родительскую папку")
              .arg(path));
    lock.emplace(path);
  } catch (const EInOutError& error) {
    throw ERegistryError(QStringLiteral("Реестр классов: %1").arg(error.Message()));
  }
  const TRegistryFile before = LoadRegistry(path);
  TRegistryFile after = before;
  change(after);
  if (!(after == before)) SaveRegistry(path, after);
}
