// The database file as other programs and the system see it: who may read it, a folder that cannot
// be written, a file of another shape, a second program writing at the same time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "host/server/ServerProtocol.h"
#include "tests/host/server/ServerTestSupport.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/SysDM.h"
#include "host/ui/BusyCursor.h"
#include "platform/sysutils/Exception.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"

namespace {

// The permission bits with setuid, setgid and sticky, but without the file type. A failed stat
// gives 0, which matches none of the modes expected here.
unsigned ModeOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Returns the message of an EServerError, or a null string if the action succeeds. Any other
// exception passes through and fails the test.
QString FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EServerError& e) {
    return e.Message();
  }
  return QString();
}

// With no umask at all, a file gets whatever mode its creator asks for.
class NoUmask {
public:
  NoUmask() : previous_(::umask(0)) {}
  // The umask belongs to the whole process, so it is put back for the tests that follow.
  ~NoUmask() { ::umask(previous_); }

private:
  mode_t previous_;
};

TEST(ServerDatabaseFile, IsCreatedPrivateWithItsLogFilesWhateverTheUmask) {
  QTemporaryDir folder;
  NoUmask noUmask;
  EmbeddedServer server(folder.path(), 7);
  // The save makes sure something has gone through the log. The server stays open during the
  // checks because SQLite removes the -wal and -shm files when the last connection closes.
  Save(server, {{QStringLiteral("Exchange.Password"), QStringLiteral("secret")}});
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const QString path = server.DatabasePath() + QLatin1String(suffix);
    ASSERT_TRUE(QFile::exists(path)) << suffix;
    EXPECT_EQ(ModeOf(path), 0600u) << suffix;
  }
}

TEST(ServerDatabaseFile, AnExistingFileKeepsItsMode) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("server.db"));
  { EmbeddedServer first(folder.path(), 7); }
  // 0640 differs from the 0600 given to a new file, so a server that reset the mode on opening
  // would be caught.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  EmbeddedServer server(folder.path(), 7);
  Save(server, {{QStringLiteral("k"), QStringLiteral("v")}});
  EXPECT_EQ(ModeOf(path), 0640u);
}

// Runs as root too: the superuser may write anywhere, but a folder or file whose write bits were all
// taken away is read-only by its owner's decision, and the server treats it so.
TEST(ServerDatabaseFile, AReadOnlyFolderOrFileIsReportedAsSuch) {
  struct Case {
    const char* name;
    bool existingDatabase;
    bool folderReadOnly;
  };
  for (const Case& c :
       {Case{"empty read-only folder", false, true}, Case{"read-only folder with a database", true, true},
        Case{"read-only database file", true, false}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("server.db"));
    // The database is made while writing is still allowed, and is closed again before the mode
    // changes.
    if (c.existingDatabase) {
      EmbeddedServer first(folder.path(), 7);
      Save(first, {{QStringLiteral("k"), QStringLiteral("v")}});
    }
    const QByteArray protectedPath = QFile::encodeName(c.folderReadOnly ? folder.path() : path);
    // A folder keeps its search bits with 0555, so the server can still look up the file inside
    // and fails on writing alone.
    ASSERT_EQ(::chmod(protectedPath.constData(), c.folderReadOnly ? 0555 : 0444), 0);
    // The message is only collected here and judged after the mode is restored, so that
    // QTemporaryDir can delete its contents whatever the outcome.
    const QString message = FailureOf([&] { EmbeddedServer server(folder.path(), 7); });
    ::chmod(protectedPath.constData(), c.folderReadOnly ? 0755 : 0600);
    EXPECT_TRUE(message.contains(QString::fromUtf8("только для чтения"))) << message.toStdString();
    // The message has to name the thing that is read-only: the folder in the first two cases, the
    // file in the third.
    EXPECT_TRUE(message.contains(c.folderReadOnly ? folder.path() : path)) << message.toStdString();
    // Either reason will do: that the mode lets nobody write, or that access rights are lacking.
    EXPECT_TRUE(message.contains(QString::fromUtf8("не разрешают запись никому")) ||
                message.contains(QString::fromUtf8("нет прав доступа")))
        << message.toStdString();
    // SQLite's own English wording must not reach the user.
    EXPECT_FALSE(message.contains(QStringLiteral("attempt to write"))) << message.toStdString();
    // The refused opening neither leaves a new file in the empty folder nor removes an existing
    // one.
    EXPECT_EQ(QFile::exists(path), c.existingDatabase);
  }
}

