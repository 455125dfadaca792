// What the shared database itself refuses a user's login role, whatever program it runs: the login
// holds no privilege on any table, and the schema's functions serve only its own user's rows.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

#include "host/server/ServerRequests.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "tests/support/PostgresCluster.h"
#include "tests/host/server/ServerSites.h"

namespace {

// Each table with a column of its own to write.
constexpr std::pair<const char*, const char*> kTables[] = {{"userprop.SYSUSER", "LOGIN"},
                                                           {"userprop.SYSPARAM", "NAME"},
                                                           {"userprop.REFACCESS", "REF_NAME"},
                                                           {"userprop.USERCERT", "SUBJECT"},
                                                           {"userprop.MSGSITE", "URL"},
                                                           {"userprop.USERPROP_SCHEMA", "VERSION"},
                                                           {"userprop.USERPROP_SAVE", "SAVE_ID"},
                                                           {"userprop.USERPROP_POLICY", "REASON"},
                                                           {"userprop.SYSPARAM_HISTORY", "NAME"},
                                                           {"userprop.SYSPARAM_HISTORY_USAGE", "BYTES"},
                                                           {"userprop.HISTORY_RETENTION", "KEEP_DAYS"}};

// Two users who differ in rights and data: user 7 has access mode 1, which cannot save, and user 8
// has mode 3, which can. The tests act through their logins and check the outcome through the
// owner.
class PostgresSecurityTest : public testing::Test {
protected:
  // Each user gets a property, an access right and a certificate of his own, so a function that
  // answers for the wrong user gives a visibly different result. The MSGSITE row belongs to nobody
  // and is the same for both.
  void SetUp() override {
    PostgresConnection owner(site.OwnerConninfo());
    owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Seven.Key', 'seven'), (8, 'Eight.Key', 'eight')");
    owner.Exec("INSERT INTO REFACCESS VALUES (7, 'USERPROP', 1), (8, 'USERPROP', 3)");
    owner.Exec(
        "INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) VALUES "
        "(7, 'S7', 'Seven', 'CA', '2027-01-01'), (8, 'S8', 'Eight', 'CA', '2027-01-01')");
    owner.Exec("INSERT INTO MSGSITE (NAME, URL) VALUES ('Site', 'https://site.example')");
  }

  // Every row of every table, as the owner sees them.
  PostgresRows Everything() {
    PostgresConnection owner(site.OwnerConninfo());
    return owner.Exec(
        "SELECT 'SYSUSER', SYSUSER_ID::text, LOGIN, '' FROM SYSUSER UNION ALL "
        "SELECT 'SYSPARAM', SYSUSER_ID::text, NAME, PARAM_VALUE FROM SYSPARAM UNION ALL "
        "SELECT 'REFACCESS', SYSUSER_ID::text, REF_NAME, ACCESS_MODE::text FROM REFACCESS UNION ALL "
        "SELECT 'USERCERT', SYSUSER_ID::text, SERIALNUMBER, SUBJECT FROM USERCERT UNION ALL "
        "SELECT 'MSGSITE', ID::text, NAME, URL FROM MSGSITE UNION ALL "
        "SELECT 'USERPROP_SCHEMA', VERSION::text, '', '' FROM USERPROP_SCHEMA ORDER BY 1, 2, 3");
  }

