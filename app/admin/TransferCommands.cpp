// export | import: one user's properties in a versioned text file.
//
//   [userprop-export]
//   version=1
//   user=ivanov
//   [UserProperties]
//   Exchange.ExportZORFolder=C:\Обмен\ЗОР\
//
// The syntax, quoting included, is client.ini's (host/stores/IniDocument.h).
#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "app/admin/AdminCommand.h"
#include "app/admin/AdminStore.h"
#include "app/admin/BoundKeys.h"
#include "host/server/ServerProtocol.h"
#include "host/stores/IniDocument.h"
#include "host/stores/StoreError.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Quoting.h"

namespace {

const QString kHeader = QStringLiteral("userprop-export");
const QString kVersion = QStringLiteral("1");
const QString kSection = QStringLiteral("UserProperties");

// The names a server that cannot list a user's properties is asked for: the pages'.
QStringList BoundNames() {
  QStringList names;
  for (const TBoundKey& bound : EveryBoundKey())
    if (bound.key.IsUserProperty()) names << bound.key.name;
  return names;
}

// A password or the like does not leave the server in a file.
bool IsSecret(const QString& name) {
  for (const TBoundKey& bound : EveryBoundKey())
    if (bound.secret && bound.key.IsUserProperty() && bound.key.name.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void Export(TAdminContext& context, QStringList& words) {
  const QString user = context.userId.isEmpty() ? TakeWord(words, "ВХОД пользователя") : context.userId;
  const QString file = TakeWord(words, "ФАЙЛ");
  CheckNoneLeft(words);
  TIniDocument document;
  document.Set(kHeader, QStringLiteral("version"), kVersion);
  document.Set(kHeader, QStringLiteral("user"), user);
  int written = 0, secret = 0;
  for (const auto& [name, value] : context.Store().UserProperties(user, BoundNames())) {
    if (IsSecret(name)) {
      ++secret;
      continue;
    }
    document.Set(kSection, name, value);
    ++written;
  }
  try {
    TPreparedFile::Prepare(file, document.ToUtf8()).Commit();
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  context.Note(QStringLiteral("Параметров пользователя %1 записано в %2: %3").arg(user, file).arg(written) +
               (secret ? QStringLiteral(" (паролей не выгружено: %1)").arg(secret) : QString()));
}

TIniDocument ReadExport(const QString& file) {
  std::optional<QByteArray> bytes;
  try {
    bytes = ReadFileIfExists(file);
  } catch (const EInOutError& error) {
    throw EStoreError(error.Message());
  }
  if (!bytes)
    throw EStoreError(
        QStringLiteral("Файла %1 нет. Что сделать: укажите файл, который записала команда export.").arg(file));
  TIniDocument document = TIniDocument::Parse(std::move(*bytes), file);
  const auto version = document.Find(kHeader, QStringLiteral("version"));
  if (!version || version->text != kVersion)
    throw EStoreError(QStringLiteral("Файл %1: версия выгрузки %2, а эта программа читает только версию %3; ничего не "
                                     "изменено. Что сделать: выгрузите параметры заново командой export этой версии.")
                          .arg(file, version ? QuotedInput(version->text) : QStringLiteral("не указана"), kVersion));
  return document;
}

void Import(TAdminContext& context, QStringList& words) {
  const bool dryRun = TakeFlag(words, QStringLiteral("--dry-run"));
  const QString user = context.userId.isEmpty() ? TakeWord(words, "ВХОД пользователя") : context.userId;
  const QString file = TakeWord(words, "ФАЙЛ");
  CheckNoneLeft(words);
  const TIniDocument document = ReadExport(file);
  IAdminStore& store = context.Store();
  std::map<QString, QString> current;
  for (const auto& [name, value] : store.UserProperties(user, BoundNames())) current[name.toCaseFolded()] = value;
  TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  policies.LayOver(TSitePolicies::FromRecords(store.Policies()));

  TPropertyValues changes;
  QStringList locked;
  QJsonArray rows;
  for (const auto& [name, imported] : document.Entries(kSection)) {
    const auto found = current.find(name.toCaseFolded());
    const std::optional<QString> now = found == current.end() ? std::nullopt : std::optional(found->second);
    const bool changed = now != imported.text;
    const TPolicyRule rule = policies.For(name);
    if (changed && rule.locked) locked << QStringLiteral("%1 (%2)").arg(name, rule.reason);
    if (changed) changes.emplace_back(name, imported.text);
    if (context.json)
      rows.append(QJsonObject{{QStringLiteral("name"), name},
                              {QStringLiteral("current"), now ? QJsonValue(*now) : QJsonValue()},
                              {QStringLiteral("imported"), imported.text},
                              {QStringLiteral("changed"), changed},
                              {QStringLiteral("locked"), rule.locked}});
    else
      context.Print(QStringLiteral("%1: %2 → %3%4")
                        .arg(name, now ? QuotedInput(*now) : QStringLiteral("(нет)"), QuotedInput(imported.text),
                             changed ? QString() : QStringLiteral(" (без изменений)")));
  }
  if (context.json) context.Print(JsonText(rows));
  if (!locked.isEmpty())
    throw EServerError(QStringLiteral("Загрузка отклонена целиком: эти параметры закрыты замком организации: %1. "
                                      "Ничего не изменено. Что сделать: уберите их из файла или снимите замок "
                                      "(policy unlock).")
                           .arg(locked.join(QStringLiteral(", "))));
  if (dryRun) {
    context.Note(
        QStringLiteral("Проверка (--dry-run): ничего не изменено; изменилось бы параметров: %1").arg(changes.size()));
    return;
  }
  if (!changes.empty()) store.SaveUserProperties(user, changes, QStringLiteral("import"));
  context.Note(QStringLiteral("Параметров пользователя %1 изменено: %2").arg(user).arg(changes.size()));
}

}  // namespace

std::vector<TAdminCommand> TransferCommands() {
  return {
      {"export", nullptr, "ВХОД ФАЙЛ", "параметры пользователя в текстовый файл с версией", Export},
      {"import", nullptr, "ВХОД ФАЙЛ [--dry-run]",
       "параметры из файла: по каждому ключу текущее → новое; закрытые замком отклоняются", Import},
  };
}
