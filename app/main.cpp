// userprop-host: the host client application that registers, loads and shows the settings module.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <optional>

#include "app/ConnectingWindow.h"
#include "app/DataFolder.h"
#include "app/HostOptions.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "app/QtTranslations.h"
#include "app/Screenshot.h"
#include "host/server/SharedServer.h"
#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/vcl/Application.h"

namespace {

const char* const kVersion = "userprop-host 1.0.0";

bool OnScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen") && QGuiApplication::platformName() != QLatin1String("minimal"); }

// Every failure that reaches the host is the user's to see: on screen when there is one, always on
// stderr. What happened is said in Russian; the detail stays as the component that failed wrote it.
void ReportError(const QString& what, const QString& detail) {
  std::fprintf(stderr, "userprop-host: %s %s\n", what.toLocal8Bit().constData(), detail.toLocal8Bit().constData());
  if (OnScreen()) QMessageBox::critical(nullptr, QStringLiteral("Параметры пользователя"), what + QStringLiteral("\n\n") + detail);
}

int Run(const HostOptions& options) {
  const DataFolder folder(options.dataDir);
  folder.UseRegistry();
  switch (options.action) {
    case HostOptions::Action::Register:
      RegisterModule(InstalledModulePath());
      return 0;
    case HostOptions::Action::Unregister:
      UnregisterModule(InstalledModulePath());
      return 0;
    default:
      break;
  }
  // Connecting and loading may take a while with a distant server; a picture never shows this.
  std::optional<TConnectingWindow> connecting;
  if (options.action == HostOptions::Action::ShowDialog && OnScreen()) {
    connecting.emplace(options.server.isEmpty() ? QDir(folder.Path()).filePath(QStringLiteral("server.db"))
                                                : SharedServerName(options.server));
  }
  HostSession session(folder, options.server.isEmpty() ? SessionServer::Embedded(options.userId)
                                                      : SessionServer::Shared(options.server));
  EnsureModuleRegistered();
  TComPtr<IClientObject> object = CreateSettingsObject();
  if (options.action == HostOptions::Action::Screenshot) {
    WriteScreenshot(*object.Get(), options.screenshotFile, options.selectCaption);
    std::printf("%s\n", options.screenshotFile.toLocal8Bit().constData());
    return 0;
  }
  session.ShowDialog(*object.Get());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  QString error;
  const std::optional<HostOptions> options =
      ParseHostOptions(arguments, error, qEnvironmentVariable("USERPROP_SERVER"));
  if (!options) {
    std::fprintf(stderr, "userprop-host: %s\n\n%s", error.toLocal8Bit().constData(), HostUsage().toLocal8Bit().constData());
    return 2;
  }
  if (options->action == HostOptions::Action::Help) {
    std::printf("%s", HostUsage().toLocal8Bit().constData());
    return 0;
  }
  if (options->action == HostOptions::Action::Version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  // Administration of the shared server needs no window and no data folder.
  if (options->action == HostOptions::Action::InstallSchema) {
    try {
      const QString where = InstallSharedServerSchema(options->server);
      std::printf("The schema is installed (%s)\n", where.toLocal8Bit().constData());
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "userprop-host: %s\n", e.what());
      return 1;
    }
  }
  // A picture needs no display; an offscreen platform with options (a screen of a given size) is kept.
  if (options->action == HostOptions::Action::Screenshot && !qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QtRussianTranslations translations;
  if (!translations.Loaded())
    std::fprintf(stderr, "userprop-host: русские переводы Qt не найдены в %s, окна Qt будут на английском\n",
                 QtRussianTranslations::Folder().toLocal8Bit().constData());
  // Errors raised by the dialog's handlers while it is open (an OK that failed to save) leave the
  // dialog open for the user to try again or cancel.
  SetApplicationExceptionHandler([](const std::exception& e) {
    ReportError(QStringLiteral("Действие не выполнено."), QString::fromUtf8(e.what()));
  });
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    ReportError(QStringLiteral("Работа прервана из-за ошибки."), QString::fromUtf8(e.what()));
    return 1;
  }
}
