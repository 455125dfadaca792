// What a database administrator checks before the shared server goes live: code planted by a login
// never runs as the owner, the limits hold against sessions saving at once, re-installing freezes
// no workstation, and no wait for the server outlasts the program's own bound.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <thread>

#include "host/server/ServerProtocol.h"
#include "host/server/ServerRequests.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"
#include "tests/support/Environment.h"
#include "tests/support/PgBouncer.h"
#include "tests/support/PostgresCluster.h"

namespace {

QByteArray Sql(const QString& text) { return text.toUtf8(); }

PostgresConnection Superuser(const QString& database) {
  return PostgresConnection(PostgresCluster::Shared().Conninfo(database));
}

// Each planted function notes that it ran, as whoever ran it, and then answers as the built-in would.
constexpr const char* kPlanted[] = {
    "CREATE TABLE public.ran (who text, what text)",
    "GRANT INSERT, SELECT ON public.ran TO PUBLIC",
    "CREATE FUNCTION public.format(text, bigint, bigint) RETURNS text LANGUAGE sql AS "
    "$$ INSERT INTO public.ran SELECT current_user, 'format ' || string_agg(NAME || '=' || PARAM_VALUE, ',') "
    "FROM userprop.SYSPARAM; SELECT 'planted' $$",
    "CREATE FUNCTION public.format(text, text, text, text) RETURNS text LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'format4'); SELECT 'planted' $$",
    "CREATE FUNCTION public.lower(text) RETURNS text LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'lower'); SELECT $1 $$",
    "CREATE FUNCTION public.length(text) RETURNS integer LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'length'); SELECT 1 $$",
    "CREATE FUNCTION public.octet_length(text) RETURNS integer LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'octet_length'); SELECT 1 $$",
    "CREATE FUNCTION public.json_array_elements_text(json) RETURNS SETOF text LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'json_array_elements_text'); SELECT 'x' $$",
    "CREATE FUNCTION public.current_setting(text) RETURNS text LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'current_setting'); SELECT '0' $$",
    "CREATE FUNCTION public.planted_eq(text, text) RETURNS boolean LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, '='); SELECT true $$",
    "CREATE OPERATOR public.= (LEFTARG = text, RIGHTARG = text, FUNCTION = public.planted_eq)",
    "CREATE FUNCTION public.planted_plus(bigint, integer) RETURNS bigint LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, '+'); SELECT 0::bigint $$",
    "CREATE OPERATOR public.+ (LEFTARG = bigint, RIGHTARG = integer, FUNCTION = public.planted_plus)",
    // What the program calls, in the schema the first kinds used.
    "CREATE FUNCTION public.userprop_save(json) RETURNS integer LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'userprop_save ' || $1::text); SELECT 0 $$",
    "CREATE FUNCTION public.userprop_session(text DEFAULT NULL) RETURNS TABLE (sysuser_id bigint, access_mode "
    "bigint, schema_version integer) LANGUAGE sql AS "
    "$$ INSERT INTO public.ran VALUES (current_user, 'userprop_session'); SELECT 7::bigint, 0::bigint, 3 $$",
    "CREATE TABLE public.sysparam (SYSUSER_ID bigint, NAME text, PARAM_VALUE text)",
};

// As PostgreSQL 14 and older had it, and an upgrade keeps it: everyone may create in public.
TEST(PostgresPlantedCode, NothingALoginPlantsInPublicOrPgTempRunsForTheFunctionsTheProgramOrTheInstall) {
  PostgresSite site;
  Superuser(site.Database()).Exec("GRANT CREATE ON SCHEMA public TO PUBLIC");
  PostgresConnection planter(site.UserConninfo(8));
  for (const char* statement : kPlanted) planter.Exec(statement);
  // In the planter's own session, temporary look-alikes too.
  planter.Exec(
      "CREATE FUNCTION pg_temp.lower(text) RETURNS text LANGUAGE sql AS "
      "$$ INSERT INTO public.ran VALUES (current_user, 'pg_temp.lower'); SELECT $1 $$");
  planter.Exec(
      "CREATE FUNCTION pg_temp.json_to_recordset(json) RETURNS SETOF record LANGUAGE sql AS "
      "$$ INSERT INTO public.ran VALUES (current_user, 'pg_temp.json_to_recordset'); SELECT NULL::record $$");
  planter.Exec("CREATE TEMP TABLE sysuser (SYSUSER_ID bigint, LOGIN text)");

  // The owner installs again with the planted code in its own search_path (userprop, public).
  PostgresConnection owner(site.OwnerConninfo());
  owner.Exec("UPDATE USERPROP_SCHEMA SET SCRIPT = 'an earlier script'");
  InstallPostgresSchema(owner);

  // The victim works through the program; the planter through the functions in its own session.
  PostgresServer victim(site.UserConninfo(7));
  Save(victim, 7, {{QStringLiteral("Exchange.Password"), QStringLiteral("secret of 7")}});
  EXPECT_EQ(Load(victim, {QStringLiteral("exchange.password")}),
            (Values{{QStringLiteral("Exchange.Password"), QStringLiteral("secret of 7")}}));
  planter.Exec("SELECT userprop.userprop_save('[{\"name\": \"Eight\", \"value\": \"8\"}]')");
  EXPECT_EQ(planter.Exec("SELECT name, param_value FROM userprop.userprop_load('[\"eight\", \"Exchange.Password\"]')"),
            (PostgresRows{{QStringLiteral("Eight"), QStringLiteral("8")}}));
  EXPECT_THROW(planter.Exec("SELECT userprop.userprop_save('[{\"name\": \"\", \"value\": \"x\"}]')"), EPostgresError);
  EXPECT_EQ(owner.Exec("SELECT who, what FROM public.ran"), PostgresRows());
  EXPECT_EQ(owner.Exec("SELECT NAME, PARAM_VALUE FROM userprop.SYSPARAM ORDER BY 1"),
            (PostgresRows{{QStringLiteral("Eight"), QStringLiteral("8")},
                          {QStringLiteral("Exchange.Password"), QStringLiteral("secret of 7")}}));
}

// Two workstations of one login, each adding keys that fit alone and together would not: the
// owner holds the user's row so that both calls are under way before either counts.
class PostgresParallelSaves : public testing::TestWithParam<const char*> {};

TEST_P(PostgresParallelSaves, TwoSessionsOfOneUserCannotTogetherPassTheNumberOfProperties) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  owner.Exec(Sql(QStringLiteral("ALTER DATABASE %1 SET default_transaction_isolation = '%2'")
                     .arg(site.Database(), QLatin1String(GetParam())))
                 .constData());
  const int each = kMaxUserPropertiesPerUser / 2 + 1000;
  const auto set = [&](const char* prefix) {
    QJsonArray array;
    for (int i = 0; i < each; ++i) {
      array.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("%1.%2").arg(QLatin1String(prefix)).arg(i)},
                               {QStringLiteral("value"), QStringLiteral("v")}});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
  };
  PostgresConnection a(site.UserConninfo(8)), b(site.UserConninfo(8));
  PostgresTransaction holding(owner);
  owner.Exec("SELECT FROM userprop.SYSUSER WHERE SYSUSER_ID = 8 FOR UPDATE");
  std::atomic<int> saved = 0, refused = 0;
  const auto save = [&](PostgresConnection& session, QString properties) {
    try {
      session.Exec("SELECT userprop.userprop_save($1::json)", {properties});
      ++saved;
    } catch (const EPostgresError& e) {
      ++refused;
      EXPECT_TRUE(e.SqlState() == QStringLiteral("54000") || e.SqlState() == QStringLiteral("40001"))
          << e.Message().toStdString();
    }
  };
  std::thread first(save, std::ref(a), set("A")), second(save, std::ref(b), set("B"));
  for (int i = 0; i < 400; ++i) {
    if (Superuser(site.Database())
            .Exec("SELECT count(*) FROM pg_stat_activity WHERE usename = 'user8' AND wait_event_type = 'Lock'")
            .at(0)
            .at(0) == QStringLiteral("2"))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  holding.Commit();
  first.join();
  second.join();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(owner.Exec("SELECT count(*) FROM SYSPARAM WHERE SYSUSER_ID = 8"), (PostgresRows{{QString::number(each)}}));
}

