// user show | copy: one user's resultant values, and a template user's properties to another.
#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "app/admin/AdminCommand.h"
#include "app/admin/AdminStore.h"
#include "app/admin/BoundKeys.h"
#include "platform/sysutils/Quoting.h"

namespace {

// Resolves what a user really gets for each key the pages show, and hands a copy between two users
// over to the store. Show gathers the stored properties and the merged policies, asks InForce
// which layer wins for a key, and prints the result with its source. Stored properties are matched
// by case-folded name and dropped from the map once matched, so what remains at the end is what no
// page names. Copy does no resolving of its own: it passes both logins and the pattern on and
// reports the returned count.
struct TResultant {
  QString value, source;
  bool locked = false;
};

// Which layer is in force for one key and what it gives (host/stores/SitePolicies.h).
TResultant InForce(const TBoundKey& bound, const TPolicyRule& rule, const std::optional<QString>& own) {
  // The lock is tested first, so the user's own value has no say under it. A lock may carry no
  // value, as one set on a group does; the built-in value is then in force.
  if (rule.locked)
    return {rule.value.value_or(bound.builtIn),
            QStringLiteral("замок организации: %1 (%2)").arg(rule.reason, rule.lockSource), true};
  // The test is whether a value exists, not whether it has text: a stored empty string still wins
  // over the organization's default.
  if (own) return {*own, QStringLiteral("значение пользователя на сервере")};
  if (rule.value) return {*rule.value, QStringLiteral("по умолчанию для организации (%1)").arg(rule.valueSource)};
  // Such a key is not looked up among the user's server properties, so the source says that a
  // workstation's client.ini may hold another value.
  if (!bound.key.IsUserProperty())
    return {bound.builtIn, QStringLiteral("встроенное, если в client.ini рабочего места нет своего")};
  return {bound.builtIn, QStringLiteral("встроенное")};
}

// With --user-id no word is consumed, so a login typed as well stays in the list and is caught by
// the caller's CheckNoneLeft.
QString UserOf(TAdminContext& context, QStringList& words) {
  if (!context.userId.isEmpty()) return context.userId;
  return TakeWord(words, "ВХОД пользователя (или --user-id N на встроенном сервере)");
}

void Show(TAdminContext& context, QStringList& words) {
  const QString user = UserOf(context, words);
  CheckNoneLeft(words);
  const std::vector<TBoundKey> keys = EveryBoundKey();
  QStringList names;
  for (const TBoundKey& bound : keys)
    if (bound.key.IsUserProperty()) names << bound.key.name;
  IAdminStore& store = context.Store();
  std::map<QString, QString> stored;
  // Folding the names lets a property stored as "exchange.folder" match a page's
  // "Exchange.Folder".
  for (const auto& [name, value] : store.UserProperties(user, names)) stored[name.toCaseFolded()] = value;
  // The order matters: the system files form the base and the store's records are laid over them,
  // as Import does too.
  TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  policies.LayOver(TSitePolicies::FromRecords(store.Policies()));

  QJsonArray rows;
  for (const TBoundKey& bound : keys) {
    std::optional<QString> own;
    if (bound.key.IsUserProperty())
      if (const auto found = stored.find(bound.key.name.toCaseFolded()); found != stored.end()) {
        own = found->second;
        // Erasing a matched entry is what keeps it out of the second loop, which would otherwise
        // list it again as belonging to no page.
        stored.erase(found);
      }
    // Policies are looked up by the key's full path, the stored values above by its name alone.
    TResultant resultant = InForce(bound, policies.For(bound.key.Path()), own);
    // The value is masked after the layers are resolved, so source and lock are still reported.
    // Both output forms below take the masked text.
    if (bound.secret) resultant.value = QStringLiteral("(скрыто)");
    if (context.json) {
      rows.append(QJsonObject{{QStringLiteral("page"), bound.page},
                              {QStringLiteral("caption"), bound.caption},
                              {QStringLiteral("key"), bound.key.Path()},
                              {QStringLiteral("value"), resultant.value},
                              {QStringLiteral("source"), resultant.source},
                              {QStringLiteral("locked"), resultant.locked}});
    } else {
      context.Print(
          QStringLiteral("%1 / %2 (%3): %4 — %5")
              .arg(bound.page, bound.caption, bound.key.Path(), QuotedInput(resultant.value), resultant.source));
    }
  }
  // What the server keeps that no page shows.
  for (const auto& [folded, value] : stored) {
    // The map kept only the folded name, so these keys appear in folded case, not as they were
    // stored. Page and caption are null in JSON.
    if (context.json)
      rows.append(QJsonObject{{QStringLiteral("page"), QJsonValue()},
                              {QStringLiteral("caption"), QJsonValue()},
                              {QStringLiteral("key"), folded},
                              {QStringLiteral("value"), value},
                              {QStringLiteral("source"), QStringLiteral("значение пользователя на сервере")},
                              {QStringLiteral("locked"), false}});
    else
      context.Print(QStringLiteral("(нет на страницах) (%1): %2 — значение пользователя на сервере")
                        .arg(folded, QuotedInput(value)));
  }
  if (context.json) context.Print(JsonText(rows));
}

void Copy(TAdminContext& context, QStringList& words) {
  // The pattern is taken first so that "--keys" and its value are not read as logins. Without the
  // option the pattern is empty.
  const QString pattern = TakeValue(words, QStringLiteral("--keys"));
  const QString from = TakeWord(words, "ВХОД пользователя-образца");
  const QString to = TakeWord(words, "ВХОД пользователя, которому копировать");
  CheckNoneLeft(words);
  // Both logins come from the words; context.userId plays no part here.
  const int copied = context.Store().CopyUserProperties(from, to, pattern);
  context.Note(QStringLiteral("Скопировано параметров от %1 к %2: %3 (закрытые замком не копируются)")
                   .arg(from, to)
                   .arg(copied));
}

}  // namespace

std::vector<TAdminCommand> UserCommands() {
  return {
      {"user", "show", "ВХОД | --user-id N",
       "каждый параметр с его страницей и подписью, действующее значение и откуда оно", Show},
      {"user", "copy", "ОТ КОМУ [--keys ШАБЛОН]",
       "параметры пользователя-образца другому пользователю, одной транзакцией", Copy},
  };
}
