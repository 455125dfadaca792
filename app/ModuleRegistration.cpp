#include "app/ModuleRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/sysutils/Exception.h"

QString InstalledModulePath() {
  const QString fromEnvironment = qEnvironmentVariable("USERPROP_MODULE");
  if (!fromEnvironment.isEmpty()) return QFileInfo(fromEnvironment).absoluteFilePath();
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/libuserprop.so"));
}

namespace {
void CallRegistrationExport(const QString& modulePath, const char* exportName) {
  QLibrary module(modulePath);
  if (!module.load())
    throw EComError(QStringLiteral("Не удалось загрузить модуль %1: %2").arg(modulePath, module.errorString()));
  auto* function = reinterpret_cast<DllRegisterServerFunction>(module.resolve(exportName));
  if (!function) throw EComError(QStringLiteral("В модуле %1 нет функции %2").arg(modulePath, QLatin1String(exportName)));
  ClearComErrorMessage();
  OleCheck(function());
  // The module stays loaded: objects may be created from it next.
}
}  // namespace

void RegisterModule(const QString& modulePath) { CallRegistrationExport(modulePath, "DllRegisterServer"); }
void UnregisterModule(const QString& modulePath) { CallRegistrationExport(modulePath, "DllUnregisterServer"); }

void EnsureModuleRegistered() {
  CLSID clsid{};
  if (SUCCEEDED(CLSIDFromProgID(QString::fromLatin1(kUserPropProgID), &clsid))) return;
  RegisterModule(InstalledModulePath());
}