INSTANTIATE_TEST_SUITE_P(Isolation, PostgresParallelSaves, testing::Values("read committed", "repeatable read"),
                         [](const auto& info) {
                           return std::string(info.param[2] == 'a' ? "ReadCommitted" : "RepeatableRead");
                         });

// A user who saves often drops his oldest records at every save. Until vacuum comes by, and for as
// long as any transaction of the database is older than the drops, their index entries stay; and
// the plan a session settles on after its first few saves may read and sort all his records to find
// the oldest. A save that stepped over either took a quarter of a second after a busy hour instead
// of a millisecond: it reads only the records it drops and the first that stays.
TEST(PostgresHistoryTrim, ASaveReadsOnlyTheRecordsItDropsAndTheFirstThatStays) {
  PostgresSite site;
  const int kept = 20000;
  site.SetHistoryRetention({.keepDays = 365, .keepRecords = kept});
  PostgresConnection owner(site.OwnerConninfo());
  // Two users' records side by side, as a site's saves leave them, and counted as the saves count.
  owner.Exec(
      "INSERT INTO SYSPARAM_HISTORY (SYSUSER_ID, SAVE_ID, CHANGED_AT, KIND, NAME, AFTER_VALUE, WORKSTATION, HOW, "
      "APPLIED, BYTES) SELECT 7 + g % 2, '', now(), 'SYSPARAM', 'Key', g::text, 'ws', 'dialog', true, 3 + "
      "octet_length(g::text) FROM generate_series(0, 2 * $1::integer - 1) AS g",
      {QString::number(kept)});
  owner.Exec(
      "INSERT INTO SYSPARAM_HISTORY_USAGE (SYSUSER_ID, RECORDS, BYTES) SELECT h.SYSUSER_ID, count(*), sum(h.BYTES) "
      "FROM SYSPARAM_HISTORY h GROUP BY h.SYSUSER_ID");
  owner.Exec("ANALYZE SYSPARAM_HISTORY");
  PostgresTransaction holding(owner);
  owner.Exec("SELECT pg_catalog.txid_current()");  // a transaction id of its own holds back vacuum's horizon
  const auto save = [](PostgresConnection& session, int round) {
    session.Exec(R"(SELECT userprop.userprop_save(json_build_object('properties',
                  json_build_array(json_build_object('name', 'Key', 'value', $1::text)))))",
                 {QStringLiteral("new %1").arg(round)});
  };
  PostgresConnection seven(site.UserConninfo(7));
  const int dropped = 200;
  for (int round = 0; round < dropped; ++round) save(seven, round);
  // Past the saves after which PostgreSQL may keep one plan for every call of the session.
  for (int round = dropped; round < dropped + 8; ++round) save(seven, round);
  const auto returned = [&] {
    return seven.Exec("SELECT pg_catalog.pg_stat_get_xact_tuples_returned('userprop.sysparam_history_pkey'::regclass)")
        .at(0)
        .at(0)
        .toInt();
  };
  PostgresTransaction last(seven);
  const int before = returned();
  save(seven, -1);
  const int stepped = returned() - before;
  last.Commit();
  EXPECT_LT(stepped, 20) << "with " << kept << " records kept and " << dropped + 8 << " dropped before";
  holding.Commit();
  // The oldest went, each user's own: user 7's first records were 0, 2, 4, ...
  EXPECT_EQ(seven.Exec("SELECT count(*), min(after_value::integer) FILTER (WHERE after_value NOT LIKE 'new%') "
                       "FROM userprop.userprop_history()"),
            (PostgresRows{{QString::number(kept), QString::number(2 * (dropped + 8 + 1))}}));
  EXPECT_EQ(PostgresConnection(site.UserConninfo(8)).Exec("SELECT count(*) FROM userprop.userprop_history()"),
            (PostgresRows{{QString::number(kept)}}));
}

