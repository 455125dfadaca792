// The site's layers as the host's stores read them: the system-wide files in $XDG_CONFIG_DIRS, their
// faults, and client.ini read and written through them.
#include "host/stores/SitePolicies.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/stores/ClientIni.h"
#include "host/stores/StoreError.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/Text.h"

namespace {

// Folders of a site's configuration, each with its policy.ini, named in XDG_CONFIG_DIRS in order.
class SiteFolders {
public:
  // The text at index i goes to a folder named i, and the variable lists them in the same order,
  // such as ".../0:.../1". Index 0 is therefore the folder with the highest precedence.
  explicit SiteFolders(const std::vector<QByteArray>& files) {
    QStringList folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const QString folder = dir_.filePath(QString::number(i));
      QDir().mkpath(folder + Q("/userprop"));
      WriteBytes(TSitePolicies::FileIn(folder), files[i]);
      folders << folder;
    }
    env_.Set("XDG_CONFIG_DIRS", folders.join(u':').toUtf8());
  }
  // Gives the path of the text passed at index i, for comparison with the file named in messages.
  QString File(int i) const { return TSitePolicies::FileIn(dir_.filePath(QString::number(i))); }
  QString Folder() const { return dir_.path(); }

private:
  QTemporaryDir dir_;
  // Declared after dir_ and therefore destroyed before it, so the folders still exist while the
  // environment is being dealt with.
  ScopedEnvironment env_;
};

// The order of lines matters: the lock on DocumentLog is the seventh, and a test below expects
// that number. Locks are named by section and key, and a trailing ".*" covers a whole group of
// properties.
const QByteArray kSite =
    "[ClientParams]\n"
    "DocumentTaskLog=false\n"
    "GridLinesColor=0x00FF0000\n"
    "[UserProperties]\n"
    "Exchange.ExportZORFolder=/srv/zor/\n"
    "[Locked]\n"
    "ClientParams/DocumentLog=Журнал ведётся по приказу\n"
    "UserProperties/Exchange.*=Папки обмена задаёт отдел\n";

