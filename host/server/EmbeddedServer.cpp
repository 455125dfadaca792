/*
 * Answers XML requests for one session's user out of an SQLite file. The constructor opens the
 * file and has PrepareSchema check or create the tables before a request can run. ExecXML parses
 * the request, reads ref_name and action, and hands the root to Load, Save, AccessMode or List,
 * which fill the RESULT element it has prepared. Where rows belong to a user, these handlers bind
 * the id held in Impl, while the administration methods take the user from their caller. A failure
 * leaves as an exception, so a partly filled answer is not returned.
 */
#include "host/server/EmbeddedServer.h"

#include <QDir>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

#include "host/server/ServerXml.h"
#include "host/server/Sqlite.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlChars.h"

namespace {

// Opening only reads and never waits for a writer; a save waits this long for another writer to
// finish before it gives up, with the wait cursor shown.
constexpr int kBusyTimeoutMs = 3000;

struct Table {
  const char* name;
  const char* definition;  // what follows the name in CREATE TABLE

  QByteArray Create() const { return QByteArray("CREATE TABLE IF NOT EXISTS ") + name + ' ' + definition; }
};

// The first two tables are the server's own contract and keep its exact definition.
constexpr Table kSchema[] = {
    {"SYSPARAM",
     "(SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, PARAM_VALUE TEXT NOT NULL, "
     "PRIMARY KEY (SYSUSER_ID, NAME))"},
    {"REFACCESS",
     "(SYSUSER_ID INTEGER NOT NULL, REF_NAME TEXT NOT NULL COLLATE NOCASE, ACCESS_MODE INTEGER NOT NULL, "
     "PRIMARY KEY (SYSUSER_ID, REF_NAME))"},
    {"USERCERT",
     "(ID INTEGER PRIMARY KEY, SYSUSER_ID INTEGER NOT NULL, SERIALNUMBER TEXT NOT NULL, SUBJECT TEXT NOT NULL, "
     "ISSUER TEXT NOT NULL, VALID_TO TEXT NOT NULL, UNIQUE (SYSUSER_ID, SERIALNUMBER))"},
    {"MSGSITE", "(ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL, URL TEXT NOT NULL)"},
};

// The columns each table of kSchema gets, read from a database that the statements just built.
const std::vector<std::vector<SqliteColumn>>& IntendedColumns() {
  // Built on the first call and then shared; C++ makes this initialisation thread-safe. SQLite
  // parses the same CREATE TABLE text that real files get, so the expected columns cannot drift
  // from kSchema. Entry i belongs to kSchema[i], which MissingTables relies on.
  static const std::vector<std::vector<SqliteColumn>> columns = [] {
    std::unique_ptr<SqliteDatabase> reference = SqliteDatabase::InMemory();
    std::vector<std::vector<SqliteColumn>> tables;
    for (const Table& table : kSchema) {
      reference->Execute(table.Create().constData());
      tables.push_back(reference->TableColumns(QString::fromLatin1(table.name)).value());
    }
    return tables;
  }();
  return columns;
}

QString Describe(const std::vector<SqliteColumn>& columns) {
  QStringList parts;
  for (const SqliteColumn& column : columns) parts << column.Description();
  return parts.join(QStringLiteral(", "));
}

// A record list that lookup edits offer: the answer's element is named after the reference and
// carries the selected columns as attributes, named as the columns are.
struct RecordList {
  const char* refName;
  const char* select;
  bool perUser;  // then ?1 is the session's user
  // List sends column i of the select under fields[i], so both must keep the same order and
  // length.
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
    Refuse(QStringLiteral("element %1 has no attribute %2").arg(QuotedInput(element.TagName()), name));
  }
  return element.GetAttribute(name);
}

