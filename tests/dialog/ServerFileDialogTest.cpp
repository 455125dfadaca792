// The dialog over the embedded server's file as other programs use and leave it: OK while another
// program is writing waits a while, then fails with a message the user can act on, and the dialog
// stays open with the edits for another try; a stored value that could only be shown changed stops
// the opening instead of being written back changed.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DialogFixture.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/ui/ClientTreeView.h"

namespace {

TEST(ServerFileDialog, OkFailsAfterABoundedWaitAndTheDialogStaysOpenForAnotherTry) {
  QTemporaryDir folder;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  NextPageScripts() = {Page("P1", {QStringLiteral("x.key")}, {QStringLiteral("x.key=edited")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::vector<QString> reported;
  const TExceptionHandler previous =
      SetApplicationExceptionHandler([&](const std::exception& e) { reported.push_back(QString::fromUtf8(e.what())); });
  QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].contains(QString::fromUtf8("занята"))) << reported[0].toStdString();
  EXPECT_TRUE(dialog->Showing());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9);
  SetApplicationExceptionHandler(previous);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_FALSE(dialog->Showing());
  EXPECT_EQ(env.session.SysDM().RefreshCount(), 1);
}

TEST(ServerFileDialog, AValueThatIsNotUtf8StopsTheOpeningNamingKeyAndUser) {
  QTemporaryDir folder;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO SYSPARAM VALUES (42, 'Exchange.Folder', CAST(X'433AFF' AS TEXT))", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  NextPageScripts() = {Page("P1", {QStringLiteral("exchange.folder")}, {QStringLiteral("exchange.folder=C:")})};
  auto dialog = CreateDialog<TTestDialog>();
  try {
    dialog->Show();
    ADD_FAILURE() << "opened";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'Exchange.Folder'"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8("пользователя 42"))) << e.what();
  }
  EXPECT_FALSE(dialog->Showing());
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("SetUserProps")), 0);
}

}  // namespace
