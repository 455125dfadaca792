// The shared server's own side: its schema, who the session's user is, and how it fails when the
// database or the network lets it down.
#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresServer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <cstring>
#include <thread>

#include "host/server/SaveRecord.h"
#include "host/server/ServerHistory.h"
#include "host/server/SysDM.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"
#include "tests/support/Environment.h"
#include "tests/support/PostgresCluster.h"

namespace {

// What the schema consists of, as the catalogue tells it.
PostgresRows SchemaOf(PostgresConnection& connection) {
  // Each branch of the UNION yields a kind and a one-line description, and the final ORDER BY
  // makes two snapshots comparable row by row. current_schema() is resolved on the given
  // connection, so the same query follows the tables when an upgrade moves them out of public.
  // Roles belong to the whole cluster, so the 'role' row is not tied to this database.
  return connection.Exec(
      "SELECT 'column', table_name || '.' || column_name || ' ' || data_type || ' ' || is_nullable "
      "FROM information_schema.columns WHERE table_schema = current_schema() UNION ALL "
      "SELECT 'index', indexdef FROM pg_indexes WHERE schemaname = current_schema() UNION ALL "
      "SELECT 'policy', tablename || ' ' || policyname || ' ' || cmd || ' ' || array_to_string(roles, ',') || ' ' || "
      "coalesce(qual, '') || ' ' || coalesce(with_check, '') FROM pg_policies WHERE schemaname = current_schema() "
      "UNION ALL "
      "SELECT 'rls', relname || ' ' || relrowsecurity::text FROM pg_class "
      "WHERE relnamespace = current_schema()::regnamespace AND relkind = 'r' UNION ALL "
      "SELECT 'grant', table_name || ' ' || privilege_type FROM information_schema.role_table_grants "
      "WHERE grantee = 'userprop_user' UNION ALL "
      "SELECT 'role', rolname || ' ' || rolcanlogin::text FROM pg_roles WHERE rolname = 'userprop_user' "
      "ORDER BY 1, 2");
}

TEST(PostgresSchema, InstallingTwiceChangesNothingAndNamesReachAnyLetterCase) {
  PostgresSite site;  // installed once already
  PostgresConnection owner(site.OwnerConninfo());
  // The row is what tells a reinstall that keeps the tables from one that drops and recreates
  // them: the catalogue would look the same after both, but the row would be gone.
  owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Kept', 'value')");
  const PostgresRows installed = SchemaOf(owner);
  // Two empty snapshots would compare equal, so without this the comparison below could pass
  // having looked at nothing.
  ASSERT_FALSE(installed.empty());
  EXPECT_NO_THROW(InstallPostgresSchema(owner));
  EXPECT_EQ(SchemaOf(owner), installed);
  // Unquoted identifiers are folded to lower case by PostgreSQL, so SYSPARAM, SysParam and
  // sysparam reach one table as long as the schema was created without quoted names.
  EXPECT_EQ(owner.Exec("SELECT param_value FROM SysParam WHERE sysuser_id = 7"),
            (PostgresRows{{QStringLiteral("value")}}));
}

TEST(PostgresSchema, ADatabaseThatIsNotUtf8IsRefusedAndLeftEmpty) {
  PostgresConnection admin(PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")));
  // PostgreSQL accepts an encoding that differs from the template's only when copying template0.
  // CREATE DATABASE also cannot run inside a transaction block.
  admin.ExecAlone("CREATE DATABASE latin ENCODING 'LATIN1' TEMPLATE template0");
  PostgresConnection latin(PostgresCluster::Shared().Conninfo(QStringLiteral("latin")));
  try {
    InstallPostgresSchema(latin);
    ADD_FAILURE() << "installed into a LATIN1 database";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(u"UTF8")) << e.Message().toStdString();
  }
  // The refusal must come with no trace: whether the installer checks first or rolls back, no
  // table may remain in public.
  EXPECT_EQ(latin.Exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
            (PostgresRows{{QStringLiteral("0")}}));
}

TEST(PostgresSession, TheUserIsTheSysuserRowOfTheLogin) {
  PostgresSite site;
  // Both logins use the same database, so the differing answers can only come from the login
  // itself: user7 finds SYSUSER_ID 7 and user8 finds 8.
  EXPECT_EQ(PostgresServer(site.UserConninfo(7)).SessionUserId(), 7);
  EXPECT_EQ(PostgresServer(site.UserConninfo(8)).SessionUserId(), 8);
}

// What a distant server costs is the waits for its answers: the dialog's opening (who, access, load)
// and its OK take the same number whatever the number of properties.
TEST(PostgresSession, AnOpeningTakesThreeRoundTripsAndAnOkOneHoweverManyProperties) {
  PostgresSite site;
  // One property and five hundred must give the same counts. If names or values were sent one by
  // one, the second pass would need hundreds of round trips.
  for (int count : {1, 500}) {
    SCOPED_TRACE(count);
    Values values;
    QStringList names;
    for (int i = 0; i < count; ++i) {
      values.emplace_back(QStringLiteral("Page.Key%1").arg(i), QStringLiteral("value %1").arg(i));
      names << values.back().first;
    }
    // RoundTrips() accumulates over the life of the server object, so each pass opens a new one
    // and the expected totals stay 3 and then 4.
    PostgresServer server(site.UserConninfo(7));
    TSysDM sysDM(7);
    // sysDM is given only a user id and no server. The scope is what directs its access question
    // to this server, so it has to be in place before GetReferenceAccessMode is called.
    ServerChannelScope scope(server);
    EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 0);
    Load(server, names);
    EXPECT_EQ(server.RoundTrips(), 3);
    // In the second pass Page.Key0 is already stored by the first, so this one save both updates
    // an existing row and inserts 499 new ones, still in a single round trip.
    Save(server, 7, values);
    EXPECT_EQ(server.RoundTrips(), 4);
    // This load comes after the last count, so its own round trip does not matter. It shows that
    // the cheap save really stored every value.
    EXPECT_EQ(Load(server, names), values);
  }
}