// The children of a request element, every one an element of the given tag.
std::vector<XmlElement> ItemsOf(const XmlElement& parent, const QString& tag) {
  // Any other child node, text included, fails the request instead of being passed over; no
  // children give an empty list.
  std::vector<XmlElement> items;
  for (const XmlNode& child : parent.ChildNodes()) {
    if (!child.IsElement() || child.AsElement().TagName() != tag) {
      Refuse(QStringLiteral("%1 holds %2 where only %3 elements belong")
                 .arg(QuotedInput(parent.TagName()), QuotedInput(child.NodeName()), tag));
    }
    items.push_back(child.AsElement());
  }
  return items;
}

// Qt's toLongLong also accepts surrounding blanks and a leading "+", so the loop first admits only
// digits and one leading "-". "7" and "007" both give 7; "+7", " 7" and "7a" stop at the loop,
// while "", "-" and a number beyond 64 bits get through it and are turned down by ok.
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

  void PrepareSchema();
  // Indexes into kSchema of the tables the file lacks; raises at a table of another shape.
  std::vector<std::size_t> MissingTables();
  QString PropertyValue(const SqliteStatement& row, const QString& name) const;
  void Load(const XmlElement& request, XmlElement answer);
  void Save(const XmlElement& request, XmlElement answer);
  void AccessMode(const QString& refName, const XmlElement& request, XmlElement answer);
  void List(const RecordList& list, const XmlElement& request, XmlElement answer);
};

// A file that holds the tables is only read here, so that opening never waits for a writer; tables
// are created only where one is missing, and a file with a table of another shape (or no database
// at all) is refused before anything is added to it.
void EmbeddedServer::Impl::PrepareSchema() {
  bool complete = false;
  {
    // A table of another shape raises here, before the journal mode or anything else in the file
    // is changed. The snapshot is closed before the write transaction below begins.
    SqliteTransaction snapshot(db, SqliteTransaction::Kind::Read);
    complete = MissingTables().empty();
    snapshot.Commit();
  }
  // WAL mode is recorded in the file, so it waits for the shape check; it stands between the two
  // transactions because SQLite cannot switch to it inside one.
  db.UseWriteAheadLog();
  if (complete) return;
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  // Asked again under the write lock: another process may have created them meanwhile.
  for (std::size_t index : MissingTables()) db.Execute(kSchema[index].Create().constData());
  transaction.Commit();
}

std::vector<std::size_t> EmbeddedServer::Impl::MissingTables() {
  std::vector<std::size_t> missing;
  for (std::size_t index = 0; index < std::size(kSchema); ++index) {
    const QString name = QString::fromLatin1(kSchema[index].name);
    // No value means the name is free and the table can be created. An empty list means the name
    // is taken by something that is not a table. Otherwise the whole lists are compared, so an
    // extra column or another order refuses the file too.
    const std::optional<std::vector<SqliteColumn>> found = db.TableColumns(name);
    if (!found) {
      missing.push_back(index);
    } else if (found->empty()) {
      throw EServerError(QStringLiteral("The server database %1 holds %2, but not as a table. The file was not changed.")
                             .arg(path, name));
    } else if (*found != IntendedColumns()[index]) {
      throw EServerError(QStringLiteral("The server database %1 holds a table %2 that the server cannot use: "
                                        "its columns are %3 where the server needs %4. The file was not changed.")
                             .arg(path, name, QuotedInput(Describe(*found)), Describe(IntendedColumns()[index])));
    }
  }
  return missing;
}

// A value goes to the dialog exactly as stored or not at all: one that could only be shown changed
// would be written back changed by an untouched OK.
QString EmbeddedServer::Impl::PropertyValue(const SqliteStatement& row, const QString& name) const {
  const QString whose =
      QStringLiteral("The value of user property %1 of user %2").arg(QuotedInput(name)).arg(userId);
  // Column 1 is taken as the value, so the caller's SELECT must name PARAM_VALUE second, as Load
  // does.
  const std::optional<QString> value = row.Utf8Text(1);
  if (!value) {
    throw EServerError(whose + QStringLiteral(" is not UTF-8 text, so it cannot be shown unchanged; the server "
                                              "database %1 needs repair").arg(path));
  }
  try {
    CheckXmlChars(*value, whose);
  } catch (const EDOMError& e) {
    throw EServerError(e.Message());
  }
  return *value;
}

