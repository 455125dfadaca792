/*
 * Tests how the embedded server creates its database file, refuses unusable ones and shares one
 * file between connections. Constructing an EmbeddedServer is what creates or opens the file, so
 * the failure cases need no further call. Results are checked partly through the server and partly
 * by querying the file over a separate connection.
 */
#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"

#include <gtest/gtest.h>

#include "tests/host/server/ServerTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <latch>
#include <thread>

#include "platform/sysutils/Exception.h"
#include "tests/host/server/ExchangeDocuments.h"

namespace {

class EmbeddedServerTest : public testing::Test {
protected:
  QTemporaryDir folder;
  EmbeddedServer server{folder.path(), 7};
};

TEST_F(EmbeddedServerTest, CreatesItsDatabaseWithTheContractTablesOnFirstUse) {
  EXPECT_EQ(QFileInfo(server.DatabasePath()).fileName(), QStringLiteral("server.db"));
  EXPECT_TRUE(QFileInfo::exists(server.DatabasePath()));
  // SQLite keeps the text of a CREATE TABLE, so this compares the statements literally, spacing
  // included. Descending order puts SYSPARAM before REFACCESS.
  EXPECT_EQ(
      Query(server.DatabasePath(),
            "SELECT sql FROM sqlite_master WHERE name IN ('SYSPARAM', 'REFACCESS') ORDER BY name DESC"),
      (QStringList{
          QStringLiteral("CREATE TABLE SYSPARAM (SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, "
                         "PARAM_VALUE TEXT NOT NULL, PRIMARY KEY (SYSUSER_ID, NAME))"),
          QStringLiteral("CREATE TABLE REFACCESS (SYSUSER_ID INTEGER NOT NULL, REF_NAME TEXT NOT NULL COLLATE NOCASE, "
                         "ACCESS_MODE INTEGER NOT NULL, PRIMARY KEY (SYSUSER_ID, REF_NAME))"),
      }));
  // WAL mode is recorded in the file itself, which is why a separate connection can see it.
  EXPECT_EQ(Query(server.DatabasePath(), "PRAGMA journal_mode"), QStringList{QStringLiteral("wal")});
}

TEST(EmbeddedServerFile, AFolderOrFileItCannotUseRaises) {
  QTemporaryDir folder;
  EXPECT_THROW(EmbeddedServer(folder.filePath(QStringLiteral("missing/folder")), 1), EServerError);
  QFile junk(folder.filePath(QStringLiteral("server.db")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' lack the header that SQLite expects at the start of a database.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  EXPECT_THROW(EmbeddedServer(folder.path(), 1), EServerError);
}

TEST(EmbeddedServerSharing, TwoConnectionsWritingAtOnceBothSucceed) {
  QTemporaryDir folder;
  constexpr int kSaves = 40;
  constexpr int kKeysPerSave = 10;
  std::latch start(2);
  // Each thread writes its own element, and both are read after the joins, so no lock is needed.
  std::string failures[2];
  const auto client = [&](int index) {
    // An exception leaving a thread's function would end the whole process, so it is kept as text
    // for the main thread to check.
    try {
      start.arrive_and_wait();  // both create the file's tables and write at the same moment
      EmbeddedServer server(folder.path(), 7);
      for (int save = 0; save < kSaves; ++save) {
        Values entries;
        for (int key = 0; key < kKeysPerSave; ++key) {
          // Client, save and key numbers make each name unique, so no save overwrites another and
          // lost rows show in the count.
          entries.emplace_back(QStringLiteral("Client%1.Save%2.Key%3").arg(index).arg(save).arg(key),
                               QString::number(save * key));
        }
        Save(server, 7, entries);
      }
    } catch (const std::exception& e) {
      failures[index] = e.what();
    }
  };
  std::thread first(client, 0);
  std::thread second(client, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
  EmbeddedServer reader(folder.path(), 7);
  // 2 clients * 40 saves * 10 keys = 800 rows.
  EXPECT_EQ(Query(reader.DatabasePath(), "SELECT count(*) FROM SYSPARAM"),
            QStringList{QString::number(2 * kSaves * kKeysPerSave)});
  // Values are save * key: 39 * 9 = 351 and 3 * 4 = 12. The answer follows the order asked for,
  // Client1 first.
  EXPECT_EQ(Load(reader, {QStringLiteral("Client1.Save39.Key9"), QStringLiteral("Client0.Save3.Key4")}),
            (Values{{QStringLiteral("Client1.Save39.Key9"), QStringLiteral("351")},
                    {QStringLiteral("Client0.Save3.Key4"), QStringLiteral("12")}}));
}

}  // namespace
