/*
 * Carries out the administrator's reads and changes against one of two places, picked by
 * OpenAdminStore(). The shared store turns each method into one call of a function in the server's
 * schema: values travel as numbered parameters, the schema's name is put into the SQL text by
 * Sql(), and the rows that come back are read by position. The embedded store answers reads from a
 * user's folder and the workstation's rule files, opening a server for each read once UserId() has
 * accepted the user, and refuses every change through ReadOnly().
 */
#include "app/admin/AdminStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "platform/sysutils/Conversions.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlDocument.h"

namespace {

using Kind = PostgresConnection::Kind;

// Queries that change nothing are marked Kind::Reads; calls that change data leave the mark out,
// although they too are spelt as SELECT.
class TSharedStore final : public IAdminStore {
public:
  explicit TSharedStore(const QString& conninfo) : connection_(conninfo) {}
  QString Where() const override { return connection_.Where(); }

  std::vector<TPolicyRecord> Policies() override {
    std::vector<TPolicyRecord> records;
    for (const QStringList& row : connection_.Exec(Sql("SELECT name, value, locked::text, reason, set_by, set_at::text "
                                                       "FROM @schema@.userprop_policies() ORDER BY name")
                                                       .constData(),
                                                   {}, Kind::Reads))
      records.push_back({row[0], row[1].isNull() ? std::nullopt : std::optional<QString>(row[1]),
                         row[2] == QStringLiteral("true"), row[3], QStringLiteral("%1, %2").arg(row[4], row[5])});
    return records;
  }
  // The two branches number their parameters differently: with a value the lock is $3 and the
  // reason $4, without one they move up to $2 and $3. A change to the function's arguments has to
  // be made in both.
  void SetPolicy(const QString& name, const std::optional<QString>& value, bool locked,
                 const QString& reason) override {
    // NULL travels as a parameter the connection gives no text: a value of its own says "none".
    if (value)
      connection_.Exec(Sql("SELECT @schema@.userprop_policy_set($1, $2, $3::boolean, $4)").constData(),
                       {name, *value, locked ? QStringLiteral("true") : QStringLiteral("false"), reason});
    else
      connection_.Exec(Sql("SELECT @schema@.userprop_policy_set($1, NULL, $2::boolean, $3)").constData(),
                       {name, locked ? QStringLiteral("true") : QStringLiteral("false"), reason});
  }
  void UnlockPolicy(const QString& name) override {
    connection_.Exec(Sql("SELECT @schema@.userprop_policy_unlock($1)").constData(), {name});
  }
  void RemovePolicy(const QString& name) override {
    connection_.Exec(Sql("SELECT @schema@.userprop_policy_remove($1)").constData(), {name});
  }

  // The names asked for are ignored, since this server lists all that the user has stored.
  TPropertyValues UserProperties(const QString& user, const QStringList&) override {
    TPropertyValues values;
    for (const QStringList& row :
         connection_.Exec(Sql("SELECT name, param_value FROM @schema@.userprop_admin_user_load($1)").constData(),
                          {user}, Kind::Reads))
      values.emplace_back(row[0], row[1]);
    return values;
  }
  // The whole set goes as one JSON object in one statement, so it is stored together or not at
  // all. A name given twice keeps its last value, because an object holds each name once.
  void SaveUserProperties(const QString& user, const TPropertyValues& values, const QString& how) override {
    QJsonObject object;
    for (const auto& [name, value] : values) object.insert(name, value);
    connection_.Exec(Sql("SELECT @schema@.userprop_admin_user_save($1, $2::json, $3)").constData(),
                     {user, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)), how});
  }
  // An empty pattern is sent as NULL, not as an empty text. The function answers with one row of
  // one column, the number copied; at() relies on that row being there.
  int CopyUserProperties(const QString& from, const QString& to, const QString& pattern) override {
    const PostgresRows rows =
        pattern.isEmpty()
            ? connection_.Exec(Sql("SELECT @schema@.userprop_admin_user_copy($1, $2, NULL)").constData(), {from, to})
            : connection_.Exec(Sql("SELECT @schema@.userprop_admin_user_copy($1, $2, $3)").constData(),
                               {from, to, pattern});
    return rows.at(0).at(0).toInt();
  }

  // An empty user asks for everyone's changes by passing NULL in place of $1. Both queries must
  // list the same columns in the same order, as one loop reads the rows of either by index.
  std::vector<THistoryEntry> History(const QString& user) override {
    const QByteArray sql =
        Sql("SELECT user_login, id, save_id, changed_at, kind, name, before_value, after_value, workstation, how, "
            "applied::text, before_value IS NULL, after_value IS NULL FROM @schema@.userprop_history_of($1)");
    const QByteArray every =
        Sql("SELECT user_login, id, save_id, changed_at, kind, name, before_value, after_value, workstation, how, "
            "applied::text, before_value IS NULL, after_value IS NULL FROM @schema@.userprop_history_of(NULL)");
    const PostgresRows rows = user.isEmpty() ? connection_.Exec(every.constData(), {}, Kind::Reads)
                                             : connection_.Exec(sql.constData(), {user}, Kind::Reads);
    std::vector<THistoryEntry> entries;
    for (const QStringList& row : rows) {
      THistoryEntry& entry = entries.emplace_back();
      entry.user = row[0];
      HistoryRecord& record = entry.record;
      record.id = row[1].toLongLong();
      record.saveId = row[2];
      record.at = row[3];
      record.clientParam = row[4] == QStringLiteral("CLIENTPARAM");
      record.name = row[5];
      // Columns 11 and 12 say whether the value is NULL, so an empty text stays a value and is not
      // taken for an absent one. They are plain booleans, which PostgreSQL writes as "t" and "f";
      // `applied` is cast to text and so comes as "true".
      if (row[11] != QStringLiteral("t")) record.before = row[6].toUtf8();
      if (row[12] != QStringLiteral("t")) record.after = row[7].toUtf8();
      record.workstation = row[8];
      record.how = row[9];
      record.applied = row[10] == QStringLiteral("true");
    }
    return entries;
  }

