// userprop-host: the host client application that registers, loads and shows the settings module.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/BuildInfo.h"
#include "app/ConnectingWindow.h"
#include "app/DataFolder.h"
#include "app/FirstPaint.h"
#include "app/HostOptions.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "app/ProgramIcon.h"
#include "app/QtTranslations.h"
#include "app/Screenshot.h"
#include "app/StartChecks.h"
#include "host/server/ServerBackends.h"
#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"

namespace {

bool OnScreen() {
  return QGuiApplication::platformName() != QLatin1String("offscreen") &&
         QGuiApplication::platformName() != QLatin1String("minimal");
}

// Every failure that reaches the host is the user's to see: on screen when there is one, always on
// stderr. What happened is said in Russian; the detail stays as the component that failed wrote it.
void ReportError(const QString& what, const QString& detail) {
  std::fprintf(stderr, "userprop-host: %s %s\n", what.toLocal8Bit().constData(), detail.toLocal8Bit().constData());
  if (OnScreen())
    QMessageBox::critical(nullptr, QStringLiteral("Параметры пользователя"), what + QStringLiteral("\n\n") + detail);
}

// The report of a failure must not fail in its turn: where memory ran out so far that even the
// message cannot be made, a fixed line still says why the program stopped.
void ReportErrorSafely(const QString& what, const std::exception& error) noexcept {
  try {
    ReportError(what, ErrorText(error));
  } catch (...) {
    std::fputs("userprop-host: недостаточно памяти, чтобы сообщить об ошибке\n", stderr);
  }
}

// --register and --unregister: run from a terminal, a package's scripts or over SSH, where there may
// be no display, so they never make a GUI application, and they say what they changed.
int Administer(const HostOptions& options) {
  try {
    const DataFolder folder(options.dataDir);
    folder.UseRegistry();
    const QString module = InstalledModulePath();
    if (options.action == HostOptions::Action::Register) {
      RegisterModule(module);
      std::printf("Модуль %s зарегистрирован в %s\n", module.toLocal8Bit().constData(),
                  RegistryFilePath().toLocal8Bit().constData());
    } else {
      UnregisterModule(module);
      std::printf("Модуль %s удалён из %s\n", module.toLocal8Bit().constData(),
                  RegistryFilePath().toLocal8Bit().constData());
    }
    return 0;
  } catch (const std::exception& e) {
    const char* what =
        options.action == HostOptions::Action::Register ? "Регистрация не выполнена." : "Регистрация не снята.";
    std::fprintf(stderr, "userprop-host: %s %s\n", what, e.what());
    return 1;
  }
}

// Qt aborts the process when its platform finds no display; a person who started the dialog over
// SSH gets a message instead, and the road to a picture of it.
bool NoDisplayForTheDialog() {
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A start that cannot go on, said as one line: nothing has been read or written yet.
void ReportStartFailure(const QString& why) {
  std::fprintf(stderr,
               "userprop-host: окно не открылось: %s — скорее всего, программе не хватает памяти (предел адресного "
               "пространства, ulimit -v). Что сделать: снимите или увеличьте предел и запустите программу снова.\n",
               why.toLocal8Bit().constData());
}

int Run(const HostOptions& options) {
  const DataFolder folder(options.dataDir);
  folder.UseRegistry();
  // Connecting and loading may take a while with a distant server; a picture never shows this.
  const QString server = options.server.isEmpty() ? folder.ServerDatabase() : options.server;
  std::optional<TConnectingWindow> connecting;
  if (options.action == HostOptions::Action::ShowDialog && OnScreen())
    connecting.emplace(ServerBackendFor(server).describe(server));
  HostSession session(folder, SessionServer{server, options.userId});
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

namespace {
int Main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  QString error;
  const std::optional<HostOptions> options =
      ParseHostOptions(arguments, error, qEnvironmentVariable("USERPROP_SERVER"));
  if (!options) {
    std::fprintf(stderr, "userprop-host: %s\n\n%s", error.toLocal8Bit().constData(),
                 HostUsage().toLocal8Bit().constData());
    return 2;
  }
  if (options->action == HostOptions::Action::Help) {
    std::printf("%s", HostUsage().toLocal8Bit().constData());
    return 0;
  }
  if (options->action == HostOptions::Action::Version) {
    std::printf("userprop-host %s\n", kUserPropVersion);
    return 0;
  }
  // Administration of the shared server needs no window and no data folder.
  if (options->action == HostOptions::Action::InstallSchema) {
    try {
      const QString where = ServerBackendFor(options->server).installSchema(options->server);
      std::printf("Схема установлена (%s)\n", where.toLocal8Bit().constData());
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "userprop-host: %s\n", e.what());
      return 1;
    }
  }
  if (options->action == HostOptions::Action::Register || options->action == HostOptions::Action::Unregister) {
    const QCoreApplication application(argc, argv);
    return Administer(*options);
  }
  if (options->action == HostOptions::Action::ShowDialog && NoDisplayForTheDialog()) {
    std::fprintf(stderr,
                 "userprop-host: нет дисплея (DISPLAY и WAYLAND_DISPLAY не заданы), окну негде открыться; "
                 "картинку окна без дисплея пишет --screenshot FILE.png\n");
    return 1;
  }
  // A picture needs no display; an offscreen platform with a configuration file (a screen of a given
  // size) is kept.
  std::optional<THeadlessScreen> headless;
  if (options->action == HostOptions::Action::Screenshot) headless.emplace();
  // Qt aborts where it cannot reach its display and hangs where it cannot start its threads; either
  // is said here and ends the start with exit code 1.
  if (const std::optional<QString> why = ThreadsCannotStart()) {
    ReportStartFailure(*why);
    return 1;
  }
  std::optional<TWindowSystemStart> windowSystemStart(std::in_place);
  TPaintingThreads paintingThreads;
  QApplication application(argc, argv);
  windowSystemStart.reset();
  if (!paintingThreads.Started()) {
    ReportStartFailure(QStringLiteral("Qt не смог запустить потоки, которыми рисует окно"));
    std::_Exit(1);  // nothing may wait for those threads now, not even the application's destructor
  }
  ExitAfterFirstPaintWhenAsked();
  QApplication::setWindowIcon(ProgramIcon());
  const QtRussianTranslations translations;
  if (!translations.Loaded())
    std::fprintf(stderr, "userprop-host: русские переводы Qt не найдены в %s, окна Qt будут на английском\n",
                 QtRussianTranslations::Folder().toLocal8Bit().constData());
  // Errors raised by the dialog's handlers while it is open (an OK that failed to save) leave the
  // dialog open for the user to try again or cancel.
  SetApplicationExceptionHandler(
      [](const std::exception& e) { ReportErrorSafely(QStringLiteral("Действие не выполнено."), e); });
  try {
    return Run(*options);
  } catch (const std::exception& e) {
    ReportErrorSafely(QStringLiteral("Работа прервана из-за ошибки."), e);
    return 1;
  }
}

}  // namespace

// Memory can run out before the opening's own handling is in place (making the application, its
// platform, its fonts): that is a message and exit code 1 too, never an abort.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(
        "userprop-host: окно не открылось: недостаточно памяти, чтобы запустить программу. Что сделать: "
        "закройте другие программы или снимите предел памяти (ulimit -v) и запустите программу снова.\n",
        stderr);
    return 1;
  }
}
