// history | restore: what was changed, by whom and where, and a user's values set back to what they
// were at a time, key by key, as one change that the history records in turn.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "app/admin/AdminCommand.h"
#include "app/admin/AdminStore.h"
#include "app/admin/BoundKeys.h"
#include "host/stores/SitePolicies.h"
#include "platform/sysutils/Quoting.h"

namespace {

// One fixed length for every secret, so the mask does not tell how long the value is.
const QString kMasked = QStringLiteral("••••••");

// A time as an administrator types it: 2027-01-03, 2027-01-03 14:30 or ISO 8601 with a zone; local
// time where it names no zone.
QDateTime TimeOption(const QString& text, const char* option) {
  // The space after the ten characters of the date becomes the "T" of ISO 8601: "2027-01-03 14:30"
  // is read as "2027-01-03T14:30". A date alone is left as it is and means the start of that day.
  QString iso = text.trimmed();
  if (iso.size() > 10 && iso[10] == u' ') iso[10] = u'T';
  const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
  if (!time.isValid())
    throw EAdminUsage(QStringLiteral("%1 %2: время не разобрано. Что сделать: укажите его как 2027-01-03, "
                                     "2027-01-03 14:30 или 2027-01-03T14:30:00Z")
                          .arg(QLatin1String(option), QuotedInput(text)));
  return time;
}

// The stored text is parsed to compare instants, since texts with different zones do not sort by
// time.
QDateTime RecordTime(const HistoryRecord& record) { return QDateTime::fromString(record.at, Qt::ISODateWithMs); }

// A key's name, or a group ending in "*"; letter case ignored, as the server's names ignore it.
bool KeyMatches(const QString& pattern, const QString& name) {
  // No pattern matches every name, and so does "*" alone, whose remaining prefix is empty. "Grid*"
  // matches "gridWidth"; a star anywhere but at the end is an ordinary character.
  if (pattern.isEmpty()) return true;
  if (pattern.endsWith(u'*')) return name.startsWith(pattern.chopped(1), Qt::CaseInsensitive);
  return name.compare(pattern, Qt::CaseInsensitive) == 0;
}

// The pages' bindings decide what is secret, so a QApplication must exist. A name that no page
// binds is shown as it is.
bool IsSecret(const HistoryRecord& record) {
  for (const TBoundKey& bound : EveryBoundKey())
    if (bound.secret && bound.key.Path().compare(record.name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString Shown(const std::optional<QByteArray>& value, bool secret) {
  // Absence is told even for a secret key, so that setting or removing a password can be seen
  // without its text.
  if (!value) return QStringLiteral("(нет)");
  return secret ? kMasked : QuotedInput(QString::fromUtf8(*value));
}

// All words are taken and the time is parsed before Store() is called, so a mistake in them is
// reported without connecting.
void History(TAdminContext& context, QStringList& words) {
  const QString key = TakeValue(words, QStringLiteral("--key"));
  const QString since = TakeValue(words, QStringLiteral("--since"));
  const QDateTime from = since.isEmpty() ? QDateTime() : TimeOption(since, "--since");
  QString user = context.userId;
  // With --user-id given, a login is not taken as well: it stays among the words and is refused.
  // With neither, the history of all users is asked for, which an embedded server declines.
  if (user.isEmpty() && !words.isEmpty()) user = TakeWord(words, "ВХОД пользователя");
  CheckNoneLeft(words);
  QJsonArray rows;
  for (const IAdminStore::THistoryEntry& entry : context.Store().History(user)) {
    const HistoryRecord& record = entry.record;
    if (!KeyMatches(key, record.name)) continue;
    // A change made exactly at the given time is kept.
    if (from.isValid() && RecordTime(record) < from) continue;
    const bool secret = IsSecret(record);
    if (context.json) {
      const auto value = [secret](const std::optional<QByteArray>& v) {
        // An absent value becomes JSON null, which a reader can tell from an empty text.
        return v ? QJsonValue(secret ? kMasked : QString::fromUtf8(*v)) : QJsonValue();
      };
      rows.append(
          QJsonObject{{QStringLiteral("user"), entry.user},
                      {QStringLiteral("at"), record.at},
                      {QStringLiteral("kind"), record.clientParam ? QStringLiteral("client") : QStringLiteral("user")},
                      {QStringLiteral("key"), record.name},
                      {QStringLiteral("before"), value(record.before)},
                      {QStringLiteral("after"), value(record.after)},
                      {QStringLiteral("workstation"), record.workstation},
                      {QStringLiteral("how"), record.how},
                      {QStringLiteral("applied"), record.applied},
                      {QStringLiteral("save_id"), record.saveId}});
    } else {
      context.Print(
          QStringLiteral("%1 %2 %3: %4 → %5 (%6, %7%8)")
              .arg(RecordTime(record).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), entry.user,
                   record.name, Shown(record.before, secret), Shown(record.after, secret),
                   record.workstation.isEmpty() ? QStringLiteral("рабочее место не названо") : record.workstation,
                   record.how, record.applied ? QString() : QStringLiteral(", не применено")));
    }
  }
  // Printed after the loop as one array, so an empty history still gives a valid document.
  if (context.json) context.Print(JsonText(rows));
}

// Finds the value each key held at the time, drops the keys that cannot or may not be set back,
// and saves the rest in one call. Until that call it only reads, so --dry-run works on an embedded
// server too.
void Restore(TAdminContext& context, QStringList& words) {
  const QString at = TakeValue(words, QStringLiteral("--at"));
  if (at.isEmpty()) throw EAdminUsage(QStringLiteral("нет --at ВРЕМЯ: к какому времени вернуть значения"));
  const QDateTime when = TimeOption(at, "--at");
  const QString keys = TakeValue(words, QStringLiteral("--keys"));
  const bool dryRun = TakeFlag(words, QStringLiteral("--dry-run"));
  const QString user = context.userId.isEmpty() ? TakeWord(words, "ВХОД пользователя") : context.userId;
  CheckNoneLeft(words);
  IAdminStore& store = context.Store();
  // Each key's earliest change after the time says what it held then; the records come newest first.
  std::map<QString, const HistoryRecord*> earliest;
  const std::vector<IAdminStore::THistoryEntry> history = store.History(user);
  bool clientParams = false;
  for (const IAdminStore::THistoryEntry& entry : history) {
    // A change at exactly the given time counts as already made, so it is not undone.
    if (RecordTime(entry.record) <= when || !KeyMatches(keys, entry.record.name)) continue;
    if (entry.record.clientParam) {
      clientParams = true;
      continue;
    }
    // Later passes overwrite earlier ones, which leaves the oldest change after the time. With a→b
    // at 10:00 and b→c at 12:00, --at 09:00 ends on the first and restores "a", while --at 11:00
    // sees just the second and restores "b". Folding the name joins records that differ in letter
    // case. The pointers lead into `history`, which must stay unchanged while they are used.
    earliest[entry.record.name.toCaseFolded()] = &entry.record;
  }
  TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  // The machine's rules and the store's are joined first, so a lock from either source can hold a
  // key back.
  policies.LayOver(TSitePolicies::FromRecords(store.Policies()));
  TPropertyValues values;
  for (const auto& [folded, record] : earliest) {
    const bool secret = IsSecret(*record);
    // Rules name a user's property with its prefix: a key X is looked up as "UserProperties/X".
    if (const TPolicyRule rule = policies.For(QStringLiteral("UserProperties/") + record->name); rule.locked) {
      context.Note(
          QStringLiteral("%1: не возвращено — значение задаёт организация: %2").arg(record->name, rule.reason));
      continue;
    }
    // The values to save are pairs of name and text and cannot express a removal, so a key created
    // after the time keeps what it has.
    if (!record->before) {
      context.Note(QStringLiteral("%1: в то время значения не было; оставлено как есть").arg(record->name));
      continue;
    }
    // The left side is what the key got in that earliest change, which later changes may have
    // replaced since.
    context.Print(
        QStringLiteral("%1: %2 → %3").arg(record->name, Shown(record->after, secret), Shown(record->before, secret)));
    values.emplace_back(record->name, QString::fromUtf8(*record->before));
  }
  if (clientParams)
    context.Note(QStringLiteral("Параметры client.ini хранятся на рабочих местах и этой командой не возвращаются."));
  // Comes after the loop, so a trial run prints the same lines and notes as a real one.
  if (dryRun) {
    context.Note(
        QStringLiteral("Проверка (--dry-run): ничего не изменено; вернулось бы значений: %1.").arg(values.size()));
    return;
  }
  // An empty set is not sent.
  if (values.empty()) {
    context.Note(QStringLiteral("Возвращать нечего: после %1 значения не менялись.").arg(at));
    return;
  }
  store.SaveUserProperties(user, values, QStringLiteral("administrator"));
  context.Note(QStringLiteral("Возвращено значений: %1, одним изменением; журнал его записал.").arg(values.size()));
}

}  // namespace

// An option named in a usage line works when the function takes it out of the words; otherwise
// CheckNoneLeft() refuses it.
std::vector<TAdminCommand> HistoryCommands() {
  return {
      {"history", nullptr, "[ВХОД] [--key ИМЯ] [--since ВРЕМЯ] [--json]",
       "журнал изменений пользователя (всех — без ВХОДА), новые сверху; пароли скрыты", History},
      {"restore", nullptr, "ВХОД --at ВРЕМЯ [--keys ШАБЛОН] [--dry-run]",
       "вернуть значения пользователя к тому времени, ключ за ключом, одним изменением", Restore},
  };
}
