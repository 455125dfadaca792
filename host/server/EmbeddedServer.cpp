#include "host/server/EmbeddedServer.h"

#include <QDir>
#include <optional>
#include <vector>

#include "host/server/ServerXml.h"
#include "host/server/Sqlite.h"
#include "platform/sysutils/Exception.h"

namespace {

constexpr int kBusyTimeoutMs = 15000;

// The first two tables are the server's own contract and keep its exact definition.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS SYSPARAM (SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, "
    "PARAM_VALUE TEXT NOT NULL, PRIMARY KEY (SYSUSER_ID, NAME))",
    "CREATE TABLE IF NOT EXISTS REFACCESS (SYSUSER_ID INTEGER NOT NULL, "
    "REF_NAME TEXT NOT NULL COLLATE NOCASE, ACCESS_MODE INTEGER NOT NULL, PRIMARY KEY (SYSUSER_ID, REF_NAME))",
    "CREATE TABLE IF NOT EXISTS USERCERT (ID INTEGER PRIMARY KEY, SYSUSER_ID INTEGER NOT NULL, "
    "SERIALNUMBER TEXT NOT NULL, SUBJECT TEXT NOT NULL, ISSUER TEXT NOT NULL, VALID_TO TEXT NOT NULL, "
    "UNIQUE (SYSUSER_ID, SERIALNUMBER))",
    "CREATE TABLE IF NOT EXISTS MSGSITE (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL, URL TEXT NOT NULL)",
};

// A record list that lookup edits offer: the answer's element is named after the reference and
// carries the selected columns as attributes, named as the columns are.
struct RecordList {
  const char* refName;
  const char* select;
  bool perUser;  // then ?1 is the session's user
  std::vector<const char*> fields;
};

const RecordList kRecordLists[] = {
    {"USERCERT",
     "SELECT ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO FROM USERCERT WHERE SYSUSER_ID = ?1 ORDER BY ID",
     true,
     {"ID", "SERIALNUMBER", "SUBJECT", "ISSUER", "VALID_TO"}},
    {"MSGSITE", "SELECT ID, NAME, URL FROM MSGSITE ORDER BY ID", false, {"ID", "NAME", "URL"}},
};

[[noreturn]] void Refuse(const QString& reason) {
  throw EServerError(QStringLiteral("Bad request: %1").arg(reason));
}

QString RequiredAttribute(const XmlElement& element, const QString& name) {
  if (!element.HasAttribute(name)) {
    Refuse(QStringLiteral("element %1 has no attribute %2").arg(element.TagName(), name));
  }
  return element.GetAttribute(name);
}

// The children of a request element, every one an element of the given tag.
std::vector<XmlElement> ItemsOf(const XmlElement& parent, const QString& tag) {
  std::vector<XmlElement> items;
  for (const XmlNode& child : parent.ChildNodes()) {
    if (!child.IsElement() || child.AsElement().TagName() != tag) {
      Refuse(QStringLiteral("%1 holds %2 where only %3 elements belong")
                 .arg(parent.TagName(), child.NodeName(), tag));
    }
    items.push_back(child.AsElement());
  }
  return items;
}

std::optional<std::int64_t> ParseUserId(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if ((c < u'0' || c > u'9') && !(i == 0 && c == u'-')) return std::nullopt;
  }
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

}  // namespace

struct EmbeddedServer::Impl {
  Impl(const QString& path, std::int64_t user) : path(path), db(path, kBusyTimeoutMs), userId(user) {}

  QString path;
  SqliteDatabase db;
  std::int64_t userId;

  void CreateSchema();
  void Load(const XmlElement& request, XmlElement answer);
  void Save(const XmlElement& request, XmlElement answer);
  void AccessMode(const QString& refName, const XmlElement& request, XmlElement answer);
  void List(const RecordList& list, const XmlElement& request, XmlElement answer);
};

void EmbeddedServer::Impl::CreateSchema() {
  db.UseWriteAheadLog();
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  for (const char* statement : kSchema) db.Execute(statement);
  transaction.Commit();
}

void EmbeddedServer::Impl::Load(const XmlElement& request, XmlElement answer) {
  const std::vector<XmlElement> items = ItemsOf(request, QStringLiteral("SYSPARAM"));
  SqliteTransaction snapshot(db, SqliteTransaction::Kind::Read);
  {
    SqliteStatement select(db, "SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2");
    for (const XmlElement& item : items) {
      select.Reset();
      select.Bind(1, userId).Bind(2, RequiredAttribute(item, QStringLiteral("NAME")));
      if (!select.Step()) continue;
      XmlElement found = answer.AppendElement(QStringLiteral("SYSPARAM"));
      found.SetAttribute(QStringLiteral("NAME"), select.Text(0));
      AppendCDATAText(found, select.Text(1));
    }
  }
  snapshot.Commit();
}