TEST(PostgresSession, OpeningFailsInRussianSayingWhatToDoWithLibpqsDetailOnALineOfItsOwn) {
  PostgresSite site;
  PostgresCluster& cluster = PostgresCluster::Shared();
  // This login belongs to the program's group but has no SYSUSER row in the site, which is a
  // different failure from that of loner below, who lacks the group.
  cluster.EnsureUserLogin(QStringLiteral("stranger"));
  cluster.EnsureLoginInGroup(QStringLiteral("needs_password"), PostgresCluster::kPasswordLogins);
  cluster.EnsureLoginInGroup(QStringLiteral("turned_away"), PostgresCluster::kRefusedLogins);
  // Roles outlive a single database and the cluster is shared, so the role is created only if it
  // is absent. It is deliberately not granted userprop_user, which is the state its case needs.
  PostgresConnection(cluster.Conninfo(QStringLiteral("postgres")))
      .Exec(
          "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'loner') THEN CREATE ROLE loner LOGIN; "
          "END IF; END $$");
  // libpq takes a password from PGPASSWORD or from the file named by PGPASSFILE when the
  // connection string has none. The settings of whoever runs the tests could otherwise change the
  // outcome of the needs_password case.
  const ScopedEnvironment noPasswordFile("PGPASSFILE", QByteArray("/nonexistent/pgpass"));
  const ScopedEnvironment noPassword("PGPASSWORD", std::nullopt);
  struct Case {
    QString conninfo;
    QString says;
    bool hasDetail;  // libpq's own text follows
  };
  // hasDetail follows where the opening fails. When the connection itself is refused, as with a
  // missing database or a bad password, libpq has a text to add. When the connection succeeds and
  // the program then finds no user row, schema or group membership, there is none.
  const Case cases[] = {
      {cluster.Conninfo(site.Database(), QStringLiteral("stranger")), QStringLiteral("LOGIN = 'stranger'"), false},
      {cluster.Conninfo(QStringLiteral("postgres")), QStringLiteral("--install-schema"), false},
      {cluster.Conninfo(QStringLiteral("no_such_site"), QStringLiteral("user7")),
       QStringLiteral("нет базы данных no_such_site"), true},
      {cluster.Conninfo(site.Database(), QStringLiteral("loner")), QStringLiteral("GRANT userprop_user TO loner"),
       false},
      {cluster.Conninfo(site.Database(), QStringLiteral("needs_password")), QStringLiteral("~/.pgpass"), true},
      {cluster.Conninfo(site.Database(), QStringLiteral("needs_password")) + QStringLiteral(" password=wrong"),
       QStringLiteral("отказал во входе пользователю needs_password"), true},
      {cluster.Conninfo(site.Database(), QStringLiteral("turned_away")), QStringLiteral("отказал во входе"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conninfo.toStdString());
    try {
      PostgresServer server(c.conninfo);
      ADD_FAILURE() << "opened as user " << server.SessionUserId();
    } catch (const EServerError& e) {
      const QString message = e.Message();
      EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
      EXPECT_TRUE(message.contains(QStringLiteral("порт %1").arg(cluster.Port()))) << message.toStdString();
      // libpq indents continuation lines with a tab in some of its messages, so a tab here would
      // mean its text was passed on without being tidied.
      EXPECT_FALSE(message.contains(u'\t')) << message.toStdString();
      // "wrong" is the password given in one of the cases, and it must not be echoed back in the
      // message.
      EXPECT_FALSE(message.contains(QStringLiteral("wrong"))) << message.toStdString();
      // The single newline separates the program's own sentence from libpq's detail. A detail that
      // libpq spreads over several lines therefore has to be joined into one, and a message
      // without detail has no newline at all.
      EXPECT_EQ(message.count(u'\n'), c.hasDetail ? 1 : 0) << message.toStdString();
    }
  }
  // With the password the same login gets in, and with a server listed after one that is down.
  EXPECT_EQ(
      PostgresServer(site.UserConninfo(7)
                         .replace(QStringLiteral("host="), QStringLiteral("host=/nonexistent,"))
                         .replace(QStringLiteral("port=%1").arg(cluster.Port()),
                                  QStringLiteral("port=5999,%1 target_session_attrs=read-write").arg(cluster.Port())))
          .SessionUserId(),
      7);
}

// The schema as the first release's --install-schema left it: the tables granted to userprop_user,
// the policies comparing LOGIN with session_user as a name.
constexpr const char* kFirstKindSchema[] = {
    "CREATE TABLE SYSUSER (SYSUSER_ID BIGINT PRIMARY KEY, LOGIN TEXT NOT NULL UNIQUE)",
    "CREATE TABLE SYSPARAM (SYSUSER_ID BIGINT NOT NULL REFERENCES SYSUSER ON DELETE CASCADE, NAME TEXT NOT NULL, "
    "PARAM_VALUE TEXT NOT NULL)",
    "CREATE UNIQUE INDEX SYSPARAM_NAME ON SYSPARAM (SYSUSER_ID, lower(NAME COLLATE \"und-x-icu\"))",
    "CREATE TABLE REFACCESS (SYSUSER_ID BIGINT NOT NULL REFERENCES SYSUSER ON DELETE CASCADE, REF_NAME TEXT NOT NULL, "
    "ACCESS_MODE INTEGER NOT NULL)",
    "CREATE UNIQUE INDEX REFACCESS_REF_NAME ON REFACCESS (SYSUSER_ID, lower(REF_NAME COLLATE \"und-x-icu\"))",
    "CREATE TABLE USERCERT (ID BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, SYSUSER_ID BIGINT NOT NULL "
    "REFERENCES SYSUSER ON DELETE CASCADE, SERIALNUMBER TEXT NOT NULL, SUBJECT TEXT NOT NULL, ISSUER TEXT NOT NULL, "
    "VALID_TO TEXT NOT NULL, UNIQUE (SYSUSER_ID, SERIALNUMBER))",
    "CREATE TABLE MSGSITE (ID BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, NAME TEXT NOT NULL, URL TEXT NOT "
    "NULL)",
    "GRANT SELECT, INSERT, UPDATE, DELETE ON SYSPARAM TO userprop_user",
    "GRANT SELECT ON SYSUSER, REFACCESS, USERCERT, MSGSITE TO userprop_user",
    "ALTER TABLE SYSUSER ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE SYSPARAM ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE REFACCESS ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE USERCERT ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE MSGSITE ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY sysuser_own ON SYSUSER FOR SELECT TO userprop_user USING (LOGIN = session_user)",
    "CREATE POLICY sysparam_own ON SYSPARAM FOR ALL TO userprop_user USING (SYSUSER_ID = (SELECT u.SYSUSER_ID FROM "
    "SYSUSER u WHERE u.LOGIN = session_user)) WITH CHECK (SYSUSER_ID = (SELECT u.SYSUSER_ID FROM SYSUSER u WHERE "
    "u.LOGIN = session_user))",
    "CREATE POLICY refaccess_own ON REFACCESS FOR SELECT TO userprop_user USING (SYSUSER_ID = (SELECT u.SYSUSER_ID "
    "FROM SYSUSER u WHERE u.LOGIN = session_user))",
    "CREATE POLICY usercert_own ON USERCERT FOR SELECT TO userprop_user USING (SYSUSER_ID = (SELECT u.SYSUSER_ID "
    "FROM SYSUSER u WHERE u.LOGIN = session_user))",
    "CREATE POLICY msgsite_all ON MSGSITE FOR SELECT TO userprop_user USING (true)",
};

PostgresRows Rows(PostgresConnection& owner) {
  // The branches of a UNION need matching columns, hence the casts to text and the empty fourth
  // column for SYSUSER. Table names are left unqualified so that the same query reads the tables
  // both before an upgrade and after they have moved to another schema. The identity values of
  // USERCERT and MSGSITE are included, so renumbered rows would show as a difference.
  return owner.Exec(
      "SELECT 'SYSUSER', SYSUSER_ID::text, LOGIN, '' FROM SYSUSER UNION ALL "
      "SELECT 'SYSPARAM', SYSUSER_ID::text, NAME, PARAM_VALUE FROM SYSPARAM UNION ALL "
      "SELECT 'REFACCESS', SYSUSER_ID::text, REF_NAME, ACCESS_MODE::text FROM REFACCESS UNION ALL "
      "SELECT 'USERCERT', ID::text, SERIALNUMBER, SUBJECT FROM USERCERT UNION ALL "
      "SELECT 'MSGSITE', ID::text, NAME, URL FROM MSGSITE ORDER BY 1, 2, 3");
}

TEST(PostgresSchema, TheFirstKindIsUpgradedInPlaceKeepingEveryRowAndAgainChangesNothing) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  const QString database = cluster.CreateDatabase();
  cluster.EnsureUserLogin(QStringLiteral("user7"));
  // The owner's role bears the same name as the database, so the name is passed twice.
  PostgresConnection owner(cluster.Conninfo(database, database));
  // The statements depend on their order: SYSUSER comes before the tables that reference it, and
  // the policies come after the tables and the role they mention.
  for (const char* statement : kFirstKindSchema) owner.Exec(statement);
  owner.Exec("INSERT INTO SYSUSER VALUES (7, 'user7'), (8, 'user8')");
  // One row belongs to each of two users, so that the load after the upgrade can show that user 7
  // gets the first and not the second.
  owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Kept.Key', 'kept'), (8, 'Other.Key', 'other')");
  owner.Exec("INSERT INTO REFACCESS VALUES (7, 'USERPROP', 3)");
  owner.Exec(
      "INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) VALUES (7, 'S7', 'Seven', 'CA', "
      "'2027')");
  owner.Exec("INSERT INTO MSGSITE (NAME, URL) VALUES ('Site', 'https://site.example')");
  const PostgresRows rows = Rows(owner);
  const QString user7 = cluster.Conninfo(database, QStringLiteral("user7"));
  // The first kind has no USERPROP_SCHEMA table to read a number from, yet the message must still
  // call it version 1 and name the version the program needs.
  try {
    PostgresServer early(user7);
    ADD_FAILURE() << "opened a schema of the first kind";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("версии 1"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("версия %1").arg(kPostgresSchemaVersion)))
        << e.Message().toStdString();
  }

  InstallPostgresSchema(owner);
  // The snapshot was taken before the upgrade, so equality means that no row was lost, altered,
  // added or renumbered in the columns that Rows reads.
  EXPECT_EQ(Rows(owner), rows);
  const PostgresRows upgraded = SchemaOf(owner);
  for (const QStringList& part : upgraded) {
    // The first kind granted userprop_user rights on the tables themselves. After the upgrade no
    // such grant may remain, and the load further down shows that the program works without them.
    EXPECT_NE(part.at(0), QStringLiteral("grant")) << part.join(u' ').toStdString();
    // Every policy that finds the user compares LOGIN as text.
    if (part.at(0) == QStringLiteral("policy") && part.at(1).contains(QStringLiteral("SESSION_USER"))) {
      // The two counts agree only if each mention carries the cast. A policy with both USING and
      // WITH CHECK mentions SESSION_USER twice: with both cast the counts are 2 and 2, with one
      // left bare they are 2 and 1.
      EXPECT_EQ(part.at(1).count(QStringLiteral("SESSION_USER")),
                part.at(1).count(QStringLiteral("(SESSION_USER)::text")))
          << part.at(1).toStdString();
    }
  }
  // The comparison is with the whole result, so the version must be the current one and must stand
  // in exactly one row.
  EXPECT_EQ(owner.Exec("SELECT VERSION FROM USERPROP_SCHEMA"),
            (PostgresRows{{QString::number(kPostgresSchemaVersion)}}));
  PostgresServer server(user7);
  // Two names are asked for and one value comes back. kept.key matches regardless of case and
  // returns under its stored spelling, Kept.Key, while Other.Key belongs to user 8 and stays
  // invisible.
  EXPECT_EQ(Load(server, {QStringLiteral("kept.key"), QStringLiteral("Other.Key")}),
            (Values{{QStringLiteral("Kept.Key"), QStringLiteral("kept")}}));

  // The second run starts from a schema that was upgraded rather than freshly installed, and it
  // too must leave both the catalogue and the rows as they were.
  InstallPostgresSchema(owner);
  EXPECT_EQ(SchemaOf(owner), upgraded);
  EXPECT_EQ(Rows(owner), rows);
}

