/*
 * Turns the command line into one checked HostOptions, or into an error text and no options. The
 * parser works in two stages: a loop reads the arguments from left to right, with TakeValue
 * fetching the value of an option that needs one, and then the finished set is tested for
 * combinations that contradict each other. Because those tests wait for the loop to end, the order
 * of the options does not affect them. The first mistake found is the one reported.
 */
#include "app/HostOptions.h"

#include "host/server/ServerBackends.h"

namespace {
// Moves i onto the value, so the caller's own ++i then steps past it. With "--user-id 7", i goes
// from 0 to 1 here and the loop continues at 2. Whatever follows is taken as the value, even text
// that starts with dashes. When nothing follows, i and value stay as they were.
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

// Error is written only on failure, so the caller must test the result and not the text. An option
// with a value may be repeated, and the last one wins.
std::optional<HostOptions> ParseHostOptions(const QStringList& arguments, QString& error,
                                            const QString& environmentServer) {
  HostOptions options;
  // Set before the loop so that --server can overwrite it. An empty string here is accepted and
  // means the data folder's own database.
  options.server = environmentServer;
  // These flags record what was typed, which the values alone cannot tell: --user-id 1 leaves the
  // same userId as no option, and a server may have come from the environment.
  bool userIdGiven = false;
  bool serverGiven = false;
  bool dataDirGiven = false;
  int actions = 0;
  // The default ShowDialog never passes through here, so a count of zero means the dialog. The
  // count also rises when one action is repeated, so "--help --help" ends at 2 and is refused
  // below.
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
      // Conversion fails on empty text, on letters and on numbers too big for 64 bits; the second
      // test turns away 0 and negatives.
      if (!ok || options.userId <= 0) {
        error = QStringLiteral("--user-id ждёт целое положительное число, а не «%1»").arg(value);
        return std::nullopt;
      }
    } else if (argument == u"--server") {
      if (!TakeValue(arguments, i, options.server, error)) return std::nullopt;
      serverGiven = true;
      // An empty value would overwrite the server from the environment and select the embedded
      // database without a word.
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
      // Not counted as an action, since it only refines --screenshot; that pairing is checked
      // after the loop, so --select may come first.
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
  if (userIdGiven && !options.server.isEmpty() && ServerBackendFor(options.server).userFromLogin) {
    error = QStringLiteral(
        "--user-id не сочетается с --server (или USERPROP_SERVER): пользователя определяет вход на сервер");
    return std::nullopt;
  }
  // A server named by the environment satisfies this as well, because the merged value is tested.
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
  const bool registration =
      options.action == HostOptions::Action::Register || options.action == HostOptions::Action::Unregister;
  // Tests serverGiven and not options.server, so a workstation with USERPROP_SERVER set can still
  // register the module. --data-dir stays allowed, as that folder holds registry.reg.
  if (registration && (serverGiven || userIdGiven)) {
    error = QStringLiteral(
        "--register и --unregister не сочетаются с --server и --user-id: они меняют только реестр классов");
    return std::nullopt;
  }
  // An empty caption counts as no --select at all.
  if (!options.selectCaption.isEmpty() && options.action != HostOptions::Action::Screenshot) {
    error = QStringLiteral("--select задаётся только вместе с --screenshot");
    return std::nullopt;
  }
  return options;
}

QString HostUsage() {
  // The defaults quoted in this text are plain words, not read from the code: a change to the
  // default userId in HostOptions, or a new option in the parser, has to be repeated here by hand.
  return QStringLiteral(
      "Запуск: userprop-host [--data-dir ПАПКА] [--user-id N | --server ПОДКЛЮЧЕНИЕ]\n"
      "        userprop-host [--data-dir ПАПКА] [--user-id N | --server ПОДКЛЮЧЕНИЕ] --screenshot ФАЙЛ.png\n"
      "                      [--select ЗАГОЛОВОК]\n"
      "        userprop-host --server ПОДКЛЮЧЕНИЕ --install-schema\n"
      "        userprop-host [--data-dir ПАПКА] --register | --unregister\n"
      "        userprop-host --help | --version\n"
      "\n"
      "Открывает диалог «Параметры пользователя» для пользователя N (по умолчанию 1) на папке данных\n"
      "ПАПКА (по умолчанию — папка пользователя в XDG_DATA_HOME). В папке лежат client.ini, server.db\n"
      "и реестр классов registry.reg (другой файл реестра указывает переменная USERPROP_REGISTRY).\n"
      "\n"
      "  --data-dir ПАПКА         папка данных; создаётся, если её нет\n"
      "  --user-id N              пользователь сеанса на встроенном сервере\n"
      "  --server ПОДКЛЮЧЕНИЕ     общий сервер PostgreSQL вместо server.db; ПОДКЛЮЧЕНИЕ — строка\n"
      "                           подключения libpq или URI (по умолчанию USERPROP_SERVER); пользователя\n"
      "                           определяет вход на сервер; пароли берутся из PGPASSWORD или ~/.pgpass;\n"
      "                           схема — USERPROP_SERVER_SCHEMA (userprop), ожидание ответа —\n"
      "                           USERPROP_SERVER_TIMEOUT секунд (15)\n"
      "  --install-schema         с --server, от имени владельца базы данных: создать таблицы сервера,\n"
      "                           роль и функции или обновить прежнюю схему, сохранив строки, и\n"
      "                           завершить работу\n"
      "  --register               зарегистрировать модуль настроек в реестре классов и завершить работу\n"
      "  --unregister             убрать его из реестра классов и завершить работу\n"
      "  --screenshot ФАЙЛ.png    без экрана нарисовать открытый диалог в ФАЙЛ.png и завершить работу\n"
      "  --select ЗАГОЛОВОК       с --screenshot: сначала выбрать узел дерева с этим заголовком\n"
      "  --help                   этот текст\n"
      "  --version                версия\n");
}
