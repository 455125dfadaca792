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

#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"
#include "tests/support/PostgresCluster.h"

namespace {

// What the schema consists of, as the catalogue tells it.
PostgresRows SchemaOf(PostgresConnection& connection) {
  return connection.Exec(
      "SELECT 'column', table_name || '.' || column_name || ' ' || data_type || ' ' || is_nullable "
      "FROM information_schema.columns WHERE table_schema = current_schema() UNION ALL "
      "SELECT 'index', indexdef FROM pg_indexes WHERE schemaname = current_schema() UNION ALL "
      "SELECT 'policy', tablename || ' ' || policyname || ' ' || cmd || ' ' || array_to_string(roles, ',') || ' ' || "
      "coalesce(qual, '') || ' ' || coalesce(with_check, '') FROM pg_policies WHERE schemaname = current_schema() UNION ALL "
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
  owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Kept', 'value')");
  const PostgresRows installed = SchemaOf(owner);
  ASSERT_FALSE(installed.empty());
  EXPECT_NO_THROW(InstallPostgresSchema(owner));
  EXPECT_EQ(SchemaOf(owner), installed);
  EXPECT_EQ(owner.Exec("SELECT param_value FROM SysParam WHERE sysuser_id = 7"), (PostgresRows{{QStringLiteral("value")}}));
}

TEST(PostgresSchema, ADatabaseThatIsNotUtf8IsRefusedAndLeftEmpty) {
  PostgresConnection admin(PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")));
  admin.Exec("CREATE DATABASE latin ENCODING 'LATIN1' TEMPLATE template0");
  PostgresConnection latin(PostgresCluster::Shared().Conninfo(QStringLiteral("latin")));
  try {
    InstallPostgresSchema(latin);
    ADD_FAILURE() << "installed into a LATIN1 database";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(u"UTF8")) << e.Message().toStdString();
  }
  EXPECT_EQ(latin.Exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), (PostgresRows{{QStringLiteral("0")}}));
}

TEST(PostgresSession, TheUserIsTheSysuserRowOfTheLogin) {
  PostgresSite site;
  EXPECT_EQ(PostgresServer(site.UserConninfo(7)).SessionUserId(), 7);
  EXPECT_EQ(PostgresServer(site.UserConninfo(8)).SessionUserId(), 8);
}

TEST(PostgresSession, OpeningFailsClearlyWithoutASysuserRowOrSchema) {
  PostgresSite site;
  PostgresCluster::Shared().EnsureUserLogin(QStringLiteral("stranger"));
  struct Case {
    QString conninfo;
    QString says;
  };
  const Case cases[] = {
      {PostgresCluster::Shared().Conninfo(site.Database(), QStringLiteral("stranger")), QStringLiteral("LOGIN = 'stranger'")},
      {PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")), QStringLiteral("--install-schema")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conninfo.toStdString());
    try {
      PostgresServer server(c.conninfo);
      ADD_FAILURE() << "opened as user " << server.SessionUserId();
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
    }
  }
}

// A Unix socket that takes connections and never answers, as a hung server does.
class SilentServer {
public:
  SilentServer() {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = folder_.filePath(QStringLiteral(".s.PGSQL.%1").arg(kPort)).toLocal8Bit();
    std::memcpy(address.sun_path, path.constData(), path.size());
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
  }
  ~SilentServer() { close(fd_); }
  QString Folder() const { return folder_.path(); }
  static constexpr int kPort = 6543;

private:
  QTemporaryDir folder_;
  int fd_ = -1;
};

TEST(PostgresConnectionFailure, AServerThatIsDownOrSilentFailsSoonNamingHostAndPortWithoutThePassword) {
  const SilentServer silent;
  QTemporaryDir empty;
  const QString conninfos[] = {
      QStringLiteral("host=%1 port=%2 dbname=site user=user7 password=Sekret-42").arg(silent.Folder()).arg(SilentServer::kPort),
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
      EXPECT_TRUE(e.Message().contains(QStringLiteral("host %1, port %2").arg(host, port))) << e.Message().toStdString();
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
  const auto dropSessions = [&] {
    admin.Exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = 'user7' AND datname = $1",
               {site.Database()});
  };
  dropSessions();
  EXPECT_EQ(Load(server, {QStringLiteral("key")}), (Values{{QStringLiteral("Key"), QStringLiteral("before")}}));
  dropSessions();
  Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("after")}, {QStringLiteral("Other"), QStringLiteral("x")}});
  EXPECT_EQ(owner.Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM ORDER BY NAME"),
            (PostgresRows{{QStringLiteral("Key"), QStringLiteral("after")}, {QStringLiteral("Other"), QStringLiteral("x")}}));

  // A statement that writes is never sent twice, so the loss has to be found before it is sent.
  admin.Exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = $1", {site.Database()});
  owner.Exec("UPDATE SYSPARAM SET PARAM_VALUE = 'by the owner' WHERE NAME = 'Other'");
  EXPECT_EQ(Load(server, {QStringLiteral("other")}), (Values{{QStringLiteral("Other"), QStringLiteral("by the owner")}}));
}

// Lost while the commit is on its way, nobody can tell whether the server saved: the user is told
// so, and sending the same save again makes sure.
TEST(PostgresConnectionFailure, AConnectionLostWhileTheSaveCommitsSaysItMayOrMayNotHaveSavedAndTheSameSaveGoesThrough) {
  PostgresSite site;
  PostgresConnection owner(site.OwnerConninfo());
  // Every row written waits a moment at the commit, time enough to lose the connection there.
  owner.Exec("CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS "
             "$$ BEGIN PERFORM pg_sleep(0.5); RETURN NULL; END $$");
  owner.Exec("CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT OR UPDATE ON SYSPARAM DEFERRABLE INITIALLY DEFERRED "
             "FOR EACH ROW EXECUTE FUNCTION slow_commit()");
  PostgresServer server(site.UserConninfo(7));
  std::thread dropper([&] {
    PostgresConnection admin(PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")));
    for (int i = 0; i < 400; ++i) {
      if (!admin.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'user7' AND "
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
    EXPECT_TRUE(e.Message().contains(QStringLiteral("мог их сохранить, а мог и не сохранить"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"port 5432")) << e.Message().toStdString();
  }
  dropper.join();
  Save(server, 7, {{QStringLiteral("Key"), QStringLiteral("value")}});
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
  owner.Exec(QStringLiteral("ALTER DATABASE %1 SET statement_timeout = '3min'").arg(site.Database()).toUtf8().constData());
  PostgresConnection session(site.UserConninfo(7));
  EXPECT_EQ(session.Exec("SHOW statement_timeout"), (PostgresRows{{QStringLiteral("3min")}}));
}

}  // namespace