void EmbeddedServer::Impl::Load(const XmlElement& request, XmlElement answer) {
  const std::vector<XmlElement> items = ItemsOf(request, QStringLiteral("SYSPARAM"));
  // One read transaction covers all the keys, so the answer shows a single state of the table even
  // if another process saves between two of the SELECTs.
  SqliteTransaction snapshot(db, SqliteTransaction::Kind::Read);
  {
    // The inner block ends the statement before the commit. NAME is NOCASE, which in SQLite folds
    // the letters A to Z: asking for "key" finds a row stored as "Key", and the answer carries
    // "Key".
    SqliteStatement select(db, "SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = ?1 AND NAME = ?2");
    for (const XmlElement& item : items) {
      select.Reset();
      select.Bind(1, userId).Bind(2, RequiredAttribute(item, QStringLiteral("NAME")));
      // The missing element is how a caller tells an absent key from one with an empty value.
      if (!select.Step()) continue;
      const QString name = select.Text(0);
      const QString value = PropertyValue(select, name);
      XmlElement found = answer.AppendElement(QStringLiteral("SYSPARAM"));
      found.SetAttribute(QStringLiteral("NAME"), name);
      AppendCDATAText(found, value);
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
    // ParseUserId gives no value for malformed text, and an empty optional differs from every
    // number, so a bad id is refused like a foreign one. For user 7, "7" passes, "8" and "x" do
    // not.
    if (ParseUserId(owner) != userId) {
      throw EServerError(
          QStringLiteral("Refused: property %1 is addressed to user %2, but this session is user %3")
              .arg(QuotedInput(name), QuotedInput(owner))
              .arg(userId));
    }
    const std::vector<XmlElement> values = ItemsOf(item, QStringLiteral("PARAM_VALUE"));
    if (values.size() != 1)
      Refuse(QStringLiteral("property %1 needs exactly one PARAM_VALUE").arg(QuotedInput(name)));
    entries.push_back({name, values.front().Text()});
  }

  // The write lock is taken only now, so that checking the request holds up no other writer.
  SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
  {
    // The primary key (SYSUSER_ID, NAME) decides between insert and update. The update leaves NAME
    // alone, so saving "KEY" over "Key" keeps "Key". A key given twice in one request ends with
    // the later value.
    SqliteStatement upsert(db,
                           "INSERT INTO SYSPARAM (SYSUSER_ID, NAME, PARAM_VALUE) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (SYSUSER_ID, NAME) DO UPDATE SET PARAM_VALUE = excluded.PARAM_VALUE");
    for (const Entry& entry : entries) {
      // SQLite rejects new bindings on a statement that has been stepped and not reset.
      upsert.Reset();
      upsert.Bind(1, userId).Bind(2, entry.name).Bind(3, entry.value).Run();
    }
  }
  transaction.Commit();
  // Counts the elements sent, not the rows touched: two elements for one key give 2.
  answer.SetAttribute(QStringLiteral("COUNT"), QString::number(entries.size()));
}

void EmbeddedServer::Impl::AccessMode(const QString& refName, const XmlElement& request, XmlElement answer) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("an access request has no content"));
  SqliteStatement select(db, "SELECT ACCESS_MODE FROM REFACCESS WHERE SYSUSER_ID = ?1 AND REF_NAME = ?2");
  select.Bind(1, userId).Bind(2, refName);
  // Stays 0 when there is no row. refName is not checked against a list, so an unknown reference
  // is answered with 0 as well.
  std::int64_t mode = 0;
  // A stored mode that is not a whole number of the type's range grants nothing: read as a number
  // it would come out 0, full editing rights.
  if (select.Step()) {
    mode = select.Int64(0);
    // The range is tested while the number is still 64 bits wide; narrowed to TRefAccessMode
    // first, 256 would become 0 and -1 would become 255.
    if (!select.IsInteger(0) || mode < 0 || mode > std::numeric_limits<TRefAccessMode>::max()) {
      throw EServerError(QStringLiteral("The access mode of user %1 to reference %2 is stored as %3, which is not "
                                        "a whole number from 0 to 255; no access is granted until it is repaired")
                             .arg(userId)
                             .arg(QuotedInput(refName),
                                  QuotedInput(select.Utf8Text(0).value_or(QStringLiteral("bytes that are not UTF-8")))));
    }
  }
  answer.SetAttribute(QStringLiteral("ACCESS_MODE"), QString::number(mode));
}