// The second kind: the first's tables with USERPROP_SCHEMA, and definer functions beside them in
// public, where a login may have been able to create look-alikes.
TEST(PostgresSchema, TheSecondKindMovesIntoItsOwnSchemaKeepingEveryRowAndLeavesNothingInPublic) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  const QString database = cluster.CreateDatabase();
  cluster.EnsureUserLogin(QStringLiteral("user7"));
  PostgresConnection owner(cluster.Conninfo(database, database));
  for (const char* statement : kFirstKindSchema) owner.Exec(statement);
  owner.Exec("CREATE TABLE USERPROP_SCHEMA (VERSION INTEGER NOT NULL)");
  // This number is what marks the schema as the second kind; the tables beside it are those of the
  // first.
  owner.Exec("INSERT INTO USERPROP_SCHEMA VALUES (2)");
  // Only the names, arguments and return types matter. The bodies are stubs, because the upgrade
  // has to clear these functions out of public and not call them.
  for (const char* function :
       {"userprop_session(reference text DEFAULT NULL) RETURNS integer",
        "userprop_save(properties json) RETURNS integer", "userprop_load(names json) RETURNS integer"}) {
    owner.Exec(QStringLiteral("CREATE FUNCTION %1 LANGUAGE sql SECURITY DEFINER AS 'SELECT 2'")
                   .arg(QLatin1String(function))
                   .toUtf8()
                   .constData());
  }
  owner.Exec("INSERT INTO SYSUSER VALUES (7, 'user7')");
  owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Kept.Key', 'kept')");
  owner.Exec("INSERT INTO MSGSITE (NAME, URL) VALUES ('Site', 'https://site.example')");
  const PostgresRows rows = Rows(owner);
  try {
    PostgresServer early(cluster.Conninfo(database, QStringLiteral("user7")));
    ADD_FAILURE() << "opened a schema of the second kind";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("версии 2"))) << e.Message().toStdString();
  }

  InstallPostgresSchema(owner);
  EXPECT_EQ(Rows(owner), rows);
  // pg_class lists indexes and sequences as well as tables, so a zero count means that those moved
  // along with their tables.
  EXPECT_EQ(owner.Exec("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"),
            (PostgresRows{{QStringLiteral("0")}}));
  // The three stub functions created above were in public, so the upgrade must have removed or
  // moved each of them.
  EXPECT_EQ(owner.Exec("SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace"),
            (PostgresRows{{QStringLiteral("0")}}));
  PostgresServer server(cluster.Conninfo(database, QStringLiteral("user7")));
  EXPECT_EQ(Load(server, {QStringLiteral("kept.key")}), (Values{{QStringLiteral("Kept.Key"), QStringLiteral("kept")}}));
  // It gained the record of saves on the way.
  const QString id = QStringLiteral("00000000000000000000000000000abc");
  // SaveRequest builds the document without an identifier, so SAVE_ID is inserted next to the
  // action attribute. If the attribute were spelled differently, replace would change nothing and
  // the check for the committed identifier below would fail.
  QString request = SaveRequest({{QStringLiteral("Other.Key"), QStringLiteral("new")}}, QStringLiteral("7"));
  request.replace(QStringLiteral("action=\"save\""), QStringLiteral("action=\"save\" SAVE_ID=\"%1\"").arg(id));
  server.ExecXML(request);
  EXPECT_TRUE(SaveCommittedOnServer(server, id));
  // And the history, whose records carry the save's identifier.
  const std::vector<HistoryRecord> history = AskHistory(server);
  // This is an ASSERT because the next line indexes the first record. Exactly one is expected:
  // Kept.Key was inserted before the upgrade brought the history, so only the save just sent is
  // recorded.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].saveId, id);
  // A new row gets the next identity: the sequences came with their tables.
  EXPECT_EQ(owner.Exec("INSERT INTO MSGSITE (NAME, URL) VALUES ('Next', 'x') RETURNING ID"),
            (PostgresRows{{QStringLiteral("2")}}));
}