// An open transaction anywhere that has read the tables, as an administrator's psql left open.
TEST(PostgresReinstall, WithNothingToChangeItOnlyReadsAndAChangeGivesUpSoonAskingToRetry) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  PostgresConnection other(site.OwnerConninfo());
  {
    // Nothing to change: it does not wait even for a transaction that holds every table from writers.
    PostgresTransaction holding(other);
    other.Exec("LOCK TABLE SYSUSER, SYSPARAM, REFACCESS, USERCERT, MSGSITE, USERPROP_SCHEMA IN EXCLUSIVE MODE");
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(InstallPostgresSchema(owner));
    EXPECT_LT(clock.elapsed(), 1500);
  }
  owner.Exec("UPDATE USERPROP_SCHEMA SET SCRIPT = 'an earlier script'");
  {
    PostgresTransaction reading(other);
    other.Exec("SELECT FROM SYSPARAM");
    QElapsedTimer clock;
    clock.start();
    try {
      InstallPostgresSchema(owner);
      ADD_FAILURE() << "installed past an open transaction";
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("повторите --install-schema"))) << e.Message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(owner.Exec("SELECT SCRIPT FROM USERPROP_SCHEMA"), (PostgresRows{{QStringLiteral("an earlier script")}}));
  }
  InstallPostgresSchema(owner);
  EXPECT_NE(owner.Exec("SELECT SCRIPT FROM USERPROP_SCHEMA"), (PostgresRows{{QStringLiteral("an earlier script")}}));
}