void EmbeddedServer::Impl::List(const RecordList& list, const XmlElement& request, XmlElement answer) {
  if (!request.ChildNodes().empty()) Refuse(QStringLiteral("a list request has no content"));
  SqliteStatement select(db, list.select);
  // SQLite reports an error for binding a parameter the statement does not have, so a list without
  // ?1 must leave perUser false.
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
  // If this throws, construction fails and impl_ is released with its database, so no object
  // exists over a file whose tables do not fit.
  impl_->PrepareSchema();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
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
  // The answer repeats the caller's spelling, while List names its records as kRecordLists does:
  // ref_name="usercert" comes back as "usercert" around USERCERT elements.
  result.SetAttribute(QStringLiteral("ref_name"), refName);
  result.SetAttribute(QStringLiteral("action"), action);

  // ref_name is matched ignoring case but action is not, so "Load" ends in the last branch. load
  // and save exist for SYSPARAM alone, access takes any reference, and list takes those in
  // kRecordLists, so a list of SYSPARAM is refused.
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
    if (!list) Refuse(QStringLiteral("the server keeps no record list %1").arg(QuotedInput(refName)));
    impl_->List(*list, root, result);
  } else {
    Refuse(QStringLiteral("unknown action %1 on reference %2").arg(QuotedInput(action), QuotedInput(refName)));
  }
  return answer.XML();
}

void EmbeddedServer::SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) {
  // With no explicit transaction around it, SQLite commits this single statement by itself. A
  // second call for the same user and reference replaces the mode.
  SqliteStatement upsert(
      impl_->db,
      "INSERT INTO REFACCESS (SYSUSER_ID, REF_NAME, ACCESS_MODE) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (SYSUSER_ID, REF_NAME) DO UPDATE SET ACCESS_MODE = excluded.ACCESS_MODE");
  upsert.Bind(1, userId).Bind(2, refName).Bind(3, std::int64_t{mode}).Run();
}

std::int64_t EmbeddedServer::AddUserCert(std::int64_t userId, const UserCertRecord& record) {
  // A serial number the user already has breaks the UNIQUE rule of USERCERT, so the insert fails
  // and the old record stays; the same number under another user is accepted.
  SqliteStatement insert(impl_->db,
                         "INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING ID");
  insert.Bind(1, userId).Bind(2, record.serialNumber).Bind(3, record.subject).Bind(4, record.issuer);
  insert.Bind(5, record.validTo);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("adding a certificate"));
  // The id is read while the returned row is current. Run then takes the statement to its end,
  // which SQLite needs before it commits the insert.
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}

std::int64_t EmbeddedServer::AddMessageSite(const MessageSiteRecord& record) {
  SqliteStatement insert(impl_->db, "INSERT INTO MSGSITE (NAME, URL) VALUES (?1, ?2) RETURNING ID");
  insert.Bind(1, record.name).Bind(2, record.url);
  if (!insert.Step()) impl_->db.Fail(QStringLiteral("adding a site"));
  // The id comes first and Run finishes the insert, as in AddUserCert. MSGSITE has no unique rule
  // on NAME or URL, so adding the same site twice makes two records.
  const std::int64_t id = insert.Int64(0);
  insert.Run();
  return id;
}