// What the history added over the fourth kind.
static void DropTheHistory(PostgresConnection& owner) {
  // PostgreSQL identifies a function by its name and argument types, so these lists have to match
  // the installed signatures exactly. A change to a signature in the schema has to be repeated
  // here, or the DROP fails.
  owner.Exec("DROP FUNCTION userprop_save_as(json, text)");
  owner.Exec("DROP FUNCTION userprop_history_record(bigint, text, json, text[], text[], text[])");
  owner.Exec("DROP FUNCTION userprop_history(), userprop_history_not_applied(text), userprop_history_of(text)");
  // CASCADE also removes whatever depends on this function, which a plain DROP would refuse to do.
  owner.Exec("DROP FUNCTION userprop_history_forget() CASCADE");
  owner.Exec("DROP TABLE SYSPARAM_HISTORY, SYSPARAM_HISTORY_USAGE, HISTORY_RETENTION");
}

// The fourth kind had no history: installing over it adds the history and keeps every row, the
// record of saves and the policies too, and the program works with it only then: a save is recorded under its identifier in
// both places.
TEST(PostgresSchema, TheFourthKindGainsTheHistoryKeepingEveryRow) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  // The earlier kind is made by taking the history away from a current installation, not by
  // replaying old statements. Whatever else the current schema holds is therefore present before
  // the upgrade starts.
  DropTheHistory(owner);
  const QString kept = QStringLiteral("00000000000000000000000000000def");
  // The row stands for a save made before the upgrade. Rows does not read USERPROP_SAVE, so its
  // survival is checked separately by asking the server about this identifier.
  owner.Exec("INSERT INTO USERPROP_SAVE (SYSUSER_ID, SAVE_ID) VALUES (7, $1)", {kept});
  // Without this the schema would still claim the current version, and the opening below would not
  // be refused as version 4.
  owner.Exec("UPDATE USERPROP_SCHEMA SET VERSION = $1::integer", {QStringLiteral("4")});
  owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Kept.Key', 'kept')");
  const PostgresRows rows = Rows(owner);
  try {
    PostgresServer early(site.UserConninfo(7));
    ADD_FAILURE() << "opened a schema of an earlier kind";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("версии 4"))) << e.Message().toStdString();
  }

  InstallPostgresSchema(owner);
  EXPECT_EQ(Rows(owner), rows);
  EXPECT_EQ(owner.Exec("SELECT VERSION FROM USERPROP_SCHEMA"),
            (PostgresRows{{QString::number(kPostgresSchemaVersion)}}));
  PostgresServer server(site.UserConninfo(7));
  // The identifier recorded before the upgrade is still found, so a program asking about an
  // earlier save gets the right answer after it.
  EXPECT_TRUE(SaveCommittedOnServer(server, kept));
  const QString id = QStringLiteral("00000000000000000000000000000abc");
  QString request = SaveRequest({{QStringLiteral("Kept.Key"), QStringLiteral("new")}}, QStringLiteral("7"));
  request.replace(QStringLiteral("action=\"save\""), QStringLiteral("action=\"save\" SAVE_ID=\"%1\"").arg(id));
  server.ExecXML(request);
  EXPECT_TRUE(SaveCommittedOnServer(server, id));
  const std::vector<HistoryRecord> history = AskHistory(server);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].saveId, id);
  // The earlier value was written while there was no history at all, so it has to be read from the
  // row as the save replaces it, not from a previous record.
  EXPECT_EQ(history[0].before, QByteArray("kept"));
  EXPECT_EQ(history[0].after, QByteArray("new"));
}