TEST(SitePolicies, EachKeyGetsItsDefaultItsLockAndTheLocksOfItsGroup) {
  const SiteFolders site({kSite});
  const TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  // User properties are asked for without their section, client parameters with it. A group lock
  // reaches keys that have no value of their own, such as exchange.exportStatementsFolder, and
  // ignores letter case. ExchangeX stays free because the group's prefix includes the dot.
  struct Case {
    const char* path;
    std::optional<QString> value;
    bool locked;
    const char* reason;
  } cases[] = {
      {"ClientParams/DocumentTaskLog", Q("false"), false, ""},
      {"clientparams/documenttasklog", Q("false"), false, ""},  // letter case ignored
      {"ClientParams/DocumentLog", std::nullopt, true, "Журнал ведётся по приказу"},
      {"Exchange.ExportZORFolder", Q("/srv/zor/"), true, "Папки обмена задаёт отдел"},
      {"exchange.exportStatementsFolder", std::nullopt, true, "Папки обмена задаёт отдел"},
      {"ExchangeX", std::nullopt, false, ""},
      {"ClientParams/ShowDialogueOnExit", std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TPolicyRule rule = policies.For(Q(c.path));
    EXPECT_EQ(rule.value, c.value);
    EXPECT_EQ(rule.locked, c.locked);
    EXPECT_EQ(rule.reason, Q(c.reason));
  }
  EXPECT_EQ(policies.For(Q("ClientParams/DocumentLog")).lockSource, Q("файл %1, строка 7").arg(site.File(0)));
}

TEST(SitePolicies, AnEarlierFolderWinsAndALockFromAnyHolds) {
  // CheckMailTimeInterval is 7 in the first folder and 9 in the second, so 7 wins.
  // DocExecutionTimeout appears only in the second and is still used. Locks add up across the
  // folders, and where both lock GridShowToolTips the first one's reason is given.
  const SiteFolders site({"[ClientParams]\nCheckMailTimeInterval=7\n[Locked]\nClientParams/GridShowToolTips=первый\n",
                          "[ClientParams]\nCheckMailTimeInterval=9\nDocExecutionTimeout=30\n"
                          "[Locked]\nClientParams/GridShowToolTips=второй\nClientParams/FooterColor=второй\n"});
  const TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  EXPECT_EQ(policies.For(Q("ClientParams/CheckMailTimeInterval")).value, Q("7"));
  EXPECT_EQ(policies.For(Q("ClientParams/DocExecutionTimeout")).value, Q("30"));
  EXPECT_EQ(policies.For(Q("ClientParams/GridShowToolTips")).reason, Q("первый"));
  EXPECT_TRUE(policies.For(Q("ClientParams/FooterColor")).locked);

  // The server's rules laid over the files': its value wins, a lock of either holds.
  TSitePolicies both = policies;
  // Each record holds path, value, locked, reason and source. The value 11 replaces the files' 7,
  // while the lock on GridShowToolTips, which the server does not mention, must survive.
  both.LayOver(TSitePolicies::FromRecords(
      {{Q("ClientParams/CheckMailTimeInterval"), Q("11"), false, {}, Q("сервер")},
       {Q("ClientParams/ShowDialogueOnExit"), std::nullopt, true, Q("сервер"), Q("сервер")}}));
  EXPECT_EQ(both.For(Q("ClientParams/CheckMailTimeInterval")).value, Q("11"));
  EXPECT_EQ(both.For(Q("ClientParams/CheckMailTimeInterval")).valueSource, Q("сервер"));
  EXPECT_TRUE(both.For(Q("ClientParams/ShowDialogueOnExit")).locked);
  EXPECT_TRUE(both.For(Q("ClientParams/GridShowToolTips")).locked);
}

TEST(SitePolicies, NoFolderMeansEtcXdgAndRelativeFoldersAreIgnored) {
  {
    // Lives in a block of its own so that this setting has ended before the next one begins.
    const ScopedEnvironment unset("XDG_CONFIG_DIRS", std::nullopt);
    EXPECT_EQ(TSitePolicies::ConfigFolders(), QStringList{Q("/etc/xdg")});
  }
  // Splits into "relative", "/opt/site" and two empty entries. Only the absolute one is kept, and
  // since one is left the default /etc/xdg is not added.
  const ScopedEnvironment relative("XDG_CONFIG_DIRS", QByteArray("relative:/opt/site::"));
  EXPECT_EQ(TSitePolicies::ConfigFolders(), QStringList{Q("/opt/site")});
}

TEST(SitePolicies, AMalformedFileNamesFileLineAndKey) {
  struct Case {
    QByteArray text;
    const char* names;  // what the message must hold beside the file
    int line;
  } cases[] = {
      {"[ClientParams]\nDocumentLog=может быть\n", "DocumentLog", 2},
      {"[ClientParams]\nNoSuchKey=1\n", "NoSuchKey", 2},
      {"[UpdaterParams]\nServerUpdateKind=1\n", "ServerUpdateKind", 2},
      {"[Somewhere]\nA=1\n", "Somewhere", 1},
      {"A=1\n", "раздела", 1},
      {"[Locked]\nDocumentLog=причина\n", "DocumentLog", 2},
      {"[Locked]\nClientParams/NoSuchKey=причина\n", "NoSuchKey", 2},
      {"[Locked]\nNowhere/Key=причина\n", "Nowhere", 2},
      {"[Locked]\nClientParams/DocumentLog=\n", "ClientParams/DocumentLog", 2},
      {"[UserProperties]\nExchange.*=x\n", "Exchange.*", 2},
      {"[Locked]\nClientParams/DocumentLog=a\nclientparams/documentlog=b\n", "documentlog", 3},
      // A property may not pass for a client parameter.
      {"[UserProperties]\nClientParams/DocumentLog=x\n", "ClientParams/DocumentLog", 2},
      {"[Locked]\nUserProperties/clientparams/DocumentLog=r\n", "clientparams/DocumentLog", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.constData());
    // Made afresh for each case, so the system-wide layer holds just this one faulty file and
    // File(0) is the one to be blamed.
    const SiteFolders site({c.text});
    try {
      (void)TSitePolicies::ReadSystemFiles();
      ADD_FAILURE() << "read without a fault";
    } catch (const EStoreError& e) {
      EXPECT_TRUE(e.Message().contains(Q("Файл %1, строка %2").arg(site.File(0)).arg(c.line)))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(Q(c.names))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(Q("Что сделать:"))) << e.Message().toStdString();
    }
  }
}

