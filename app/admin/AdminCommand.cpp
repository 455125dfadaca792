/*
 * Gives the administrator's commands the tools they share: a store opened on first use, two output
 * streams, and helpers that eat the command line word by word. A command takes its options out
 * first, then its positional words, then calls CheckNoneLeft(), and after that touches Store().
 * AdminCommands() joins the families' tables into one list.
 */
#include "app/admin/AdminCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "app/admin/AdminStore.h"

IAdminStore& TAdminContext::Store() {
  if (!store) {
    if (server.isEmpty() && dataDir.isEmpty())
      throw EAdminUsage(
          QStringLiteral("не указан сервер: --server СТРОКА_ПОДКЛЮЧЕНИЯ (общий сервер) или --data-dir "
                         "ПАПКА (встроенный, только чтение)"));
    store = OpenAdminStore(server, dataDir);
  }
  return *store;
}

void TAdminContext::Print(const QString& text) const {
  std::fputs(text.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
}

void TAdminContext::Note(const QString& text) const {
  std::fputs(text.toUtf8().constData(), json ? stderr : stdout);
  std::fputc('\n', json ? stderr : stdout);
}

bool TakeFlag(QStringList& words, const QString& flag) { return words.removeAll(flag) > 0; }

// Takes the first occurrence with its value; a second one stays in `words` for CheckNoneLeft() to
// refuse.
QString TakeValue(QStringList& words, const QString& option) {
  const qsizetype at = words.indexOf(option);
  if (at < 0) return {};
  if (at + 1 >= words.size()) throw EAdminUsage(QStringLiteral("после %1 нужно значение").arg(option));
  const QString value = words.at(at + 1);
  words.remove(at, 2);
  return value;
}

QString TakeWord(QStringList& words, const char* what) {
  // A word starting with "--" is no positional word, which is why options must be taken out
  // beforehand.
  if (words.isEmpty() || words.first().startsWith(QStringLiteral("--")))
    throw EAdminUsage(QStringLiteral("не указано: %1").arg(QString::fromUtf8(what)));
  return words.takeFirst();
}

void CheckNoneLeft(const QStringList& words) {
  if (!words.isEmpty()) throw EAdminUsage(QStringLiteral("лишнее в командной строке: %1").arg(words.join(u' ')));
}

std::vector<TAdminCommand> AdminCommands() {
  std::vector<TAdminCommand> all;
  for (auto family : {PolicyCommands, UserCommands, TransferCommands, HistoryCommands})
    for (TAdminCommand& command : family()) all.push_back(std::move(command));
  return all;
}

QString JsonText(const QJsonValue& value) {
  // A value that is neither array nor object would come out as an empty object.
  const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
  return QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
}