TEST(PostgresSchema, ASchemaOfALaterKindIsLeftAloneAndRefusedNamingBothVersions) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  // One above the current version is the smallest number that the program must treat as belonging
  // to a later kind.
  owner.Exec("UPDATE USERPROP_SCHEMA SET VERSION = $1::integer", {QString::number(kPostgresSchemaVersion + 1)});
  const PostgresRows schema = SchemaOf(owner);
  // Both the installer and the server's opening are checked with this. The later version is
  // expected in the one form "версии", while the program's own may appear as "версии" or "версию",
  // since the two sentences put it in different grammatical cases.
  const auto expectBoth = [](const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("версии %1").arg(kPostgresSchemaVersion + 1)))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("версии %1").arg(kPostgresSchemaVersion)) ||
                e.Message().contains(QStringLiteral("версию %1").arg(kPostgresSchemaVersion)))
        << e.Message().toStdString();
  };
  try {
    InstallPostgresSchema(owner);
    ADD_FAILURE() << "installed over a later kind";
  } catch (const EServerError& e) {
    expectBoth(e);
  }
  // The refusal must come before any change, or be rolled back completely: the catalogue is the
  // same as before the attempt.
  EXPECT_EQ(SchemaOf(owner), schema);
  try {
    PostgresServer server(site.UserConninfo(7));
    ADD_FAILURE() << "opened a later kind";
  } catch (const EServerError& e) {
    expectBoth(e);
  }
}

