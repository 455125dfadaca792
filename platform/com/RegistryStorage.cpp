#include "platform/com/RegistryStorage.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"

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
  try {
    WriteFileAtomically(path, registry.ToText().toUtf8());
  } catch (const EInOutError& error) {
    throw ERegistryError(QStringLiteral("The registry: %1").arg(error.Message()));
  }
}

TRegistryFile LoadRegistry() { return LoadRegistry(RegistryFilePath()); }

void UpdateRegistry(const std::function<void(TRegistryFile&)>& change) {
  const QString path = RegistryFilePath();
  const TRegistryFile before = LoadRegistry(path);
  TRegistryFile after = before;
  change(after);
  if (!(after == before)) SaveRegistry(path, after);
}
