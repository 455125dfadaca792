/*
 * Sends XML requests to an embedded server and checks both its answers and the SQLite file behind
 * it. The fixture opens a server for user 7 in a temporary folder, and some tests query the
 * database directly to count rows or read the schema. Other servers opened on the same folder
 * share that file, which lets the tests cover reopening, separation by user and simultaneous
 * writing. A refused save must raise EServerError and leave the stored values as they were.
 */
#include "host/server/EmbeddedServer.h"

#include <gtest/gtest.h>

#include "ServerTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <latch>
#include <thread>

#include "host/server/ServerXml.h"
#include "host/server/SysDM.h"
#include "platform/sysutils/Exception.h"

namespace {

// Turns a list answer into one row per child element, with attributes in the order of fields.
// Expected rows must use that same order, and an attribute not named in fields goes unchecked.
std::vector<QStringList> Records(EmbeddedServer& server, const QString& refName, const QStringList& fields) {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<REFERENCE action=\"list\"/>"));
  request.DocumentElement().SetAttribute(QStringLiteral("ref_name"), refName);
  std::vector<QStringList> records;
  for (const XmlNode& child : ParseResult(server.ExecXML(request.XML())).DocumentElement().ChildNodes()) {
    QStringList record;
    for (const QString& field : fields) record << GetStrAttr(child.AsElement(), field);
    records.push_back(record);
  }
  return records;
}

class EmbeddedServerTest : public testing::Test {
protected:
  // Declared before the server because members are destroyed in reverse order: the folder must
  // exist when the server opens its file and must outlast it.
  QTemporaryDir folder;
  EmbeddedServer server{folder.path(), 7};
};

TEST_F(EmbeddedServerTest, CreatesItsDatabaseWithTheContractTablesOnFirstUse) {
  EXPECT_EQ(QFileInfo(server.DatabasePath()).fileName(), QStringLiteral("server.db"));
  EXPECT_TRUE(QFileInfo::exists(server.DatabasePath()));
  // SQLite keeps the text of a CREATE statement, so this compares the wording down to its spaces.
  // The descending sort puts SYSPARAM first. Both keys start with the user and ignore ASCII case
  // in the name.
  EXPECT_EQ(
      Query(server.DatabasePath(),
            "SELECT sql FROM sqlite_master WHERE name IN ('SYSPARAM', 'REFACCESS') ORDER BY name DESC"),
      (QStringList{
          QStringLiteral(
              "CREATE TABLE SYSPARAM (SYSUSER_ID INTEGER NOT NULL, NAME TEXT NOT NULL COLLATE NOCASE, "
              "PARAM_VALUE TEXT NOT NULL, PRIMARY KEY (SYSUSER_ID, NAME))"),
          QStringLiteral(
              "CREATE TABLE REFACCESS (SYSUSER_ID INTEGER NOT NULL, REF_NAME TEXT NOT NULL COLLATE NOCASE, "
              "ACCESS_MODE INTEGER NOT NULL, PRIMARY KEY (SYSUSER_ID, REF_NAME))"),
      }));
  EXPECT_EQ(Query(server.DatabasePath(), "PRAGMA journal_mode"), QStringList{QStringLiteral("wal")});
}

TEST_F(EmbeddedServerTest, SavedValuesLoadBackExactlyAfterReopening) {
  // Each value is easily altered on the way: ]]> ends a CDATA section, an XML parser turns an
  // unescaped CR LF into LF, and the quotes in the last entry would end an SQL literal. Large
  // holds 1 << 20 = 1048576 characters. The null QString under Empty equals an empty one on
  // return.
  const Values saved = {
      {QStringLiteral("Empty"), QString()},
      {QStringLiteral("Markup"), QStringLiteral("<a b=\"c\">&amp;</a>")},
      {QStringLiteral("Marker"), QStringLiteral("x]]>y")},
      {QStringLiteral("Cyrillic"), QStringLiteral("Директория экспорта")},
      {QStringLiteral("Lines"), QStringLiteral("one\r\ntwo\n")},
      {QStringLiteral("Large"), QString(1 << 20, u'z')},
      {QStringLiteral("Ключ'); DROP TABLE SYSPARAM; --"), QStringLiteral("' OR 1=1 --")},
  };
  Save(server, saved);
  // The first server is still open, so the values have to come through the shared file.
  EmbeddedServer reopened(folder.path(), 7);
  QStringList names;
  for (const auto& entry : saved) names << entry.first;
  EXPECT_EQ(Load(reopened, names), saved);
}