TEST(PostgresSchema, OnlyTheOwnerInstalls) {
  PostgresSite site;
  PostgresConnection user(site.UserConninfo(7));
  try {
    InstallPostgresSchema(user);
    ADD_FAILURE() << "a user installed";
  } catch (const EServerError& e) {
    // The message must name both sides, the owner of the tables and the connected login. The
    // owner's role is named after the database, which is why site.Database() is expected there.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("владелец таблиц %1, а подключён user7").arg(site.Database())))
        << e.Message().toStdString();
  }
}

// A Unix socket that takes connections and never answers, as a hung server does.
class SilentServer {
public:
  SilentServer() {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    // The braces zero the whole structure, so the path copied in below is followed by a
    // terminating zero.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // When the host is a directory, libpq looks in it for a socket file named .s.PGSQL. followed
    // by the port. The name must follow that pattern for the connection to arrive here.
    const QByteArray path = folder_.filePath(QStringLiteral(".s.PGSQL.%1").arg(kPort)).toLocal8Bit();
    std::memcpy(address.sun_path, path.constData(), path.size());
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // There is no accept anywhere. The kernel completes connections from the backlog by itself, so
    // the client connects, sends its greeting and waits for a reply that does not come.
    EXPECT_EQ(listen(fd_, 4), 0);
  }
  ~SilentServer() { close(fd_); }
  QString Folder() const { return folder_.path(); }
  // No TCP port is taken, as the number is only part of the socket's file name. It differs from
  // the 5999 used for the server that is down, so the test can tell the two cases apart.
  static constexpr int kPort = 6543;

private:
  // The folder is created before the constructor body binds a socket in it, and it is removed only
  // after the destructor body has closed the descriptor.
  QTemporaryDir folder_;
  int fd_ = -1;
};