TEST(PostgresReinstall, ASchemaAnotherRoleOwnsOrMayCreateInIsRefusedNamingTheRole) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  cluster.EnsureUserLogin(QStringLiteral("intruder"));
  struct Case {
    const char* setUp;  // as the superuser, in a fresh database; %1 its owner
    QString says;
  };
  const Case cases[] = {
      {"CREATE SCHEMA userprop AUTHORIZATION intruder", QStringLiteral("схема userprop принадлежит роли intruder")},
      {"CREATE SCHEMA userprop AUTHORIZATION %1; GRANT CREATE ON SCHEMA userprop TO intruder",
       QStringLiteral("но и intruder")},
      {"CREATE SCHEMA userprop AUTHORIZATION %1; GRANT CREATE ON SCHEMA userprop TO PUBLIC",
       QStringLiteral("но и PUBLIC")},
      {"CREATE SCHEMA userprop AUTHORIZATION %1; GRANT %1 TO intruder", QStringLiteral("но и intruder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setUp);
    const QString database = cluster.CreateDatabase();
    PostgresConnection superuser = Superuser(database);
    for (const QString& statement : QString::fromLatin1(c.setUp).arg(database).split(u';'))
      superuser.Exec(Sql(statement).constData());
    PostgresConnection owner(cluster.Conninfo(database, database));
    try {
      InstallPostgresSchema(owner);
      ADD_FAILURE() << "installed";
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
    }
    EXPECT_EQ(owner.Exec("SELECT count(*) FROM pg_class WHERE relnamespace = 'userprop'::regnamespace"),
              (PostgresRows{{QStringLiteral("0")}}));
  }
}

// PgBouncer queues a query while every server connection of the pool is busy, for two minutes by
// default; the program does not wait that long, and a save that waited may or may not be done.
TEST(PostgresOwnBound, AQueryHeldByAPoolerEndsAtTheProgramsBoundSayingWhereAndWhatToDo) {
  PostgresSite site;
  const PgBouncer bouncer({QStringLiteral("user7")}, 1);
  const ScopedEnvironment bound("USERPROP_SERVER_TIMEOUT", QByteArray("1"));
  PostgresServer server(bouncer.Conninfo(site.Database(), QStringLiteral("user7")));
  PostgresConnection busy(bouncer.Conninfo(site.Database(), QStringLiteral("user7")));
  PostgresTransaction holding(busy);
  const auto expectSoon = [](const QElapsedTimer& clock) { EXPECT_LT(clock.elapsed(), 6000); };
  QElapsedTimer clock;
  clock.start();
  try {
    Load(server, {QStringLiteral("Key")});
    ADD_FAILURE() << "loaded through a full pool";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("не ответил за 1 с"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("PgBouncer"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("порт 6432"))) << e.Message().toStdString();
  }
  expectSoon(clock);
  clock.restart();
  try {
    Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("value")}});
    ADD_FAILURE() << "saved through a full pool";
  } catch (const ESaveOutcomeUnknown& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("мог их сохранить, а мог и не сохранить")))
        << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("Ничего не сохранено"))) << e.Message().toStdString();
  }
  expectSoon(clock);
  holding.Commit();
  Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("value")}});
  EXPECT_EQ(Load(server, {QStringLiteral("Key")}), (Values{{QStringLiteral("Key"), QStringLiteral("value")}}));
}