// The second save updates the row of A.b and adds C, leaving two rows. Answers carry the stored
// spelling, so asking for a.B returns A.b, and a caller must ignore case when matching names.
TEST_F(EmbeddedServerTest, SavingAKeyAgainReplacesItsValueAndKeepsItsSpelling) {
  Save(server, {{QStringLiteral("A.b"), QStringLiteral("1")}});
  Save(server, {{QStringLiteral("a.B"), QStringLiteral("2")}, {QStringLiteral("C"), QStringLiteral("3")}});
  EXPECT_EQ(
      Load(server, {QStringLiteral("a.B"), QStringLiteral("c")}),
      (Values{{QStringLiteral("A.b"), QStringLiteral("2")}, {QStringLiteral("C"), QStringLiteral("3")}}));
  EXPECT_EQ(Query(server.DatabasePath(), "SELECT count(*) FROM SYSPARAM"), QStringList{QStringLiteral("2")});
}

// An unknown key is left out and a repeated one is answered again, so B, Missing, A, B gives B, A,
// B. Answers must be matched by name, not by position.
TEST_F(EmbeddedServerTest, AnswersOnlyHeldKeysInTheOrderAsked) {
  Save(server, {{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}});
  EXPECT_EQ(Load(server,
                 {QStringLiteral("B"), QStringLiteral("Missing"), QStringLiteral("A"), QStringLiteral("B")}),
            (Values{{QStringLiteral("B"), QStringLiteral("b")},
                    {QStringLiteral("A"), QStringLiteral("a")},
                    {QStringLiteral("B"), QStringLiteral("b")}}));
  EXPECT_EQ(Load(server, {}), Values{});
}

// Shared is stored once per user in the same file, so a lookup without the user could return the
// wrong row.
TEST_F(EmbeddedServerTest, EachSessionSeesOnlyItsOwnUsersValues) {
  EmbeddedServer other(folder.path(), 8);
  Save(server,
       {{QStringLiteral("Shared"), QStringLiteral("seven")}, {QStringLiteral("Own"), QStringLiteral("7")}});
  Save(other, {{QStringLiteral("Shared"), QStringLiteral("eight")}});
  EXPECT_EQ(Load(server, {QStringLiteral("Shared")}),
            (Values{{QStringLiteral("Shared"), QStringLiteral("seven")}}));
  EXPECT_EQ(Load(other, {QStringLiteral("Shared"), QStringLiteral("Own")}),
            (Values{{QStringLiteral("Shared"), QStringLiteral("eight")}}));
}

TEST_F(EmbeddedServerTest, ASaveThatFailsPartWayWritesNothing) {
  Save(server, {{QStringLiteral("Kept"), QStringLiteral("old")}});
  // These valid entries come before the bad one, so anything already written for them must be
  // undone. One would change an existing row and the other add one, and the final load checks
  // both.
  const QString good = QStringLiteral(
      "<SYSPARAM NAME=\"Kept\" SYSUSER_ID=\"7\"><PARAM_VALUE>new</PARAM_VALUE></SYSPARAM>"
      "<SYSPARAM NAME=\"Fresh\" SYSUSER_ID=\"7\"><PARAM_VALUE>x</PARAM_VALUE></SYSPARAM>");
  const QString badTails[] = {
      QStringLiteral("<SYSPARAM NAME=\"Bad\" SYSUSER_ID=\"7\"/>"),
      QStringLiteral("<SYSPARAM NAME=\"Bad\" SYSUSER_ID=\"7\"><PARAM_VALUE/><PARAM_VALUE/></SYSPARAM>"),
      QStringLiteral("<SYSPARAM SYSUSER_ID=\"7\"><PARAM_VALUE>x</PARAM_VALUE></SYSPARAM>"),
      QStringLiteral("<OTHER/>"),
  };
  for (const QString& tail : badTails) {
    EXPECT_THROW(server.ExecXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\">") + good +
                                tail + QStringLiteral("</REFERENCE>")),
                 EServerError)
        << tail.toStdString();
  }
  EXPECT_EQ(Load(server, {QStringLiteral("Kept"), QStringLiteral("Fresh")}),
            (Values{{QStringLiteral("Kept"), QStringLiteral("old")}}));
}