TEST(PostgresConnectionFailure, AServerThatIsDownOrSilentFailsSoonNamingHostAndPortWithoutThePassword) {
  const SilentServer silent;
  QTemporaryDir empty;
  // The first string leads to the silent server and the other two to a folder with no socket in
  // it, once as key=value pairs and once as a URI. In a URI the slashes of a socket folder must be
  // percent-encoded to stand in the host's place.
  const QString conninfos[] = {
      QStringLiteral("host=%1 port=%2 dbname=site user=user7 password=Sekret-42")
          .arg(silent.Folder())
          .arg(SilentServer::kPort),
      QStringLiteral("host=%1 port=5999 dbname=site user=user7 password=Sekret-42").arg(empty.path()),
      QStringLiteral("postgresql://user7:Sekret-42@%1:5999/site").arg(QString(QUrl::toPercentEncoding(empty.path()))),
  };
  for (const QString& conninfo : conninfos) {
    SCOPED_TRACE(conninfo.toStdString());
    QElapsedTimer clock;
    clock.start();
    try {
      PostgresServer server(conninfo);
      ADD_FAILURE() << "connected";
    } catch (const EServerError& e) {
      // Within the connection timeout of a few seconds, not the minutes a hung server could take.
      EXPECT_LT(clock.elapsed(), 30000);
      const QString port = conninfo.contains(u"6543") ? QStringLiteral("6543") : QStringLiteral("5999");
      const QString host = conninfo.contains(silent.Folder()) ? silent.Folder() : empty.path();
      // The host is expected as a plain path even for the URI, so the message must show the
      // decoded value and not the text of the connection string.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("узел %1, порт %2").arg(host, port)))
          << e.Message().toStdString();
      // The two failures need different wording: a server that accepts the connection but stays
      // silent runs into the timeout, while a missing socket fails at once.
      EXPECT_TRUE(e.Message().contains(port == QStringLiteral("6543") ? QStringLiteral("не ответил вовремя")
                                                                      : QStringLiteral("Не удалось подключиться")))
          << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(u"Sekret")) << e.Message().toStdString();
    }
  }
}

// A pooler or firewall that closes an idle connection, or an administrator who ends it: nothing was
// on its way, so the next request and the next save go through on a new connection.
TEST(PostgresConnectionFailure, AConnectionDroppedWhileIdleIsOpenedAgainForTheNextRequestAndSave) {
  PostgresSite site;
  PostgresServer server(site.UserConninfo(7));
  Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("before")}});
  PostgresConnection owner(site.OwnerConninfo());
  PostgresConnection admin(PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")));
  // The second argument makes pg_terminate_backend wait up to 10000 ms for the session to end, so
  // the connection is really gone before the next request. The filter on login and database spares
  // the owner's session and those of other tests in the shared cluster.
  const auto dropSessions = [&] {
    admin.Exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = 'user7' AND datname = $1",
               {site.Database()});
  };
  dropSessions();
  EXPECT_EQ(Load(server, {QStringLiteral("key")}), (Values{{QStringLiteral("Key"), QStringLiteral("before")}}));
  dropSessions();
  // The save is tried after a drop of its own, because the load above has already opened a new
  // connection and would otherwise hide the loss from it.
  Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("after")}, {QStringLiteral("Other"), QStringLiteral("x")}});
  EXPECT_EQ(
      owner.Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM ORDER BY NAME"),
      (PostgresRows{{QStringLiteral("Key"), QStringLiteral("after")}, {QStringLiteral("Other"), QStringLiteral("x")}}));

  // A statement that writes is never sent twice, so the loss has to be found before it is sent.
  admin.Exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = $1", {site.Database()});
  // The session ended just above was the owner's, whose login is the database name. This UPDATE
  // therefore shows that a plain PostgresConnection also notices the loss and reconnects before it
  // writes.
  owner.Exec("UPDATE SYSPARAM SET PARAM_VALUE = 'by the owner' WHERE NAME = 'Other'");
  EXPECT_EQ(Load(server, {QStringLiteral("other")}),
            (Values{{QStringLiteral("Other"), QStringLiteral("by the owner")}}));
}