TEST(ServerDatabaseFile, AFileOfAnotherShapeIsRefusedBeforeAnythingIsAddedToIt) {
  struct Case {
    const char* name;
    const char* setup;  // run on a fresh file; empty for a file that is no database at all
    const char* inMessage;
  };
  const Case cases[] = {
      {"a column missing",
       "CREATE TABLE SYSPARAM (SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, "
       "PRIMARY KEY (SYSUSER_ID, NAME))",
       "SYSPARAM"},
      {"a column of another type",
       "CREATE TABLE REFACCESS (SYSUSER_ID INTEGER NOT NULL, REF_NAME TEXT NOT NULL COLLATE NOCASE, "
       "ACCESS_MODE TEXT NOT NULL, PRIMARY KEY (SYSUSER_ID, REF_NAME))",
       "REFACCESS"},
      {"names compared with letter case",
       "CREATE TABLE SYSPARAM (SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL, "
       "PARAM_VALUE TEXT NOT NULL, PRIMARY KEY (SYSUSER_ID, NAME))",
       "SYSPARAM"},
      {"a view in place of a table", "CREATE VIEW MSGSITE AS SELECT 1 AS ID, 'a' AS NAME, 'b' AS URL", "MSGSITE"},
      {"not a database", "", "не база данных"},
      {"another program's database", "CREATE TABLE foo (x INTEGER)", "другой программы: в ней таблица 'foo'"},
      {"a later kind of the server's schema", "PRAGMA user_version = 7", "версия схемы 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("server.db"));
    if (*c.setup) {
      Execute(path, c.setup);
    } else {
      WriteBytes(path, QByteArray(4096, 'x'));
    }
    const QByteArray bytes = ReadBytes(path);

    const QString message = FailureOf([&] { EmbeddedServer server(folder.path(), 7); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.inMessage))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
  }
}

// A table of the right shape is used whoever created it and however its statement was spelt.
TEST(ServerDatabaseFile, ATableOfTheRightShapeWrittenAnotherWayIsUsed) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("server.db"));
  Execute(path,
          "create table   sysparam ( SYSUSER_ID integer not null, NAME text not null collate nocase, "
          "PARAM_VALUE text not null, primary key (SYSUSER_ID, NAME) )");
  {
    EmbeddedServer server(folder.path(), 7);
    Save(server, {{QStringLiteral("Kept"), QStringLiteral("1")}});
  }
  EmbeddedServer again(folder.path(), 7);
  EXPECT_EQ(Load(again, {QStringLiteral("Kept")}), (Values{{QStringLiteral("Kept"), QStringLiteral("1")}}));
  EXPECT_EQ(Query(path, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), QStringList{QStringLiteral("5")});
}

TEST(ServerDatabaseFile, OnlyAMissingTableIsCreated) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("server.db"));
  { EmbeddedServer first(folder.path(), 7); }
  Execute(path, "DROP TABLE MSGSITE");
  EmbeddedServer server(folder.path(), 7);
  EXPECT_EQ(Query(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (QStringList{QStringLiteral("MSGSITE"), QStringLiteral("REFACCESS"), QStringLiteral("SYSPARAM"),
                         QStringLiteral("USERCERT"), QStringLiteral("USERPROP_SAVE")}));
}

// The server's own files open as before: an empty one becomes the server's, and one of the first
// release (user_version 0, no record of saves) gains the record and its version, keeping every row.
TEST(ServerDatabaseFile, AnEmptyFileOrOneOfTheFirstReleaseOpensKeepingItsRows) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("server.db"));
  WriteBytes(path, QByteArray());
  { EmbeddedServer empty(folder.path(), 7); }
  EXPECT_EQ(Query(path, "PRAGMA user_version"), QStringList{QStringLiteral("1")});

  Execute(path, "DROP TABLE USERPROP_SAVE");
  Execute(path, "PRAGMA user_version = 0");
  Execute(path, "INSERT INTO SYSPARAM VALUES (7, 'Kept', 'kept')");
  EmbeddedServer first(folder.path(), 7);
  EXPECT_EQ(Load(first, {QStringLiteral("Kept")}), (Values{{QStringLiteral("Kept"), QStringLiteral("kept")}}));
  EXPECT_EQ(Query(path, "PRAGMA user_version"), QStringList{QStringLiteral("1")});
  EXPECT_EQ(Query(path, "SELECT count(*) FROM USERPROP_SAVE"), QStringList{QStringLiteral("0")});
}

