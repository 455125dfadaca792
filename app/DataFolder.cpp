/*
 * Settles where the host keeps its data and names the files inside it. The constructor fixes one
 * absolute path and makes sure the folder can be opened, or raises, so the file methods only join
 * names to that path and touch no disk.
 */
#include "app/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "host/stores/StoreError.h"
#include "platform/com/RegistryStorage.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"

DataFolder::DataFolder(const QString& path) {
  // Made absolute once, so a later change of working directory moves nothing: "data" given in
  // /home/u stays /home/u/data.
  path_ = path.isEmpty() ? QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                               .absoluteFilePath(QStringLiteral("userprop"))
                         : QDir(path).absolutePath();
  if (QString why; !MakePrivateFolder(path_, &why))
    throw EStoreError(QStringLiteral("Не удалось открыть папку данных %1: %2.").arg(path_, why));
}

QString DataFolder::ClientIni() const { return QDir(path_).absoluteFilePath(QStringLiteral("client.ini")); }
QString DataFolder::ServerDatabase() const { return QDir(path_).absoluteFilePath(QStringLiteral("server.db")); }
QString DataFolder::RegistryFile() const { return QDir(path_).absoluteFilePath(QStringLiteral("registry.reg")); }

void DataFolder::UseRegistry() const {
  // A variable set to empty text counts as unset.
  if (qEnvironmentVariableIsEmpty(kRegistryEnvironmentVariable))
    qputenv(kRegistryEnvironmentVariable, RegistryFile().toLocal8Bit());
}