  PostgresSite site;
};

// Expects the statement to fail with 42501, insufficient_privilege. The transaction lives inside
// the try, so it is over before the next call uses the same connection; PostgreSQL refuses further
// queries in a failed transaction until it ends.
void ExpectNotAllowed(PostgresConnection& connection, const QString& sql) {
  SCOPED_TRACE(sql.toStdString());
  try {
    // LOCK and FOR UPDATE need a transaction of their own to mean anything.
    PostgresTransaction transaction(connection);
    connection.Exec(sql.toUtf8().constData());
    ADD_FAILURE() << "the database let it through";
  } catch (const EPostgresError& e) {
    // A wrong table or column name fails with another code, so a stale entry in the lists shows up
    // here instead of passing for a refusal.
    EXPECT_EQ(e.SqlState(), QStringLiteral("42501")) << e.Message().toStdString();
  }
}

TEST_F(PostgresSecurityTest, AUserLoginCanNeitherReadNorWriteNorLockAnyTable) {
  // %1 takes the table and %2 its column; templates without %2 leave the column unused. The locks
  // are listed because they could hold up other users without reading a row, and EXPLAIN because
  // it would show the plan and row estimates.
  const char* statements[] = {
      "SELECT * FROM %1",
      "SELECT * FROM %1 FOR UPDATE",
      "EXPLAIN SELECT * FROM %1",
      "LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE",
      "LOCK TABLE %1 IN ACCESS SHARE MODE",
      "INSERT INTO %1 DEFAULT VALUES",
      "UPDATE %1 SET %2 = %2",
      "DELETE FROM %1",
      "TRUNCATE %1",
      "ALTER TABLE %1 DISABLE ROW LEVEL SECURITY",
  };
  const PostgresRows before = Everything();
  // User 7 may only view his properties, user 8 may edit them: neither reaches a table.
  for (std::int64_t user : {7, 8}) {
    PostgresConnection login(site.UserConninfo(user));
    for (const auto& [table, column] : kTables) {
      for (const char* statement : statements) {
        ExpectNotAllowed(login, QString::fromUtf8(statement).arg(QLatin1String(table), QLatin1String(column)));
      }
    }
    const char* others[] = {
        "DROP POLICY sysparam_own ON userprop.SYSPARAM",
        "SELECT userprop.userprop_login_user()",
        "SELECT userprop.userprop_quoted('x')",
        "SET ROLE postgres",
    };
    for (const char* statement : others) ExpectNotAllowed(login, QString::fromUtf8(statement));
  }
  EXPECT_EQ(Everything(), before);
}

TEST_F(PostgresSecurityTest, TheFunctionsServeOnlyTheLoginsOwnUser) {
  struct Case {
    const char* sql;
    PostgresRows seven, eight;
  };
  // The right is stored as USERPROP and asked for in lower case, and eight.key finds Eight.Key:
  // both names are matched without regard to case. Each login asks for both users' keys and gets
  // only its own.
  const Case cases[] = {
      {"SELECT sysuser_id::text, access_mode::text, schema_version::text FROM userprop.userprop_session('userprop')",
       {{QStringLiteral("7"), QStringLiteral("1"), QString::number(kPostgresSchemaVersion)}},
       {{QStringLiteral("8"), QStringLiteral("3"), QString::number(kPostgresSchemaVersion)}}},
      {"SELECT name, param_value FROM userprop.userprop_load('[\"Seven.Key\", \"eight.key\"]')",
       {{QStringLiteral("Seven.Key"), QStringLiteral("seven")}},
       {{QStringLiteral("Eight.Key"), QStringLiteral("eight")}}},
      {"SELECT serialnumber FROM userprop.userprop_certificates()", {{QStringLiteral("S7")}}, {{QStringLiteral("S8")}}},
      {"SELECT name FROM userprop.userprop_sites()", {{QStringLiteral("Site")}}, {{QStringLiteral("Site")}}},
  };
  PostgresConnection seven(site.UserConninfo(7));
  PostgresConnection eight(site.UserConninfo(8));
  // A temporary table of the caller's cannot stand in for the schema's.
  eight.Exec("CREATE TEMP TABLE sysuser (SYSUSER_ID BIGINT, LOGIN TEXT)");
  // PostgreSQL looks in the temporary schema first for unqualified table names unless the search
  // path says otherwise. This row gives login user8 the number 7, so a function that picked it up
  // would serve user 8 the rows of user 7 in the loop below.
  eight.Exec("INSERT INTO pg_temp.sysuser VALUES (7, 'user8')");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(seven.Exec(c.sql), c.seven);
    EXPECT_EQ(eight.Exec(c.sql), c.eight);
  }
  // A save writes to the caller's own user only, whatever the set names.
  eight.Exec("SELECT userprop.userprop_save('[{\"name\": \"Seven.Key\", \"value\": \"from eight\"}]')");
  PostgresConnection owner(site.OwnerConninfo());
  EXPECT_EQ(owner.Exec("SELECT SYSUSER_ID::text, PARAM_VALUE FROM SYSPARAM WHERE NAME = 'Seven.Key' ORDER BY 1"),
            (PostgresRows{{QStringLiteral("7"), QStringLiteral("seven")},
                          {QStringLiteral("8"), QStringLiteral("from eight")}}));
}

