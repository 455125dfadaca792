#include "app/HostOptions.h"

namespace {
bool TakeValue(const QStringList& arguments, qsizetype& i, QString& value, QString& error) {
  const QString option = arguments[i];
  if (i + 1 >= arguments.size()) {
    error = QStringLiteral("после %1 нужно значение").arg(option);
    return false;
  }
  value = arguments[++i];
  return true;
}
}  // namespace

std::optional<HostOptions> ParseHostOptions(const QStringList& arguments, QString& error,
                                            const QString& environmentServer) {
  HostOptions options;
  options.server = environmentServer;
  bool userIdGiven = false;
  bool serverGiven = false;
  bool dataDirGiven = false;
  int actions = 0;
  auto setAction = [&](HostOptions::Action action) {
    options.action = action;
    ++actions;
  };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    QString value;
    if (argument == u"--data-dir") {
      if (!TakeValue(arguments, i, options.dataDir, error)) return std::nullopt;
      dataDirGiven = true;
    } else if (argument == u"--user-id") {
      if (!TakeValue(arguments, i, value, error)) return std::nullopt;
      userIdGiven = true;
      bool ok = false;
      options.userId = value.toLongLong(&ok);
      if (!ok || options.userId <= 0) {
        error = QStringLiteral("--user-id ждёт целое положительное число, а не «%1»").arg(value);
        return std::nullopt;
      }
    } else if (argument == u"--server") {
      if (!TakeValue(arguments, i, options.server, error)) return std::nullopt;
      serverGiven = true;
      if (options.server.isEmpty()) {
        error = QStringLiteral("--server ждёт строку подключения");
        return std::nullopt;
      }
    } else if (argument == u"--install-schema") {
      setAction(HostOptions::Action::InstallSchema);
    } else if (argument == u"--screenshot") {
      if (!TakeValue(arguments, i, options.screenshotFile, error)) return std::nullopt;
      setAction(HostOptions::Action::Screenshot);
    } else if (argument == u"--select") {
      if (!TakeValue(arguments, i, options.selectCaption, error)) return std::nullopt;
    } else if (argument == u"--register") {
      setAction(HostOptions::Action::Register);
    } else if (argument == u"--unregister") {
      setAction(HostOptions::Action::Unregister);
    } else if (argument == u"--help" || argument == u"-h") {
      setAction(HostOptions::Action::Help);
    } else if (argument == u"--version") {
      setAction(HostOptions::Action::Version);
    } else {
      error = QStringLiteral("неизвестный аргумент «%1»").arg(argument);
      return std::nullopt;
    }
  }
  if (actions > 1) {
    error = QStringLiteral(
        "--register, --unregister, --screenshot, --install-schema, --help и --version несовместимы друг с другом");
    return std::nullopt;
  }
  // On a shared server the login says who the user is; a user id from the command line would let
  // anyone claim to be anyone.
  if (userIdGiven && !options.server.isEmpty()) {
    error = QStringLiteral("--user-id не сочетается с --server (или USERPROP_SERVER): пользователя определяет вход на сервер");
    return std::nullopt;
  }
  if (options.action == HostOptions::Action::InstallSchema && options.server.isEmpty()) {
    error = QStringLiteral("--install-schema требует --server");
    return std::nullopt;
  }
  // The schema lives on the server alone, and registration only in the workstation's registry: an
  // option that names the other would be silently ignored, which hides a mistake in a script.
  if (options.action == HostOptions::Action::InstallSchema && dataDirGiven) {
    error = QStringLiteral("--install-schema не сочетается с --data-dir: схема создаётся только на сервере");
    return std::nullopt;
  }
  const bool registration = options.action == HostOptions::Action::Register || options.action == HostOptions::Action::Unregister;
  if (registration && (serverGiven || userIdGiven)) {
    error = QStringLiteral("--register и --unregister не сочетаются с --server и --user-id: они меняют только реестр классов");
    return std::nullopt;
  }
  if (!options.selectCaption.isEmpty() && options.action != HostOptions::Action::Screenshot) {
    error = QStringLiteral("--select задаётся только вместе с --screenshot");
    return std::nullopt;
  }
  return options;
}

QString HostUsage() {
  return QStringLiteral(
      "Usage: userprop-host [--data-dir DIR] [--user-id N | --server CONNINFO]\n"
      "       userprop-host [--data-dir DIR] [--user-id N | --server CONNINFO] --screenshot FILE.png\n"
      "                     [--select CAPTION]\n"
      "       userprop-host --server CONNINFO --install-schema\n"
      "       userprop-host [--data-dir DIR] --register | --unregister\n"
      "       userprop-host --help | --version\n"
      "\n"
      "Opens the user settings dialog for user N (default 1) on the data folder DIR (default: a\n"
      "per-user folder under the XDG data home). The folder holds client.ini, server.db and the\n"
      "class registry registry.reg (USERPROP_REGISTRY names another registry file).\n"
      "\n"
      "  --data-dir DIR          the data folder; created when missing\n"
      "  --user-id N             the session's user on the embedded server\n"
      "  --server CONNINFO       use the shared PostgreSQL server instead of server.db; CONNINFO is a\n"
      "                          libpq connection string or URI (default: USERPROP_SERVER); the login\n"
      "                          names the user; passwords come from PGPASSWORD or ~/.pgpass\n"
      "  --install-schema        with --server: create or complete the server's tables, role and\n"
      "                          row-level security as the database's owner, then exit\n"
      "  --register              register the settings module in the class registry, then exit\n"
      "  --unregister            remove it from the class registry, then exit\n"
      "  --screenshot FILE.png   render the opened dialog to FILE.png without a display, then exit\n"
      "  --select CAPTION        with --screenshot: select the tree node with that caption first\n"
      "  --help                  this text\n"
      "  --version               the version\n");
}
