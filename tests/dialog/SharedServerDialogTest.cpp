// The dialog over the shared PostgreSQL server, whose connection may go away while the dialog is open.
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/support/PostgresCluster.h"

TEST(SharedServerDialog, AServerRestartedWhileTheDialogIsOpenSavesOnTheNextOk) {
  // The schema, the login and the user's row must be in place before the dialog loads, since the
  // server object connects as user42.
  PostgresCluster& cluster = PostgresCluster::Shared();
  const QString database = cluster.CreateDatabase();
  PostgresConnection owner(cluster.Conninfo(database, database));
  InstallPostgresSchema(owner);
  cluster.EnsureUserLogin(QStringLiteral("user42"));
  owner.Exec("INSERT INTO SYSUSER (SYSUSER_ID, LOGIN) VALUES (42, 'user42')");

  DialogEnvironment env;
  PostgresServer server(cluster.Conninfo(database, QStringLiteral("user42")));
  ServerChannelScope scope(server);
  PageScript page = Page("P1", {QStringLiteral("Key")});
  // The page then gives back on OK what it loaded or was edited to, instead of a scripted answer.
  page.shows = true;
  NextPageScripts() = {page};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();

  // Restarting after Show cuts the connection that served the load, so the save meets a dead one.
  cluster.Restart();
  dialog->Page(0)->Edit(QStringLiteral("Key=after the restart"));
  QStringList reported;
  const TExceptionHandler previous =
      SetApplicationExceptionHandler([&](const std::exception& e) { reported << QString::fromUtf8(e.what()); });
  QTest::keyClick(dialog->Widget(), Qt::Key_F9);
  SetApplicationExceptionHandler(previous);
  // Comparing with an empty list, not just a count, prints the error messages when the test fails.
  EXPECT_EQ(reported, QStringList());
  EXPECT_FALSE(dialog->Showing());
  // A new connection is opened for the check because owner dates from before the restart.
  EXPECT_EQ(PostgresConnection(cluster.Conninfo(database, database)).Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM"),
            (PostgresRows{{QStringLiteral("Key"), QStringLiteral("after the restart")}}));
}
