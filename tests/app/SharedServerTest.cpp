// userprop-host against a shared PostgreSQL server, as the README's administrator and users run it.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/DataFolder.h"
#include "app/HostOptions.h"
#include "app/HostSession.h"
#include "host/server/SharedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/SysDM.h"
#include "host/stores/ClientParams.h"
#include "tests/support/Environment.h"
#include "tests/support/PostgresCluster.h"

namespace {

struct HostRun {
  int exitCode = -1;
  QString out, err;
};

HostRun Host(const QStringList& arguments, const QTemporaryDir& home, const QStringList& environment = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("USERPROP_REGISTRY"));
  env.remove(QStringLiteral("USERPROP_SERVER"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  for (const QString& entry : environment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
  // The schema is installed by an administrator over SSH, with no display.
  if (arguments.contains(u"--install-schema"))
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
  process.setProcessEnvironment(env);
  process.start(QString::fromUtf8(USERPROP_HOST_PATH), arguments);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// A database set up as the README says: the schema installed by its owner with userprop-host, a
// login role for user 7 with its SYSUSER row.
struct Site {
  QTemporaryDir home;
  PostgresCluster& cluster = PostgresCluster::Shared();
  QString database = cluster.CreateDatabase();
  QString owner = cluster.Conninfo(database, database);
  QString user7 = cluster.Conninfo(database, QStringLiteral("user7"));

  Site() {
    const HostRun install = Host({QStringLiteral("--server"), owner, QStringLiteral("--install-schema")}, home);
    EXPECT_EQ(install.exitCode, 0) << install.err.toStdString();
    cluster.EnsureUserLogin(QStringLiteral("user7"));
    PostgresConnection(owner).Exec("INSERT INTO SYSUSER VALUES (7, 'user7')");
  }
};

}  // namespace

TEST(SharedServerOptions, TheServerComesFromTheCommandLineOrTheEnvironmentAndTheUserFromTheLogin) {
  QString error;
  auto options = ParseHostOptions({QStringLiteral("--server"), QStringLiteral("host=db dbname=site")}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->server, QStringLiteral("host=db dbname=site"));
  options = ParseHostOptions({}, error, QStringLiteral("service=site"));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->server, QStringLiteral("service=site"));
  options =
      ParseHostOptions({QStringLiteral("--server"), QStringLiteral("dbname=a")}, error, QStringLiteral("dbname=b"));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->server, QStringLiteral("dbname=a"));
  options = ParseHostOptions(
      {QStringLiteral("--server"), QStringLiteral("dbname=a"), QStringLiteral("--install-schema")}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->action, HostOptions::Action::InstallSchema);
  // A workstation whose shell sets the server still registers: only an explicit --server is wrong there.
  options = ParseHostOptions({QStringLiteral("--register")}, error, QStringLiteral("dbname=b"));
  ASSERT_TRUE(options) << error.toStdString();
  EXPECT_EQ(options->action, HostOptions::Action::Register);

  struct Wrong {
    QStringList arguments;
    QString environment;
  };
  const Wrong wrongs[] = {
      {{QStringLiteral("--server"), QStringLiteral("dbname=a"), QStringLiteral("--user-id"), QStringLiteral("7")}, {}},
      {{QStringLiteral("--user-id"), QStringLiteral("7")}, QStringLiteral("dbname=a")},
      {{QStringLiteral("--install-schema")}, {}},
      {{QStringLiteral("--server"), QStringLiteral("dbname=a"), QStringLiteral("--install-schema"),
        QStringLiteral("--register")},
       {}},
      {{QStringLiteral("--server")}, {}},
      {{QStringLiteral("--server"), QString()}, {}},
      // Registration changes only the workstation's registry, the schema only the server.
      {{QStringLiteral("--register"), QStringLiteral("--server"), QStringLiteral("dbname=a")}, {}},
      {{QStringLiteral("--unregister"), QStringLiteral("--user-id"), QStringLiteral("3")}, {}},
      {{QStringLiteral("--server"), QStringLiteral("dbname=a"), QStringLiteral("--install-schema"),
        QStringLiteral("--data-dir"), QStringLiteral("/d")},
       {}},
  };
  for (const Wrong& wrong : wrongs) {
    SCOPED_TRACE(wrong.arguments.join(u' ').toStdString());
    error.clear();
    EXPECT_FALSE(ParseHostOptions(wrong.arguments, error, wrong.environment));
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(SharedServerProgram, InstallingTheSchemaTwiceSucceedsAndAUserOpensTheDialogWithoutServerDb) {
  Site site;
  const HostRun again = Host({QStringLiteral("--server"), site.owner, QStringLiteral("--install-schema")}, site.home);
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_TRUE(again.out.contains(QStringLiteral("база данных %1").arg(site.database))) << again.out.toStdString();

  QTemporaryDir data;
  const QString picture = data.filePath(QStringLiteral("dialog.png"));
  for (const QStringList& environment : {QStringList{}, QStringList{QStringLiteral("USERPROP_SERVER=") + site.user7}}) {
    QStringList arguments{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"), picture};
    if (environment.isEmpty()) arguments << QStringLiteral("--server") << site.user7;
    const HostRun run = Host(arguments, site.home, environment);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("server.db"))));
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("registry.reg"))));
  }
}