TEST_F(EmbeddedServerTest, ASaveAddressedToAnotherUserIsRefusedWhole) {
  // None of these may count as user 7, though loose number parsing could accept some:
  // 18446744073709551623 is 2^64 + 7 and wraps to 7 in 64 bits. QString("") is an empty owner,
  // while the null QString() is traced as an absent one.
  const QString owners[] = {QStringLiteral("8"),
                            QStringLiteral("-7"),
                            QString(""),
                            QStringLiteral("seven"),
                            QStringLiteral(" 7"),
                            QStringLiteral("7 "),
                            QStringLiteral("7.0"),
                            QStringLiteral("18446744073709551623"),
                            QString()};
  for (const QString& owner : owners) {
    SCOPED_TRACE(owner.isNull() ? std::string("(absent)") : owner.toStdString());
    QString request = SaveRequest({{QStringLiteral("Mine"), QStringLiteral("1")}}, QStringLiteral("7"));
    // Joins two saves into one request: the first closing tag gives way to all that follows the
    // second opening tag, including its own closing tag.
    request.replace(QStringLiteral("</REFERENCE>"),
                    SaveRequest({{QStringLiteral("Theirs"), QStringLiteral("2")}}, owner)
                        .section(QStringLiteral("action=\"save\">"), 1));
    // If the separator text did not match, section would return nothing and the request would
    // raise merely for being malformed. This check stops the test before that can pass as a
    // refusal.
    ASSERT_TRUE(request.contains(QStringLiteral("Theirs")));
    EXPECT_THROW(server.ExecXML(request), EServerError);
  }
  EXPECT_EQ(Query(server.DatabasePath(), "SELECT count(*) FROM SYSPARAM"), QStringList{QStringLiteral("0")});
  EmbeddedServer eight(folder.path(), 8);
  EXPECT_EQ(Load(eight, {QStringLiteral("Theirs")}), Values{});
}

// A missing entry reads as 0, and an entry of user 8 changes nothing for user 7. Names match
// regardless of case, so the 3 set under USERPROP replaces the 2 set under UserProp.
TEST_F(EmbeddedServerTest, AccessModeIsTheSessionUsersOrZero) {
  TSysDM sysDM(7);
  ServerChannelScope scope(server);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 0);
  server.SetAccessMode(8, QStringLiteral("USERPROP"), 1);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 0);
  server.SetAccessMode(7, QStringLiteral("UserProp"), 2);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 2);
  server.SetAccessMode(7, QStringLiteral("USERPROP"), 3);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("userprop")), 3);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("OTHER")), 0);
}

TEST_F(EmbeddedServerTest, ListsTheSessionUsersCertificatesAndAllSites) {
  // Ids are shared between users: the certificate of user 8 takes first + 1, so the next one of
  // user 7 is first + 2. The duplicate serial number comes after these and cannot shift them.
  const std::int64_t first = server.AddUserCert(7, {QStringLiteral("01AB"), QStringLiteral("Иванов И. И."),
                                                    QStringLiteral("УЦ"), QStringLiteral("2027-03-31")});
  server.AddUserCert(8, {QStringLiteral("FFFF"), QStringLiteral("Other"), QStringLiteral("CA"),
                         QStringLiteral("2026-01-01")});
  server.AddUserCert(7, {QStringLiteral("02CD"), QStringLiteral("<&>"), QString(), QString()});
  EXPECT_THROW(server.AddUserCert(7, {QStringLiteral("01AB"), QString(), QString(), QString()}),
               EServerError);
  server.AddMessageSite(
      {QStringLiteral("Отчёты 243н"), QStringLiteral("https://reports.example/243n?a=1&b=2")});
  EXPECT_EQ(Records(server, QStringLiteral("USERCERT"),
                    {QStringLiteral("ID"), QStringLiteral("SERIALNUMBER"), QStringLiteral("SUBJECT"),
                     QStringLiteral("ISSUER"), QStringLiteral("VALID_TO")}),
            (std::vector<QStringList>{
                {QString::number(first), QStringLiteral("01AB"), QStringLiteral("Иванов И. И."),
                 QStringLiteral("УЦ"), QStringLiteral("2027-03-31")},
                {QString::number(first + 2), QStringLiteral("02CD"), QStringLiteral("<&>"), QString(),
                 QString()}}));
  EXPECT_EQ(Records(server, QStringLiteral("msgsite"), {QStringLiteral("NAME"), QStringLiteral("URL")}),
            (std::vector<QStringList>{
                {QStringLiteral("Отчёты 243н"), QStringLiteral("https://reports.example/243n?a=1&b=2")}}));
}