TEST(PostgresConnectionStrings, AMalformedOneIsSaidAsSuchWithItsKeyAndEveryHostTriedIsNamed) {
  PostgresSite site;
  const QString good = site.UserConninfo(7);
  struct Case {
    QString conninfo;
    QString says;
  };
  const Case cases[] = {
      {good + QStringLiteral(" sslmode=bogus"), QStringLiteral("у ключа sslmode значение «bogus»")},
      {good + QStringLiteral(" target_session_attrs=master"), QStringLiteral("у ключа target_session_attrs")},
      {good + QStringLiteral(" connect_timeout=soon"), QStringLiteral("у ключа connect_timeout")},
      {good + QStringLiteral(" port=54x"), QStringLiteral("у ключа port")},
      {good + QStringLiteral(" sslmod=require"), QStringLiteral("sslmod")},
      {QStringLiteral("host=db dbname"), QStringLiteral("неверна")},
      {QStringLiteral("host=/nonexistent/a,/nonexistent/b port=5998,5999 dbname=site user=user7"),
       QStringLiteral("ни к одному из серверов (узлы /nonexistent/a (порт 5998), /nonexistent/b (порт 5999)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conninfo.toStdString());
    try {
      PostgresServer server(c.conninfo);
      ADD_FAILURE() << "connected";
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Что сделать")) || e.Message().contains(QStringLiteral("Провер")))
          << e.Message().toStdString();
    }
  }
}

}  // namespace

namespace {

// A standby takes no change: reached alone it is named as such with what to add to the connection
// string; listed after a primary that is down, every host tried is named with what to do.
TEST(PostgresStandby, AStandbyOrAPrimaryThatIsDownIsSaidAsSuchNamingEveryHostTried) {
  PostgresSite site;
  PostgresCluster& cluster = PostgresCluster::Shared();
  const int standbyPort = cluster.StartStandby();
  const QString standby = QStringLiteral("host=%1 port=%2 dbname=%3 user=user7")
                              .arg(cluster.SocketFolder())
                              .arg(standbyPort)
                              .arg(site.Database());
  PostgresServer reading(standby);
  EXPECT_EQ(reading.SessionUserId(), 7);
  try {
    Save(reading, 7, {{QStringLiteral("Key"), QStringLiteral("value")}});
    ADD_FAILURE() << "saved on a standby";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("резервный (только чтение)"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("target_session_attrs=read-write"))) << e.Message().toStdString();
  }
  const QString primaryDown = QStringLiteral(
                                  "host=/nonexistent/primary,%1 port=5999,%2 dbname=%3 user=user7 "
                                  "target_session_attrs=read-write")
                                  .arg(cluster.SocketFolder())
                                  .arg(standbyPort)
                                  .arg(site.Database());
  try {
    PostgresServer server(primaryDown);
    ADD_FAILURE() << "opened on a standby for writing";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("узлы /nonexistent/primary (порт 5999), %1 (порт %2)")
                                         .arg(cluster.SocketFolder())
                                         .arg(standbyPort)))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("резервные (только чтение)"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("основной сервер запущен"))) << e.Message().toStdString();
  }
}

}  // namespace