void EmbeddedServer::Impl::Save(const XmlElement& request, XmlElement answer) {
  struct Entry {
    QString name;
    QString value;
  };
  // The whole request is checked before anything is written: one bad element and nothing is.
  std::vector<Entry> entries;
  for (const XmlElement& item : ItemsOf(request, QStringLiteral("SYSPARAM"))) {
    const QString name = RequiredAttribute(item, QStringLiteral("NAME"));
    const QString owner = RequiredAttribute(item, QStringLiteral("SYSUSER_ID"));
    if (ParseUserId(owner) != userId) {
      throw EServerError(
          QStringLiteral("Refused: property %1 is addressed to user \"%2\", but this session is user %3")
              .arg(name, owner)
              .arg(userId));
    }
    const std::vector<XmlElement> values = ItemsOf(item, QStringLiteral("PARAM_VALUE"));
    if (values.size() != 1) Refuse(QStringLiteral("property %1 needs exactly one PARAM_VALUE").arg(name));
    entries.push_back({name, values.front().Text()});
  }

  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  {
    SqliteStatement upsert(db,
                           "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (SYSUSER_ID, NAME) DO UPDATE SET PARAM_VALUE = excluded.PARAM_VALUE");
    for (const Entry& entry : entries) {
      upsert.Reset();
      upsert.Bind(1, userId).Bind(2, entry.name).Bind(3, entry.value).Run();
    }
  }
  transaction.Commit();
  answer.SetAttribute(QStringLiteral("COUNT"), QString::number(entries.size()));
}

void EmbeddedServer::Impl::AccessMode(const QString& refName, const XmlElement& request, XmlElement answer) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("an access request has no content"));
  SqliteStatement select(db, "SELECT ACCESS_MODE FROM REFACCESS WHERE SYSUSER_ID = ?1 AND REF_NAME = ?2");
  select.Bind(1, userId).Bind(2, refName);
  const std::int64_t mode = select.Step() ? select.Int64(0) : 0;
  answer.SetAttribute(QStringLiteral("ACCESS_MODE"), QString::number(mode));
}

void EmbeddedServer::Impl::List(const RecordList& list, const XmlElement& request, XmlElement answer) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("a list request has no content"));
  SqliteStatement select(db, list.select);
  if (list.perUser) select.Bind(1, userId);
  const QString tag = QString::fromLatin1(list.refName);
  while (select.Step()) {
    XmlElement record = answer.AppendElement(tag);
    for (int column = 0; column < static_cast<int>(list.fields.size()); ++column) {
      record.SetAttribute(QString::fromLatin1(list.fields[column]), select.Text(column));
    }
  }
}

EmbeddedServer::EmbeddedServer(const QString& dataFolder, std::int64_t sessionUserId)
    : impl_(std::make_unique<Impl>(QDir(dataFolder).filePath(QStringLiteral("server.db")), sessionUserId)) {
  impl_->CreateSchema();
}

EmbeddedServer::~EmbeddedServer() = default;

std::int64_t EmbeddedServer::SessionUserId() const { return impl_->userId; }

QString EmbeddedServer::DatabasePath() const { return impl_->path; }

QString EmbeddedServer::ExecXML(const QString& requestText) {
  XmlDocument request;
  try {
    request.LoadXML(requestText);
  } catch (const EDOMError& e) {
    Refuse(e.Message());
  }
  const XmlElement root = request.DocumentElement();
  if (root.TagName() != QStringLiteral("REFERENCE")) {
    Refuse(QStringLiteral("the root element is not REFERENCE"));
  }
  const QString refName = RequiredAttribute(root, QStringLiteral("ref_name"));
  const QString action = RequiredAttribute(root, QStringLiteral("action"));

  XmlDocument answer;
  answer.LoadXML(QStringLiteral("<RESULT/>"));
  XmlElement result = answer.DocumentElement();
  result.SetAttribute(QStringLiteral("ref_name"), refName);
  result.SetAttribute(QStringLiteral("action"), action);

  const bool sysParam = refName.compare(QStringLiteral("SYSPARAM"), Qt::CaseInsensitive) == 0;
  if (sysParam && action == QStringLiteral("load")) {
    impl_->Load(root, result);
  } else if (sysParam && action == QStringLiteral("save")) {
    impl_->Save(root, result);
  } else if (action == QStringLiteral("access")) {
    impl_->AccessMode(refName, root, result);
  } else if (action == QStringLiteral("list")) {
    const RecordList* list = nullptr;
    for (const RecordList& candidate : kRecordLists) {
      if (refName.compare(QString::fromLatin1(candidate.refName), Qt::CaseInsensitive) == 0) {
        list = &candidate;
      }
    }
    if (!list) Refuse(QStringLiteral("the server keeps no record list %1").arg(refName));
    impl_->List(*list, root, result);
  } else {
    Refuse(QStringLiteral("unknown action \"%1\" on reference %2").arg(action, refName));
  }
  return answer.XML();
}

void EmbeddedServer::SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) {
  SqliteStatement upsert(
      impl_->db,
      "INSERT INTO REFACCESS (SYSUSER_ID, REF_NAME, ACCESS_MODE) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (SYSUSER_ID, REF_NAME) DO UPDATE SET ACCESS_MODE = excluded.ACCESS_MODE");
  upsert.Bind(1, userId).Bind(2, refName).Bind(3, std::int64_t{mode}).Run();
}

std::int64_t EmbeddedServer::AddUserCert(std::int64_t userId, const UserCertRecord& record) {
  SqliteStatement insert(impl_->db,
                         "INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING ID");
  insert.Bind(1, userId).Bind(2, record.serialNumber).Bind(3, record.subject).Bind(4, record.issuer);
  insert.Bind(5, record.validTo);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("adding a certificate"));
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}

std::int64_t EmbeddedServer::AddMessageSite(const MessageSiteRecord& record) {
  SqliteStatement insert(impl_->db, "INSERT INTO MSGSITE (NAME, URL) VALUES (?1, ?2) RETURNING ID");
  insert.Bind(1, record.name).Bind(2, record.url);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("adding a site"));
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}
