#include "platform/com/RegistryStorage.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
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

TRegistryFile LoadRegistry() { return LoadRegistry(RegistryFilePath()); }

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