TEST(ServerSharing, OpeningAndReadingNeverWaitForAnotherWriter) {
  QTemporaryDir folder;
  {
    EmbeddedServer first(folder.path(), 7);
    Save(first, {{QStringLiteral("Kept"), QStringLiteral("1")}});
    first.SetAccessMode(7, QStringLiteral("USERPROP"), 2);
  }
  // Taken after the setup has been saved, since those writes would otherwise have to wait for this
  // lock themselves.
  HeldWriteLock writer(folder.filePath(QStringLiteral("server.db")));
  // In WAL mode readers see the last committed state beside an active writer. Opening must
  // therefore find its tables by reading and take no write lock when none is missing.
  EmbeddedServer server(folder.path(), 7);
  EXPECT_EQ(Load(server, {QStringLiteral("Kept")}), (Values{{QStringLiteral("Kept"), QStringLiteral("1")}}));
  TSysDM sysDM(7);
  ServerChannelScope scope(server);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 2);
}

TEST(ServerSharing, ASaveWaitsForAnotherWriterUnderTheWaitCursor) {
  QTemporaryDir folder;
  TBusyCursorSign cursor;  // as the host installs it for a session
  const TInstalled<IServerWaitSign>::Scope shown(cursor);
  EmbeddedServer server(folder.path(), 7);
  auto writer = std::make_unique<HeldWriteLock>(server.DatabasePath());
  std::atomic<int> seenShape{-1};
  // The other program finishes its write once the user has been shown that the save waits, or at
  // the latest after a second, well inside the server's limit. While it holds the lock the GUI
  // thread is blocked in the save, so the cursor it set before waiting stays put under this read.
  std::thread other([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
      if (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        seenShape = cursor->shape();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer->Release();
  });
  EXPECT_NO_THROW(Save(server, {{QStringLiteral("Waited"), QStringLiteral("yes")}}));
  other.join();
  EXPECT_EQ(seenShape.load(), int(Qt::WaitCursor));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Load(server, {QStringLiteral("Waited")}), (Values{{QStringLiteral("Waited"), QStringLiteral("yes")}}));
}

TEST(ServerSharing, ASaveBlockedPastTheLimitFailsClearlyAndWritesNothing) {
  QTemporaryDir folder;
  EmbeddedServer server(folder.path(), 7);
  HeldWriteLock writer(server.DatabasePath());
  // The lock is held on this same thread, so nothing can release it during the save, which has to
  // run into the server's limit.
  const QString message = FailureOf([&] { Save(server, {{QStringLiteral("Blocked"), QStringLiteral("1")}}); });
  EXPECT_TRUE(message.contains(QString::fromUtf8("занята"))) << message.toStdString();
  EXPECT_TRUE(message.contains(server.DatabasePath())) << message.toStdString();
  // The cursor is taken back on the failing path too.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  writer.Release();
  // A key without a stored row is left out of the answer, so an empty list shows that no part of
  // the save was kept. The lock is released first, and its rollback discards only its own row.
  EXPECT_EQ(Load(server, {QStringLiteral("Blocked")}), Values{});
}

}  // namespace

TEST(ServerDatabaseFile, AnOpeningOnAFullDiskSaysSoAndLeavesNoLogFilesBehind) {
  // 256 * 1024 = 262144 bytes, small enough to fill quickly yet large enough for the first,
  // successful opening.
  SmallDisk disk(256 * 1024);
  ASSERT_TRUE(disk.Mounted());
  const QString folder = disk.FilePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Closed again, the database takes its log files with it.
  { EmbeddedServer first(folder, 1); }
  const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  // Establishes that a normal close leaves server.db alone in the folder, so any log file found at
  // the end would come from the failed opening.
  ASSERT_EQ(before, QStringList{QStringLiteral("server.db")});
  // Filled only once the database exists, so the second opening fails for want of room for its log
  // files and not while creating tables.
  disk.Fill();
  try {
    EmbeddedServer second(folder, 1);
    ADD_FAILURE() << "opened on a full disk";
  } catch (const EServerError& error) {
    // The user must learn both the cause, too little disk space, and the folder concerned.
    EXPECT_TRUE(error.Message().contains(u"Недостаточно места на диске") && error.Message().contains(folder))
        << error.what();
  }
  // Hidden files are listed too, so a leftover under a dotted name would also show.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
}