TEST_F(EmbeddedServerTest, MalformedOrUnknownRequestsRaise) {
  // Each request should have a single defect, or it could raise for another reason than the one
  // meant. Stray text, comments and unexpected children count as defects too, even for actions
  // that take no children.
  const char* requests[] = {
      "",
      "not xml",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"load\">",
      "<OTHER ref_name=\"SYSPARAM\" action=\"load\"/>",
      "<REFERENCE action=\"load\"/>",
      "<REFERENCE ref_name=\"SYSPARAM\"/>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"drop\"/>",
      "<REFERENCE ref_name=\"NOPE\" action=\"list\"/>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"><OTHER NAME=\"a\"/></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"><SYSPARAM/></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"load\">text<SYSPARAM NAME=\"a\"/></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"><!--c--></REFERENCE>",
      "<REFERENCE ref_name=\"USERPROP\" action=\"access\"><X/></REFERENCE>",
      "<REFERENCE ref_name=\"MSGSITE\" action=\"list\"><X/></REFERENCE>",
  };
  for (const char* request : requests) {
    EXPECT_THROW(server.ExecXML(QString::fromUtf8(request)), EServerError) << request;
  }
}

TEST(EmbeddedServerFile, AFolderOrFileItCannotUseRaises) {
  QTemporaryDir folder;
  EXPECT_THROW(EmbeddedServer(folder.filePath(QStringLiteral("missing/folder")), 1), EServerError);
  QFile junk(folder.filePath(QStringLiteral("server.db")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // These bytes lack the header SQLite expects. An empty file would not do, since SQLite accepts
  // that as a new database.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  EXPECT_THROW(EmbeddedServer(folder.path(), 1), EServerError);
}

TEST(EmbeddedServerSharing, TwoConnectionsWritingAtOnceBothSucceed) {
  QTemporaryDir folder;
  constexpr int kSaves = 40;
  constexpr int kKeysPerSave = 10;
  std::latch start(2);
  std::string failures[2];
  // An exception leaving a thread would end the process, so its text goes into a slot that only
  // this thread writes. The slots are read after both joins and need no lock.
  const auto client = [&](int index) {
    try {
      start.arrive_and_wait();  // both create the file's tables and write at the same moment
      // Created after the wait, because a constructor that threw before arriving would leave the
      // other thread waiting for ever.
      EmbeddedServer server(folder.path(), 7);
      for (int save = 0; save < kSaves; ++save) {
        Values entries;
        for (int key = 0; key < kKeysPerSave; ++key) {
          // The client index keeps the threads' keys apart, so no row is replaced and 2 * 40 * 10
          // = 800 must remain. The value is save * key, as in 39 * 9 = 351.
          entries.emplace_back(QStringLiteral("Client%1.Save%2.Key%3").arg(index).arg(save).arg(key),
                               QString::number(save * key));
        }
        Save(server, entries);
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
  EXPECT_EQ(Query(reader.DatabasePath(), "SELECT count(*) FROM SYSPARAM"),
            QStringList{QString::number(2 * kSaves * kKeysPerSave)});
  EXPECT_EQ(Load(reader, {QStringLiteral("Client1.Save39.Key9"), QStringLiteral("Client0.Save3.Key4")}),
            (Values{{QStringLiteral("Client1.Save39.Key9"), QStringLiteral("351")},
                    {QStringLiteral("Client0.Save3.Key4"), QStringLiteral("12")}}));
}

}  // namespace