// Lost while the commit is on its way, nobody can tell whether the server saved: the user is told
// so, and sending the same save again makes sure.
TEST(PostgresConnectionFailure, AConnectionLostWhileTheSaveCommitsSaysItMayOrMayNotHaveSavedAndTheSameSaveGoesThrough) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  // Every row written waits a moment at the commit, time enough to lose the connection there.
  owner.Exec(
      "CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS "
      "$$ BEGIN PERFORM pg_sleep(0.5); RETURN NULL; END $$");
  // A deferred constraint trigger runs when the transaction commits. An ordinary trigger would
  // sleep during the statement itself, before the commit was under way, where a lost connection
  // leaves no doubt about the outcome.
  owner.Exec(
      "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT OR UPDATE ON SYSPARAM DEFERRABLE INITIALLY DEFERRED "
      "FOR EACH ROW EXECUTE FUNCTION slow_commit()");
  PostgresServer server(site.UserConninfo(7));
  // The save blocks the main thread, so the session is ended from a second one with a connection
  // of its own. The wait event is PgSleep only while the trigger sleeps, which ties the drop to
  // the commit.
  std::thread dropper([&] {
    PostgresConnection admin(PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")));
    // The 400 attempts, 25 ms apart, give the save at least 10 seconds to reach its commit, and
    // then the thread ends by itself. The trigger's half second spans about 20 such pauses, so the
    // polling has many chances to catch it.
    for (int i = 0; i < 400; ++i) {
      if (!admin
               .Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'user7' AND "
                     "datname = $1 AND wait_event = 'PgSleep'",
                     {site.Database()})
               .empty())
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
  try {
    Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("value")}});
    ADD_FAILURE() << "the save went through although its connection was ended while it committed";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("мог их сохранить, а мог и не сохранить")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"порт 5432")) << e.Message().toStdString();
  }
  // The thread must have finished before the save is repeated, or it could end that session as
  // well while the trigger sleeps again.
  dropper.join();
  Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("value")}});
  // One row is expected, not two: repeating the same save must give this result whether or not the
  // first attempt was stored.
  EXPECT_EQ(owner.Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM"),
            (PostgresRows{{QStringLiteral("Key"), QStringLiteral("value")}}));
}

TEST(PostgresConnectionLimits, StatementsAreBoundedUnlessTheDatabaseSetsItsOwnLimit) {
  PostgresSite site;
  {
    PostgresConnection session(site.UserConninfo(7));
    EXPECT_EQ(session.Exec("SHOW statement_timeout"), (PostgresRows{{QStringLiteral("15s")}}));
  }
  PostgresConnection owner(site.OwnerConninfo());
  // A setting made with ALTER DATABASE applies only to sessions opened afterwards, hence the new
  // connection below. A database name cannot be passed as a parameter, so it is put into the text.
  owner.Exec(
      QStringLiteral("ALTER DATABASE %1 SET statement_timeout = '3min'").arg(site.Database()).toUtf8().constData());
  PostgresConnection session(site.UserConninfo(7));
  // The database's 3 minutes must win over the 15 seconds that the connection applies by default,
  // so an administrator can raise the limit without changing the program.
  EXPECT_EQ(session.Exec("SHOW statement_timeout"), (PostgresRows{{QStringLiteral("3min")}}));
}

TEST(PostgresConnectionLimits, ASaveThatWaitsPastTheLimitSaysSoAndWritesNothing) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Held', 'old')");
  // The limit has to be set before the server object opens its session. At 300 ms the wait for the
  // held row ends quickly, and not after the default 15 seconds.
  owner.Exec(
      QStringLiteral("ALTER DATABASE %1 SET statement_timeout = '300ms'").arg(site.Database()).toUtf8().constData());
  PostgresServer server(site.UserConninfo(7));
  // Another program holds the row, as an administrator's open transaction would.
  PostgresTransaction holding(owner);
  // The empty select list returns no columns but still locks the user's rows, and the lock lasts
  // until holding commits.
  owner.Exec("SELECT FROM SYSPARAM WHERE SYSUSER_ID = 7 FOR UPDATE");
  try {
    // Fresh is not held by anyone and comes first, so a save that wrote property by property would
    // leave it behind when it stopped at Held.
    Save(server, 7, {{QStringLiteral("Fresh"), QStringLiteral("x")}, {QStringLiteral("Held"), QStringLiteral("new")}});
    ADD_FAILURE() << "saved past a held row";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("за отведённое время"))) << e.Message().toStdString();
    EXPECT_EQ(e.Message().count(u'\n'), 1) << e.Message().toStdString();
  }
  holding.Commit();
  // Neither half of the save remains: Fresh is absent and Held keeps its old value, so the timeout
  // undid the save as a whole.
  EXPECT_EQ(owner.Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM"),
            (PostgresRows{{QStringLiteral("Held"), QStringLiteral("old")}}));
}

}  // namespace