TEST_F(PostgresSecurityTest, AViewOnlyUsersSaveIsRefusedWhole) {
  const PostgresRows before = Everything();
  PostgresConnection seven(site.UserConninfo(7));
  // A changed value, a new key marked unchanged, and no item at all: even the empty set is
  // refused, so the right is checked whether or not there is anything to write.
  for (const char* set : {"[{\"name\": \"Seven.Key\", \"value\": \"changed\"}]",
                          "[{\"name\": \"Seven.New\", \"value\": \"x\", \"changed\": false}]", "[]"}) {
    SCOPED_TRACE(set);
    try {
      seven.Exec("SELECT userprop.userprop_save($1::json)", {QString::fromUtf8(set)});
      ADD_FAILURE() << "saved";
    } catch (const EPostgresError& e) {
      EXPECT_EQ(e.SqlState(), QStringLiteral("42501"));
      // The text is checked besides the code because a login without the right to call the
      // function would get 42501 as well; the message shows that the function itself refused.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("только просмотр"))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(Everything(), before);
}

// A program that calls the function itself meets the same limits as the dialog's save request.
TEST_F(PostgresSecurityTest, TheSaveFunctionRefusesWhatGoesBeyondTheLimitsWritingNothing) {
  PostgresConnection owner(site.OwnerConninfo());
  // With the limit of 10000 the series runs from 2 to 9999 and adds 9998 rows; Eight.Key makes
  // 9999.
  owner.Exec("INSERT INTO SYSPARAM SELECT 8, 'Fill.' || n, '' FROM generate_series(2, $1::integer) AS n",
             {QString::number(kMaxUserPropertiesPerUser - 1)});  // with Eight.Key, one short of the limit
  const PostgresRows before = Everything();
  const auto item = [](const QString& name, const QString& value) {
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
  };
  struct Case {
    QJsonArray set;
    const char* sqlState;
    QString says;
  };
  // The value limit counts UTF-8 bytes, not characters: 1048576 / 2 + 1 = 524289 letters of two
  // bytes each make 1048578. In the third set Eight.Key exists and adds nothing to the count,
  // New.1 brings it from 9999 to 10000, and New.2 would be number 10001, so the message names that
  // one. 54000 is program_limit_exceeded and 22023 invalid_parameter_value.
  const Case cases[] = {
      {{item(QString(256, u'n'), QString())}, "54000", QStringLiteral("длиннее 255 символов (в нём 256)")},
      {{item(QStringLiteral("Big"), QString(kMaxUserPropertyValueBytes / 2 + 1, QChar(u'я')))},
       "54000",
       QStringLiteral("'Big' больше 1048576 байт (в нём 1048578 байт)")},
      {{item(QStringLiteral("Eight.Key"), QStringLiteral("changed")), item(QStringLiteral("New.1"), QString()),
        item(QStringLiteral("New.2"), QString())},
       "54000",
       QStringLiteral("'New.2' не сохранено: у пользователя 8 было бы больше 10000 свойств")},
      {{QJsonObject{{QStringLiteral("name"), QStringLiteral("No.Value")}}}, "22023", QStringLiteral("name и value")},
  };
  PostgresConnection eight(site.UserConninfo(8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says.toStdString());
    try {
      eight.Exec("SELECT userprop.userprop_save($1::json)",
                 {QString::fromUtf8(QJsonDocument(c.set).toJson(QJsonDocument::Compact))});
      ADD_FAILURE() << "saved";
    } catch (const EPostgresError& e) {
      EXPECT_EQ(e.SqlState(), QString::fromLatin1(c.sqlState));
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
    }
  }
  // A lone item in place of the array is refused too. An object can be a valid argument, as the
  // history test shows, but there it holds the items in properties.
  EXPECT_THROW(eight.Exec("SELECT userprop.userprop_save('{\"name\": \"a\", \"value\": \"b\"}')"), EPostgresError);
  EXPECT_EQ(Everything(), before);
  // The limit itself is allowed: one update and one new key take the user from 9999 to exactly
  // 10000.
  eight.Exec(
      "SELECT userprop.userprop_save('[{\"name\": \"Eight.Key\", \"value\": \"changed\"}, {\"name\": \"New.1\", "
      "\"value\": "
      "\"\"}]')");
  EXPECT_EQ(owner.Exec("SELECT count(*) FROM SYSPARAM WHERE SYSUSER_ID = 8"),
            (PostgresRows{{QString::number(kMaxUserPropertiesPerUser)}}));
}

// Two sessions of user 8 open with the same values and save through the function, as two
// workstations' dialogs do.
TEST_F(PostgresSecurityTest, TheSaveFunctionMergesTwoSessionsOfOneUserPerKey) {
  PostgresConnection owner(site.OwnerConninfo());
  owner.Exec("INSERT INTO SYSPARAM VALUES (8, 'X', 'x0'), (8, 'Y', 'y0'), (8, 'Both', '0'), (8, 'Shown', 'raw')");
  const auto save = [](PostgresConnection& session, std::initializer_list<QJsonObject> set) {
    QJsonArray array;
    for (const QJsonObject& item : set) array.append(item);
    session.Exec("SELECT userprop.userprop_save($1::json)",
                 {QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))});
  };
  // Builds one item of a save. loaded is the value the session opened with, left out for a key
  // that had no stored row then; changed tells whether the user edited the value.
  const auto as = [](const char* name, const char* value, const char* loaded, bool changed) {
    QJsonObject item{
        {QStringLiteral("name"), name}, {QStringLiteral("value"), value}, {QStringLiteral("changed"), changed}};
    if (loaded) item.insert(QStringLiteral("loaded"), loaded);
    return item;
  };
  PostgresConnection a(site.UserConninfo(8));
  PostgresConnection b(site.UserConninfo(8));
  // b saves first, so a's loaded values for X and Both are out of date by the time a saves, and
  // the merge has to notice that.
  save(b, {as("x", "from b", "x0", true), as("Y", "y0", "y0", false), as("Both", "from b", "0", true),
           as("Shown", "raw", "raw", false), as("New", "b's default", nullptr, false)});
  // A shows Shown otherwise than it is stored: written back where it still is as loaded.
  save(a, {as("X", "x0", "x0", false), as("y", "from a", "y0", true), as("both", "from a", "0", true),
           as("Shown", "cooked", "raw", false), as("new", "a's default", nullptr, false),
           as("Fresh", "a's", nullptr, false)});
  // An edit beats what is stored: y and both become from a, under the names stored first. Without
  // an edit, a value that moved on since loading wins, so X stays from b, and New keeps b's
  // default since it now exists. Shown is still raw as loaded, so cooked goes in; Fresh has no
  // row, so it is added. COLLATE "C" sorts by bytes, whatever the database's locale.
  EXPECT_EQ(owner.Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = 8 ORDER BY NAME COLLATE \"C\""),
            (PostgresRows{{QStringLiteral("Both"), QStringLiteral("from a")},
                          {QStringLiteral("Eight.Key"), QStringLiteral("eight")},
                          {QStringLiteral("Fresh"), QStringLiteral("a's")},
                          {QStringLiteral("New"), QStringLiteral("b's default")},
                          {QStringLiteral("Shown"), QStringLiteral("cooked")},
                          {QStringLiteral("X"), QStringLiteral("from b")},
                          {QStringLiteral("Y"), QStringLiteral("from a")}}));
}

}  // namespace

