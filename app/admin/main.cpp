// userprop-admin: the site administrator's program: the site's policies, a user's resultant
// values, copying, export and import of users' properties.
#include <QApplication>
#include <cstdio>

#include "app/BuildInfo.h"
#include "app/admin/AdminCommand.h"
#include "app/admin/AdminStore.h"

namespace {

// Turns the command line into one call of a handler from the AdminCommands() table and its outcome
// into an exit code. Global options are taken out first, wherever they stand, and checked against
// each other; the first words left pick the command, and the rest go to its handler. Errors travel
// as exceptions up to main, where their type decides between codes 1 and 2. Usage builds its
// command list from the same table, so a command added there appears in the help as well.
QString Usage() {
  QString text = QStringLiteral(
      "Использование: userprop-admin [--server СТРОКА_ПОДКЛЮЧЕНИЯ | --data-dir ПАПКА [--user-id N]] [--json] "
      "КОМАНДА ...\n\n"
      "  --server СТРОКА   общий сервер PostgreSQL (вход с ролью userprop_admin); по умолчанию USERPROP_SERVER\n"
      "  --data-dir ПАПКА  встроенный сервер пользователя, только для чтения\n"
      "  --user-id N       пользователь встроенного сервера (вместо ВХОДА)\n"
      "  --json            списки в JSON, для сценариев\n"
      "  --help, --version эта справка, версия программы\n\nКоманды:\n");
  for (const TAdminCommand& command : AdminCommands()) {
    QString words = QString::fromUtf8(command.group);
    // A command of a single word, such as export, has a null name, which must not reach fromUtf8
    // and the joining space.
    if (command.name) words += u' ' + QString::fromUtf8(command.name);
    text += QStringLiteral("  %1 %2\n      %3\n")
                .arg(words, QString::fromUtf8(command.usage), QString::fromUtf8(command.summary));
  }
  text += QStringLiteral("\nКоды выхода: 0 — выполнено, 1 — ошибка, 2 — неверная командная строка.\n");
  return text;
}

// Returns the status it was given, so that main can report and leave in one statement.
int Fail(int status, const QString& message, bool usage) {
  std::fprintf(stderr, "userprop-admin: %s\n", message.toUtf8().constData());
  if (usage) std::fprintf(stderr, "\n%s", Usage().toUtf8().constData());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The pages that name the values are read without a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Read from the application rather than argv: Qt has by then removed the options it handles
  // itself, such as -platform. The first entry is the program's name.
  QStringList words = application.arguments().mid(1);
  // Help and version are answered before any checking, so they work beside an otherwise wrong
  // command line.
  if (words.contains(QStringLiteral("--help"))) {
    std::printf("%s", Usage().toUtf8().constData());
    return 0;
  }
  if (words.contains(QStringLiteral("--version"))) {
    std::printf("userprop-admin %s\n", kUserPropVersion);
    return 0;
  }
  TAdminContext context;
  try {
    context.json = TakeFlag(words, QStringLiteral("--json"));
    context.server = TakeValue(words, QStringLiteral("--server"));
    context.dataDir = TakeValue(words, QStringLiteral("--data-dir"));
    context.userId = TakeValue(words, QStringLiteral("--user-id"));
    // The environment is consulted only when neither option is given. With USERPROP_SERVER set,
    // --data-dir therefore still works and does not trip the check below.
    if (context.server.isEmpty() && context.dataDir.isEmpty()) context.server = qEnvironmentVariable("USERPROP_SERVER");
    if (!context.server.isEmpty() && !context.dataDir.isEmpty())
      throw EAdminUsage(QStringLiteral("--server и --data-dir вместе не задаются: один сервер за раз"));
    if (!context.userId.isEmpty() && context.dataDir.isEmpty())
      throw EAdminUsage(
          QStringLiteral("--user-id задаётся со встроенным сервером (--data-dir); на общем сервере "
                         "пользователя называет его вход"));
    if (words.isEmpty()) throw EAdminUsage(QStringLiteral("не указана команда"));
    for (const TAdminCommand& command : AdminCommands()) {
      if (words.first() != QString::fromUtf8(command.group)) continue;
      // A two-word command needs both words to match: "policy" alone passes over every policy row
      // and ends as an unknown command.
      if (command.name && (words.size() < 2 || words.at(1) != QString::fromUtf8(command.name))) continue;
      // The handler must see its own arguments only: "policy unlock NAME" leaves NAME, and "export
      // LOGIN FILE" loses just its first word.
      words.remove(0, command.name ? 2 : 1);
      command.run(context, words);
      return 0;
    }
    throw EAdminUsage(QStringLiteral("неизвестная команда %1").arg(words.join(u' ')));
  } catch (const EAdminUsage& e) {
    // Usage errors thrown inside a handler land here too, so a missing argument also prints the
    // usage text and gives 2.
    return Fail(2, e.Message(), true);
  } catch (const std::exception& e) {
    return Fail(1, QString::fromUtf8(e.what()), false);
  }
}
