#include "app/ModuleRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "app/BuildInfo.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/com/ServerRegistration.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

QString InstalledModulePath() {
  const QString fromEnvironment = qEnvironmentVariable("USERPROP_MODULE");
  if (!fromEnvironment.isEmpty()) return QFileInfo(fromEnvironment).absoluteFilePath();
  // Clean, so that the registry names the module as an administrator would find it
  // (/usr/lib/…/libuserprop.so, not /usr/bin/../lib/…).
  const QString folder =
      QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QLatin1String(kModuleFolderFromProgram));
  return QDir::cleanPath(folder + QStringLiteral("/libuserprop.so"));
}

namespace {

const QString kRepairHint =
    QStringLiteral("Что сделать: зарегистрируйте модуль заново командой userprop-host --register.");

void CallRegistrationExport(const QString& modulePath, const char* exportName) {
  QLibrary module(modulePath);
  if (!module.load())
    throw EComError(QStringLiteral("Не удалось загрузить модуль %1: %2. Что сделать: проверьте, что модуль установлен, "
                                   "или переустановите программу.")
                        .arg(modulePath, module.errorString()));
  auto* function = reinterpret_cast<DllRegisterServerFunction>(module.resolve(exportName));
  if (!function)
    throw EComError(
        QStringLiteral("В модуле %1 нет функции %2: это не модуль настроек. Что сделать: переустановите программу.")
            .arg(modulePath, QLatin1String(exportName)));
  ClearComErrorMessage();
  OleCheck(function());
  // The module stays loaded: objects may be created from it next.
}
}  // namespace

void RegisterModule(const QString& modulePath) { CallRegistrationExport(modulePath, "DllRegisterServer"); }
void UnregisterModule(const QString& modulePath) { CallRegistrationExport(modulePath, "DllUnregisterServer"); }

void EnsureModuleRegistered() {
  // Only a program identifier that is not there at all is registered here. One that is there but
  // wrong belongs to whoever wrote it, and quietly registering over it would hide the damage; the
  // user repairs it on purpose with --register.
  const TRegistryFile registry = LoadRegistry();
  const QString progIDKey = ClassesRootKey(QString::fromLatin1(kUserPropProgID) + QStringLiteral("\\CLSID"));
  const std::optional<QString> clsidText = registry.ReadString(progIDKey, QString());
  if (!clsidText) {
    RegisterModule(InstalledModulePath());
    return;
  }
  const std::optional<GUID> clsid = TryStringToGUID(*clsidText);
  if (!clsid)
    throw ERegistryError(QStringLiteral("Ключ реестра %1 содержит %2, а это не идентификатор класса (CLSID). %3")
                             .arg(progIDKey, QuotedInput(*clsidText), kRepairHint));
  if (const std::optional<TRegisteredPath> relative = FindRelativeModulePath(registry, *clsid))
    throw ERegistryError(QStringLiteral("Ключ реестра %1 указывает модуль относительным путём %2; такой модуль не "
                                        "загружается. %3")
                             .arg(QuotedInput(relative->key), QuotedInput(relative->path), kRepairHint));
}

TComPtr<IClientObject> CreateSettingsObject() {
  TComPtr<IClientObject> object;
  OleCheck(CoCreateInstance(ProgIDToClassID(QString::fromLatin1(kUserPropProgID)), nullptr, CLSCTX_INPROC_SERVER,
                            IClientObject::iid, object.PutVoid()));
  return object;
}