namespace {

// Every function finds the login's user through the index on LOGIN, however many users there are:
// counted by the server itself, in the transaction that called them.
TEST(PostgresUserLookup, EveryFunctionFindsTheUserThroughTheIndexAmongManyUsers) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  // Five thousand extra logins make a full read of the table clearly dearer than the index.
  // ANALYZE has to follow the insert, since the planner goes by its statistics.
  owner.Exec("INSERT INTO SYSUSER SELECT n, 'login' || n FROM generate_series(1000, 5999) AS n");
  owner.Exec("ANALYZE SYSUSER");
  PostgresConnection seven(site.UserConninfo(7));
  const char* calls[] = {
      "SELECT * FROM userprop.userprop_session('USERPROP')",
      "SELECT * FROM userprop.userprop_load('[\"A\", \"B\"]')",
      "SELECT userprop.userprop_save('[{\"name\": \"A\", \"value\": \"1\"}]')",
      "SELECT * FROM userprop.userprop_certificates()",
      "SELECT * FROM userprop.userprop_sites()",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    // pg_stat_xact_user_tables counts only the current transaction, so the call and the query
    // about it share one. A new one for each call starts the counts again from zero.
    PostgresTransaction transaction(seven);
    seven.Exec(call);
    // Zero sequential scans would also hold for a function that never looked at SYSUSER, so at
    // least one index scan is required too. The name is in lower case because PostgreSQL folds
    // unquoted names.
    EXPECT_EQ(seven.Exec("SELECT seq_scan::text, (idx_scan > 0)::text FROM pg_stat_xact_user_tables "
                         "WHERE relname = 'sysuser'"),
              (PostgresRows{{QStringLiteral("0"), QStringLiteral("true")}}));
  }
}

}  // namespace