TEST(SharedServerProgram, AWrongCommandLineOrAServerItCannotReachSaysSoWithoutThePassword) {
  QTemporaryDir home;
  QTemporaryDir nowhere;
  const QString unreachable = QStringLiteral("host=%1 port=5999 dbname=site password=Sekret-42").arg(nowhere.path());
  EXPECT_EQ(
      Host({QStringLiteral("--server"), unreachable, QStringLiteral("--user-id"), QStringLiteral("7")}, home).exitCode,
      2);
  EXPECT_EQ(
      Host({QStringLiteral("--user-id"), QStringLiteral("7")}, home, {QStringLiteral("USERPROP_SERVER=") + unreachable})
          .exitCode,
      2);
  const QString picture = home.filePath(QStringLiteral("x.png"));
  const QStringList runs[] = {
      {QStringLiteral("--server"), unreachable, QStringLiteral("--screenshot"), picture},
      {QStringLiteral("--server"), unreachable, QStringLiteral("--install-schema")},
  };
  for (const QStringList& arguments : runs) {
    SCOPED_TRACE(arguments.last().toStdString());
    const HostRun run = Host(arguments, home, {QStringLiteral("PGPASSWORD=Env-Sekret")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("узел %1, порт 5999").arg(nowhere.path()))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u"Sekret") || run.out.contains(u"Sekret")) << run.err.toStdString();
  }
}

// The database client is loaded only for a shared server; without its library that use fails
// clearly, and the embedded server does not need it at all.
TEST(SharedServerProgram, OnlyASharedServerNeedsItsLibrary) {
  QTemporaryDir home;
  const QString missing = home.filePath(QStringLiteral("no/libuserprop_host_postgres.so"));
  const QStringList environment{QStringLiteral("USERPROP_SHARED_SERVER_LIBRARY=") + missing};
  const QString picture = home.filePath(QStringLiteral("x.png"));
  const HostRun shared =
      Host({QStringLiteral("--server"), QStringLiteral("dbname=site"), QStringLiteral("--screenshot"), picture}, home,
           environment);
  EXPECT_EQ(shared.exitCode, 1);
  EXPECT_TRUE(shared.err.contains(missing)) << shared.err.toStdString();
  EXPECT_EQ(Host({QStringLiteral("--screenshot"), picture}, home, environment).exitCode, 0);
}

TEST(SharedServerOptions, TheServerIsNamedBeforeConnectingAndWithoutThePassword) {
  EXPECT_EQ(SharedServerName(QStringLiteral("host=db.example port=6000 dbname=site user=anna password=Sekret-42")),
            QStringLiteral("узел db.example, порт 6000, база данных site"));
  EXPECT_EQ(SharedServerName(QStringLiteral("postgresql://anna:Sekret-42@db.example:6001/другая")),
            QStringLiteral("узел db.example, порт 6001, база данных другая"));
}

TEST(SharedServerSession, SysDMsUserIsTheLoginsAndNoServerDbIsMade) {
  Site site;
  QTemporaryDir data;
  const DataFolder folder(data.path());
  HostSession session(folder, SessionServer::Shared(site.user7));
  EXPECT_EQ(session.UserId(), 7);
  EXPECT_EQ(SysDM().CurrentUserId(), 7);
  EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("server.db"))));
  PostgresConnection(site.owner).Exec("INSERT INTO REFACCESS VALUES (7, 'USERPROP', 2)");
  EXPECT_EQ(SysDM().GetReferenceAccessMode(QStringLiteral("USERPROP")), 2);
}

// The host's own stores read the server's rules too, so that a program reading a client parameter
// through them sees the site's mandatory value, and the host never writes it into client.ini.
TEST(SharedServerSession, TheHostsStoresReadTheServersRulesAndNeverWriteALockedKey) {
  Site site;
  QTemporaryDir noSiteFiles;  // the server's rules alone
  const ScopedEnvironment xdg("XDG_CONFIG_DIRS", noSiteFiles.path().toUtf8());
  PostgresConnection(site.owner)
      .Exec(
          "SELECT userprop_policy_set('ClientParams/DocumentLog', 'false', true, 'приказ'), "
          "userprop_policy_set('ClientParams/CheckMailTimeInterval', '15', false, NULL)");
  QTemporaryDir data;
  const QByteArray userIni = "[ClientParams]\nDocumentLog=true\n";
  {
    QFile file(data.filePath(QStringLiteral("client.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(userIni);
  }
  const DataFolder folder(data.path());
  HostSession session(folder, SessionServer::Shared(site.user7));
  EXPECT_FALSE(ClientParams().GetDocumentLog());
  EXPECT_EQ(ClientParams().GetCheckMailTimeInterval(), 15);
  // Nothing the site decided counts as the session's change.
  EXPECT_FALSE(session.SaveStores());
  ClientParams().SetDocumentLog(true);
  ClientParams().SetCheckMailTimeInterval(20);
  EXPECT_TRUE(session.SaveStores());
  QFile file(data.filePath(QStringLiteral("client.ini")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[ClientParams]\nDocumentLog=true\nCheckMailTimeInterval=20\n"));
}