// What a program reading a client parameter through the stores sees, and what a save writes.
TEST(SitePolicies, TheStoresReadTheLayersAndNeverWriteALockedKey) {
  // Covers the combinations that matter: two plain defaults, one of which the user overrides, and
  // three locks without a value, the last on a whole list.
  const SiteFolders site(
      {"[ClientParams]\nDocumentTaskLog=false\nCheckMailTimeInterval=15\n"
       "[Locked]\nClientParams/DocumentLog=приказ\nClientParams/GridLinesColor=вид\n"
       "Pelk2ClientParams/ExchangeINIFiles=список\n"});
  QTemporaryDir data;
  const QByteArray userIni =
      "[ClientParams]\nDocumentLog=false\nCheckMailTimeInterval=3\nGridLinesColor=0x000000FF\n"
      "[Pelk2ClientParams.ExchangeINIFiles]\nмой=/home/u/my.ini\n";
  WriteBytes(ClientIniPath(data.path()), userIni);
  std::unique_ptr<TClientStores> stores = LoadClientStores(data.path());
  // The site locks DocumentLog without giving a value, so the built-in true applies.
  EXPECT_TRUE(stores->clientParams.GetDocumentLog());              // mandatory over the user's false
  EXPECT_EQ(stores->clientParams.GetGridLinesColor(), clDefault);  // locked without a value: built-in
  EXPECT_FALSE(stores->clientParams.GetDocumentTaskLog());         // site default, the user has none
  // The user's 3 stands against the site's 15, because a default that is not locked yields to the
  // user's file.
  EXPECT_EQ(stores->clientParams.GetCheckMailTimeInterval(), 3);   // the user's own over the default
  // The user's file has one entry, but the locked list falls back to its built-in empty state.
  EXPECT_EQ(stores->pelk2ClientParams.GetExchangeINIFiles().Count(), 0);
  // Having a value in effect is not enough to be listed here: DocumentTaskLog is in effect too,
  // but it comes from the site and not from the user's file.
  EXPECT_TRUE(stores->ownValues.contains(Q("ClientParams/CheckMailTimeInterval")));
  EXPECT_FALSE(stores->ownValues.contains(Q("ClientParams/DocumentTaskLog")));

  // A session that changes every one of them writes only the unlocked ones.
  const TClientIniValues read = ClientIniValues(*stores);
  stores->clientParams.SetDocumentLog(false);
  stores->clientParams.SetGridLinesColor(0x00123456);
  stores->clientParams.SetDocumentTaskLog(true);
  TStringValueList files;
  files.SetValue(Q("другой"), Q("/x.ini"));
  stores->pelk2ClientParams.SetExchangeINIFiles(files);
  // True because DocumentTaskLog is unlocked and did change; the locked changes alone must not
  // reach the file.
  ASSERT_TRUE(SaveClientStoreChanges(data.path(), read, *stores));
  const QString written = QString::fromUtf8(ReadBytes(ClientIniPath(data.path())));
  EXPECT_TRUE(written.contains(Q("DocumentLog=false\n")));  // the user's own, as it was
  // The file keeps the user's own colour, neither the session's 0x00123456 nor the built-in value
  // that was in effect. If the lock is lifted later, the user's choice is still there.
  EXPECT_TRUE(written.contains(Q("GridLinesColor=0x000000FF\n")));
  EXPECT_TRUE(written.contains(Q("DocumentTaskLog=true\n")));
  EXPECT_TRUE(written.contains(Q("мой=/home/u/my.ini\n")));
  EXPECT_FALSE(written.contains(Q("другой")));

  // A full write leaves the locked keys as the file has them too.
  SaveClientStores(data.path(), *stores);
  const QString full = QString::fromUtf8(ReadBytes(ClientIniPath(data.path())));
  EXPECT_TRUE(full.contains(Q("GridLinesColor=0x000000FF\n")));
  EXPECT_TRUE(full.contains(Q("мой=/home/u/my.ini\n")));
}

TEST(SitePolicies, AMalformedSiteFileStopsTheStoresFromLoading) {
  const SiteFolders site({"[ClientParams]\nDocumentLog=maybe\n"});
  QTemporaryDir data;
  // The data folder has no client.ini at all, so the fault can come only from the site's file,
  // where "maybe" is no boolean.
  EXPECT_THROW(LoadClientStores(data.path()), EStoreError);
}

}  // namespace