// The history is the database's to keep: a login reads only its own user's records through
// userprop_history, writes none by hand, and reads nobody else's; a member of userprop_admin reads all.
TEST(PostgresHistorySecurity, ALoginReadsOnlyItsOwnRecordsAndWritesNone) {
  PostgresSite site;
  PostgresConnection seven(site.UserConninfo(7));
  PostgresConnection eight(site.UserConninfo(8));
  seven.Exec(
      R"(SELECT userprop.userprop_save('{"workstation": "ws7", "properties": [{"name": "Key", "value": "seven"}]}'))");
  eight.Exec(
      R"(SELECT userprop.userprop_save('{"workstation": "ws8", "properties": [{"name": "Key", "value": "eight"}]}'))");
  // Both users have a record for Key by now and the call names no user, so the login alone picks
  // user 7's. before_value is NULL because the key was not stored before.
  EXPECT_EQ(
      seven.Exec("SELECT name, before_value IS NULL, after_value, workstation FROM userprop.userprop_history()"),
      (PostgresRows{{QStringLiteral("Key"), QStringLiteral("t"), QStringLiteral("seven"), QStringLiteral("ws7")}}));
  // Reading through the administrators' function, adding a record, choosing a save's identifier
  // and changing the retention are all closed to user 8, though he may save properties.
  const char* refused[] = {
      "SELECT * FROM userprop.userprop_history_of(NULL)",
      "SELECT * FROM userprop.userprop_history_of('user7')",
      "SELECT userprop.userprop_history_record(7, NULL, '{}', ARRAY['Key'], ARRAY['x'], ARRAY['forged'])",
      // The save's inner function would record any identifier as the save's.
      "SELECT userprop.userprop_save_as('[]', 'forged')",
      "INSERT INTO userprop.SYSPARAM_HISTORY (SYSUSER_ID, SAVE_ID, CHANGED_AT, KIND, NAME, WORKSTATION, HOW, APPLIED, "
      "BYTES) "
      "VALUES (7, '', now(), 'SYSPARAM', 'Key', '', 'dialog', true, 0)",
      "UPDATE userprop.HISTORY_RETENTION SET KEEP_RECORDS = 0",
  };
  for (const char* sql : refused) ExpectNotAllowed(eight, QString::fromUtf8(sql));
  // The role made by a superuser where the owner may not, and the schema installed again.
  PostgresCluster::Shared().EnsureLoginInGroup(QStringLiteral("auditor"), "userprop_admin");
  PostgresConnection owner(site.OwnerConninfo());
  // Installing over a schema in use has to keep its rows: the auditor's query below reads records
  // written before it. The auditor's membership in userprop_admin has to work after the reinstall
  // too.
  InstallPostgresSchema(owner);
  PostgresConnection auditor(PostgresCluster::Shared().Conninfo(site.Database(), QStringLiteral("auditor")));
  EXPECT_EQ(auditor.Exec("SELECT user_login, after_value FROM userprop.userprop_history_of(NULL) ORDER BY 1"),
            (PostgresRows{{QStringLiteral("user7"), QStringLiteral("seven")},
                          {QStringLiteral("user8"), QStringLiteral("eight")}}));
  // A user removed takes his records with him: another given his number later reads none of them.
  owner.Exec("DELETE FROM userprop.SYSUSER WHERE SYSUSER_ID = 8");
  // Only the row in SYSUSER was deleted, and the history of user 8 went with it; user 7's records
  // stay.
  EXPECT_EQ(owner.Exec("SELECT DISTINCT SYSUSER_ID::text FROM userprop.SYSPARAM_HISTORY"),
            (PostgresRows{{QStringLiteral("7")}}));
}