private:
  // The schema's functions by the schema's name, as the program calls them (its search path may hold
  // anything).
  QByteArray Sql(const char* text) const {
    // The SQL texts must stay within Latin-1. The marker is replaced wherever it stands in the
    // text, and $1 and its like are left for the connection to fill.
    return QString::fromLatin1(text).replace(QStringLiteral("@schema@"), connection_.Settings().schema).toUtf8();
  }
  // Mutable because Where() and Sql() are const and still have to use the connection.
  mutable PostgresConnection connection_;
};

// A user's own folder: its server answers for the one user its file keeps, and only to read.
class TEmbeddedStore final : public IAdminStore {
public:
  // Keeps the folder's name and looks at nothing yet; the folder is checked by UserId() when a
  // user is read.
  explicit TEmbeddedStore(const QString& folder) : folder_(folder) {}
  QString Where() const override { return QStringLiteral("встроенный сервер в папке %1").arg(folder_); }
  // The rules come from the workstation's own files, so neither the folder nor a user's number
  // matters here.
  std::vector<TPolicyRecord> Policies() override { return TSitePolicies::ReadSystemFiles().Records(); }
  void SetPolicy(const QString&, const std::optional<QString>&, bool, const QString&) override { ReadOnly(); }
  void UnlockPolicy(const QString&) override { ReadOnly(); }
  void RemovePolicy(const QString&) override { ReadOnly(); }
  std::vector<THistoryEntry> History(const QString& user) override {
    if (user.isEmpty())
      throw EServerError(
          QStringLiteral("Встроенный сервер хранит журнал одного пользователя. Что сделать: укажите "
                         "--user-id N."));
    // The number is checked before the server object is made, so a mistyped folder is refused
    // before anything is opened in it.
    const qlonglong id = UserId(user);
    EmbeddedServer server(folder_, id);
    std::vector<THistoryEntry> entries;
    // The server is asked for one user's records, so each entry gets the user as he was typed on
    // the command line. The order is the one the server gives.
    for (HistoryRecord& record : server.HistoryOf(id)) entries.push_back({user, std::move(record)});
    return entries;
  }
  // The user's number, in a folder that holds a server.db.
  qlonglong UserId(const QString& user) const {
    bool ok = false;
    const qlonglong id = user.toLongLong(&ok);
    if (!ok)
      throw EServerError(QStringLiteral("На встроенном сервере пользователь задаётся номером (--user-id N), а "
                                        "не входом %1. Что сделать: укажите --user-id.")
                             .arg(QuotedInput(user)));
    // Reading makes nothing: a folder without a server.db is not a user's.
    if (!QFile::exists(folder_ + QStringLiteral("/server.db")))
      throw EServerError(QStringLiteral("В папке %1 нет server.db встроенного сервера. Что сделать: укажите папку "
                                        "данных пользователя (--data-dir).")
                             .arg(folder_));
    return id;
  }
  // This server is asked by name: the request carries one element for each wanted property, and
  // the answer's elements give the names and texts. With nothing asked, the request holds no
  // names.
  TPropertyValues UserProperties(const QString& user, const QStringList& asked) override {
    const qlonglong id = UserId(user);
    EmbeddedServer server(folder_, id);
    XmlDocument request = NewRequest(ServerProtocol::kSysParam, ServerProtocol::kLoad);
    for (const QString& name : asked) {
      XmlElement element = request.CreateElement(ServerProtocol::kSysParam);
      element.SetAttribute(ServerProtocol::kName, name);
      request.DocumentElement().AppendChild(element);
    }
    TPropertyValues values;
    for (const XmlNode& child : ParseResult(server.ExecXML(request.XML())).DocumentElement().ChildNodes())
      values.emplace_back(GetStrAttr(child.AsElement(), ServerProtocol::kName), child.AsElement().Text());
    // The answer's order is not relied on; callers are promised name order.
    std::sort(values.begin(), values.end());
    return values;
  }
  void SaveUserProperties(const QString&, const TPropertyValues&, const QString&) override { ReadOnly(); }
  int CopyUserProperties(const QString&, const QString&, const QString&) override {
    ReadOnly();
    return 0;
  }

private:
  // Marked noreturn, so the callers need no path after it; the `return 0` in CopyUserProperties()
  // is not reached.
  [[noreturn]] void ReadOnly() const {
    throw EServerError(QStringLiteral("%1 доступен только для чтения: правила и параметры пользователей меняются на "
                                      "общем сервере. Что сделать: укажите --server СТРОКА_ПОДКЛЮЧЕНИЯ.")
                           .arg(Where()));
  }
  QString folder_;
};

}  // namespace

// A connection string wins when both are given. With neither, this would make an embedded store on
// an empty folder name; TAdminContext::Store() refuses that case beforehand.
std::unique_ptr<IAdminStore> OpenAdminStore(const QString& server, const QString& dataDir) {
  if (!server.isEmpty()) return std::make_unique<TSharedStore>(server);
  return std::make_unique<TEmbeddedStore>(dataDir);
}
