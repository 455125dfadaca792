// policy list | set | unlock | remove: the site's rules on the shared server.
#include <QJsonArray>
#include <QJsonObject>

#include "app/admin/AdminCommand.h"
#include "app/admin/AdminStore.h"
#include "platform/sysutils/Quoting.h"

namespace {

void List(TAdminContext& context, QStringList& words) {
  CheckNoneLeft(words);
  const std::vector<TPolicyRecord> records = context.Store().Policies();
  if (context.json) {
    QJsonArray rows;
    // A record without a value gives JSON null, which a script can tell from a value that is an
    // empty string. With no records the output is still an array, an empty one.
    for (const TPolicyRecord& record : records)
      rows.append(QJsonObject{{QStringLiteral("name"), record.name},
                              {QStringLiteral("value"), record.value ? QJsonValue(*record.value) : QJsonValue()},
                              {QStringLiteral("locked"), record.locked},
                              {QStringLiteral("reason"), record.reason},
                              {QStringLiteral("source"), record.source}});
    context.Print(JsonText(rows));
    return;
  }
  if (records.empty()) context.Print(QStringLiteral("Правил нет (%1).").arg(context.Store().Where()));
  for (const TPolicyRecord& record : records) {
    QString line = record.name + QStringLiteral(" = ") +
                   (record.value ? QuotedInput(*record.value) : QStringLiteral("(значение не задано)"));
    line += record.locked ? QStringLiteral("  [замок: %1]").arg(record.reason) : QStringLiteral("  [по умолчанию]");
    context.Print(line + QStringLiteral("  — ") + record.source);
  }
}

void Set(TAdminContext& context, QStringList& words) {
  // The options come out before the positional words, so "set --lock --reason TEXT NAME VALUE"
  // reads the same as with the options at the end.
  const bool lock = TakeFlag(words, QStringLiteral("--lock"));
  const QString reason = TakeValue(words, QStringLiteral("--reason"));
  const QString name = TakeWord(words, "ИМЯ");
  // A group takes a lock alone; one key takes a value.
  std::optional<QString> value;
  // For "Exchange.*" no value is read and the optional stays empty, so in "set Exchange.* 5 --lock
  // --reason TEXT" the 5 is left over and CheckNoneLeft meets it.
  if (!name.endsWith(u'*')) value = TakeWord(words, "ЗНАЧЕНИЕ");
  CheckNoneLeft(words);
  // Only a group can arrive here without a value, so this refuses a group given without --lock.
  if (!value && !lock)
    throw EAdminUsage(QStringLiteral("группе %1 задаётся только замок: --lock --reason ТЕКСТ").arg(name));
  // Trimming is for the test alone: a reason of blanks is refused, while an accepted one is stored
  // as typed.
  if (lock && reason.trimmed().isEmpty())
    throw EAdminUsage(QStringLiteral("--lock требует --reason ТЕКСТ: причину видит пользователь у закрытого поля"));
  if (!lock && !reason.isEmpty()) throw EAdminUsage(QStringLiteral("--reason задаётся только вместе с --lock"));
  context.Store().SetPolicy(name, value, lock, reason);
  const QString shown = value ? QuotedInput(*value) : QStringLiteral("(своё значение у каждого ключа)");
  // The strings go into one arg call, which replaces all markers in a single pass, so a "%1"
  // inside a value is not expanded in its turn.
  context.Note(lock ? QStringLiteral("%1 = %2 закрыто замком: %3").arg(name, shown, reason)
                    : QStringLiteral("%1 = %2 задано по умолчанию").arg(name, shown));
}

void Unlock(TAdminContext& context, QStringList& words) {
  const QString name = TakeWord(words, "ИМЯ");
  CheckNoneLeft(words);
  context.Store().UnlockPolicy(name);
  context.Note(QStringLiteral("Замок с %1 снят").arg(name));
}

void Remove(TAdminContext& context, QStringList& words) {
  const QString name = TakeWord(words, "ИМЯ");
  CheckNoneLeft(words);
  context.Store().RemovePolicy(name);
  context.Note(QStringLiteral("Правило %1 удалено").arg(name));
}

}  // namespace

std::vector<TAdminCommand> PolicyCommands() {
  return {
      {"policy", "list", "", "правила организации: значения по умолчанию и замки", List},
      {"policy", "set", "ИМЯ ЗНАЧЕНИЕ [--lock --reason ТЕКСТ] | ГРУППА.* --lock --reason ТЕКСТ",
       "задать значение по умолчанию или, с --lock, обязательное значение", Set},
      {"policy", "unlock", "ИМЯ", "снять замок, оставив значение по умолчанию", Unlock},
      {"policy", "remove", "ИМЯ", "удалить правило целиком", Remove},
  };
}
