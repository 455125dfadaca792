// What the dialog and the lookup edits exchange with the application server, one table of cases run
// against every kind of server: the same answers and the same refusals from each.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "host/server/SaveRecord.h"
#include "host/server/ServerHistory.h"
#include "host/server/ServerProtocol.h"
#include "host/server/ServerRequests.h"
#include "host/server/SysDM.h"
#include "platform/sysutils/Exception.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"

namespace {

// Runs each case on a site of its own, with a session for user 7 already open. GoogleTest builds a
// new fixture for each test, so the row counts below start from zero. The order of the members
// matters: the session is opened from the site, and being declared after it, is destroyed before
// it.
class ServerExchangeTest : public testing::TestWithParam<ServerKind> {
protected:
  std::unique_ptr<TestServerSite> site = GetParam().make();
  std::unique_ptr<IServerChannel> server = site->Open(7);
};

TEST_P(ServerExchangeTest, SavedValuesLoadBackExactlyInANewSession) {
  // Each entry strains a different layer. "]]>" would end a CDATA section early, an XML parser
  // turns a bare "\r\n" into "\n", quotes and "--" would break SQL built by pasting text, and
  // Large is 1 << 20 = 1048576 characters long.
  const Values saved = {
      {QStringLiteral("Empty"), QString()},
      {QStringLiteral("Markup"), QStringLiteral("<a b=\"c\">&amp;</a>")},
      {QStringLiteral("Marker"), QStringLiteral("x]]>y")},
      {QStringLiteral("Cyrillic"), QStringLiteral("Директория экспорта")},
      {QStringLiteral("Lines"), QStringLiteral("one\r\ntwo\n")},
      {QStringLiteral("Spaces"), QStringLiteral("  \t padded \t ")},
      {QStringLiteral("Backslashes"), QStringLiteral("C:\\Обмен\\\"in\"\\")},
      {QStringLiteral("Large"), QString(1 << 20, u'z')},
      {QStringLiteral("Ключ'); DROP TABLE SYSPARAM; --"), QStringLiteral("' OR 1=1 --")},
      {QStringLiteral("{\"json\": [\"name\"]}"), QStringLiteral("$1 $$ \\N")},
  };
  Save(*server, 7, saved);
  // Reading through a second session shows that the values come from the store and not from
  // something the first session remembers. The comparison also covers order, since both sides are
  // lists.
  const std::unique_ptr<IServerChannel> reopened = site->Open(7);
  QStringList names;
  for (const auto& entry : saved) names << entry.first;
  EXPECT_EQ(Load(*reopened, names), saved);
}

TEST_P(ServerExchangeTest, SavingAKeyAgainReplacesItsValueAndKeepsItsSpelling) {
  Save(*server, 7, {{QStringLiteral("A.b"), QStringLiteral("1")}});
  Save(*server, 7, {{QStringLiteral("a.B"), QStringLiteral("2")}, {QStringLiteral("C"), QStringLiteral("3")}});
  // The first spelling stays: "a.B" overwrote the value of "A.b", yet the answer says "A.b", and
  // asking for "c" gives "C". Two rows remain from three saved entries.
  EXPECT_EQ(Load(*server, {QStringLiteral("a.B"), QStringLiteral("c")}),
            (Values{{QStringLiteral("A.b"), QStringLiteral("2")}, {QStringLiteral("C"), QStringLiteral("3")}}));
  EXPECT_EQ(site->StoredProperties(), 2);
}

TEST_P(ServerExchangeTest, NamesBeyondAsciiMatchIgnoringLetterCaseWhereTheServerFoldsThem) {
  struct Case {
    QString stored, asked;
  };
  // Each pair differs in letter case alone. The ß stays small in "STRAßE" because its usual
  // capital form is two letters, SS, which would be another name and not another case.
  const Case cases[] = {
      {QStringLiteral("Папка.Экспорт"), QStringLiteral("ПАПКА.экспорт")},
      {QStringLiteral("Ёлка.Ё"), QStringLiteral("ёЛКА.ё")},
      {QStringLiteral("Straße.Ä"), QStringLiteral("STRAßE.ä")},
  };
  // Servers may differ here, so the site says which result to expect. Both outcomes are checked
  // exactly, and a server that folds without saying so fails as well.
  const bool folds = site->FoldsEveryAlphabet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.toStdString());
    Save(*server, 7, {{c.stored, QStringLiteral("first")}});
    Save(*server, 7, {{c.asked, QStringLiteral("second")}});
    // With folding, the second save lands on the first row, and the answer has the stored spelling
    // with the new value. Without it, the asked spelling is a row of its own.
    const Values expected =
        folds ? Values{{c.stored, QStringLiteral("second")}} : Values{{c.asked, QStringLiteral("second")}};
    EXPECT_EQ(Load(*server, {c.asked}), expected);
  }
  // Three pairs give 3 rows when the two spellings meet and 6 when each keeps its own.
  EXPECT_EQ(site->StoredProperties(), folds ? 3 : 6);
}

TEST_P(ServerExchangeTest, AnswersOnlyHeldKeysInTheOrderAsked) {
  Save(*server, 7, {{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}});
  // Four names are asked and three answered: "Missing" leaves no gap or empty element, and "b"
  // repeats the row of "B" under its stored spelling. A caller must therefore match answers by
  // name and not by position.
  EXPECT_EQ(Load(*server, {QStringLiteral("B"), QStringLiteral("Missing"), QStringLiteral("A"), QStringLiteral("b")}),
            (Values{{QStringLiteral("B"), QStringLiteral("b")},
                    {QStringLiteral("A"), QStringLiteral("a")},
                    {QStringLiteral("B"), QStringLiteral("b")}}));
  EXPECT_EQ(Load(*server, {}), Values{});
}

TEST_P(ServerExchangeTest, EachSessionSeesOnlyItsOwnUsersValues) {
  const std::unique_ptr<IServerChannel> other = site->Open(8);
  Save(*server, 7, {{QStringLiteral("Shared"), QStringLiteral("seven")}, {QStringLiteral("Own"), QStringLiteral("7")}});
  Save(*other, 8, {{QStringLiteral("Shared"), QStringLiteral("eight")}});
  EXPECT_EQ(Load(*server, {QStringLiteral("Shared")}), (Values{{QStringLiteral("Shared"), QStringLiteral("seven")}}));
  // User 8 asks for "Own", which only user 7 has saved, and gets no element for it; "Shared"
  // exists for both users with separate values.
  EXPECT_EQ(Load(*other, {QStringLiteral("Shared"), QStringLiteral("Own")}),
            (Values{{QStringLiteral("Shared"), QStringLiteral("eight")}}));
}

TEST_P(ServerExchangeTest, ASaveThatFailsPartWayWritesNothing) {
  Save(*server, 7, {{QStringLiteral("Kept"), QStringLiteral("old")}});
  // One entry overwrites a stored key and the other adds a new one, so both an update and an
  // insert have to be undone.
  const QString good = QStringLiteral(
      "<SYSPARAM NAME=\"Kept\" SYSUSER_ID=\"7\"><PARAM_VALUE>new</PARAM_VALUE></SYSPARAM>"
      "<SYSPARAM NAME=\"Fresh\" SYSUSER_ID=\"7\"><PARAM_VALUE>x</PARAM_VALUE></SYSPARAM>");
  // The faults are a missing PARAM_VALUE, a doubled one, a missing NAME and a foreign element.
  // Each comes after the two good entries, so a server that writes while it reads would already
  // have stored those.
  const QString badTails[] = {
      QStringLiteral("<SYSPARAM NAME=\"Bad\" SYSUSER_ID=\"7\"/>"),
      QStringLiteral("<SYSPARAM NAME=\"Bad\" SYSUSER_ID=\"7\"><PARAM_VALUE/><PARAM_VALUE/></SYSPARAM>"),
      QStringLiteral("<SYSPARAM SYSUSER_ID=\"7\"><PARAM_VALUE>x</PARAM_VALUE></SYSPARAM>"),
      QStringLiteral("<OTHER/>"),
  };
  for (const QString& tail : badTails) {
    EXPECT_THROW(server->ExecXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\">") + good + tail +
                                 QStringLiteral("</REFERENCE>")),
                 EServerError)
        << tail.toStdString();
  }
  // Checked once after all four refusals: Kept still has its old value and Fresh was not added by
  // any of them.
  EXPECT_EQ(Load(*server, {QStringLiteral("Kept"), QStringLiteral("Fresh")}),
            (Values{{QStringLiteral("Kept"), QStringLiteral("old")}}));
}

// Enforced where the value is stored, whatever program saves: a value of a locked key is never
// changed, and the save that would change it is refused whole, naming the key and the reason.
TEST_P(ServerExchangeTest, ASaveThatChangesALockedKeyIsRefusedWholeNamingIt) {
  // Stored before the lock is set, since afterwards this same save would be refused as a new
  // value.
  Save(*server, 7, {{QStringLiteral("Exchange.Folder"), QStringLiteral("mine")}});
  site->Lock(QStringLiteral("Exchange.*"), QStringLiteral("Папки задаёт отдел"));
  // One key already has a row and the other has none, so the pattern must also stop a locked key
  // from being created.
  for (const char* key : {"Exchange.Folder", "Exchange.New"}) {
    try {
      Save(*server, 7,
           {{QStringLiteral("Other"), QStringLiteral("x")}, {QString::fromLatin1(key), QStringLiteral("new")}});
      ADD_FAILURE() << "a locked key was saved: " << key;
    } catch (const EServerError& e) {
      // The message has to quote the key as it was sent, together with the reason given to Lock,
      // since this is what the user gets to read.
      EXPECT_TRUE(e.Message().contains(
          QStringLiteral("'%1' задано администратором (Папки задаёт отдел)").arg(QString::fromLatin1(key))))
          << e.Message().toStdString();
    }
  }
  // "Other" was sent first in both refused saves and is still absent, so the refusal took the
  // unlocked key with it.
  EXPECT_EQ(Load(*server, {QStringLiteral("Other"), QStringLiteral("Exchange.Folder"), QStringLiteral("Exchange.New")}),
            (Values{{QStringLiteral("Exchange.Folder"), QStringLiteral("mine")}}));
  // Sent back as it is stored, it changes nothing and goes through with the rest.
  Save(*server, 7,
       {{QStringLiteral("Exchange.Folder"), QStringLiteral("mine")}, {QStringLiteral("Other"), QStringLiteral("x")}});
  EXPECT_EQ(Load(*server, {QStringLiteral("Other")}), (Values{{QStringLiteral("Other"), QStringLiteral("x")}}));
}

TEST_P(ServerExchangeTest, ASaveAddressedToAnotherUserIsRefusedWhole) {
  // Spellings that a loose number parser might take for 7 are refused along with plainly different
  // owners. 18446744073709551623 is 2^64 + 7, which becomes 7 if it wraps in 64 bits. The last
  // entry is null, so its SYSUSER_ID is left out altogether.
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
    // Joins two saves into one document. Everything after the second request's opening tag, its
    // own closing tag included, replaces the closing tag of the first, so "Theirs" follows a valid
    // "Mine" under one root.
    request.replace(QStringLiteral("</REFERENCE>"),
                    SaveRequest({{QStringLiteral("Theirs"), QStringLiteral("2")}}, owner)
                        .section(QStringLiteral("action=\"save\">"), 1));
    // Guards the splice: if the serializer wrote the root tag differently, section() would return
    // nothing, and the broken XML would be refused for the wrong reason.
    ASSERT_TRUE(request.contains(QStringLiteral("Theirs")));
    EXPECT_THROW(server->ExecXML(request), EServerError);
  }
  // Counts the rows of the whole site, so it also shows that the valid "Mine" before the foreign
  // entry was not kept.
  EXPECT_EQ(site->StoredProperties(), 0);
  const std::unique_ptr<IServerChannel> eight = site->Open(8);
  EXPECT_EQ(Load(*eight, {QStringLiteral("Theirs")}), Values{});
}

TEST_P(ServerExchangeTest, AccessModeIsTheSessionUsersOrZero) {
  TSysDM sysDM(7);
  ServerChannelScope scope(*server);
  // With no mode set for the user the answer is 0, the same as an explicit 0, so callers cannot
  // tell the two apart.
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 0);
  site->SetAccessMode(8, QStringLiteral("USERPROP"), 1);
  // The mode just set belongs to user 8 and must not show in the session of user 7.
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 0);
  // The reference name is matched ignoring letter case both when setting and when asking. The next
  // call, spelled "USERPROP", replaces this mode with 3.
  site->SetAccessMode(7, QStringLiteral("UserProp"), 2);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 2);
  site->SetAccessMode(7, QStringLiteral("USERPROP"), 3);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("userprop")), 3);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("OTHER")), 0);
}

TEST_P(ServerExchangeTest, ListsTheSessionUsersCertificatesAndAllSites) {
  // Keeps the identifier of the first certificate, because the expected rows below are worked out
  // from it and not from a fixed number.
  const std::int64_t first = site->AddUserCert(
      7, {QStringLiteral("01AB"), QStringLiteral("Иванов И. И."), QStringLiteral("УЦ"), QStringLiteral("2027-03-31")});
  site->AddUserCert(
      8, {QStringLiteral("FFFF"), QStringLiteral("Other"), QStringLiteral("CA"), QStringLiteral("2026-01-01")});
  site->AddUserCert(7, {QStringLiteral("02CD"), QStringLiteral("<&>"), QString(), QString()});
  // One user cannot have the same serial number twice. It is tried after the other certificates
  // are in, so the refused attempt has no effect on the identifiers compared below.
  EXPECT_THROW(site->AddUserCert(7, {QStringLiteral("01AB"), QString(), QString(), QString()}), EServerError);
  site->AddMessageSite({QStringLiteral("Отчёты 243н"), QStringLiteral("https://reports.example/243n?a=1&b=2")});
  // Identifiers are shared by all users: user 8's certificate took first + 1, so user 7's second
  // one is first + 2. "<&>" must come back unescaped, and fields stored as null come back as empty
  // strings.
  EXPECT_EQ(Records(*server, QStringLiteral("USERCERT"),
                    {QStringLiteral("ID"), QStringLiteral("SERIALNUMBER"), QStringLiteral("SUBJECT"),
                     QStringLiteral("ISSUER"), QStringLiteral("VALID_TO")}),
            (std::vector<QStringList>{
                {QString::number(first), QStringLiteral("01AB"), QStringLiteral("Иванов И. И."), QStringLiteral("УЦ"),
                 QStringLiteral("2027-03-31")},
                {QString::number(first + 2), QStringLiteral("02CD"), QStringLiteral("<&>"), QString(), QString()}}));
  // The reference name is in small letters here, so its letter case must not matter to a list
  // either. The "&" in the address checks escaping in the answer.
  EXPECT_EQ(Records(*server, QStringLiteral("msgsite"), {QStringLiteral("NAME"), QStringLiteral("URL")}),
            (std::vector<QStringList>{
                {QStringLiteral("Отчёты 243н"), QStringLiteral("https://reports.example/243n?a=1&b=2")}}));
}

TEST_P(ServerExchangeTest, MalformedOrUnknownRequestsRaise) {
  // The table goes from text that is not a document, through wrong roots, attributes and children,
  // to saves that contradict themselves. The saves address user 7, the session's own user, so they
  // are refused for their form and not for their owner. PARAM_VALUE is required even with
  // CHANGED="0", and LOADED_AS_VALUE may not stand beside a LOADED_VALUE.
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
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"a\" SYSUSER_ID=\"7\" CHANGED=\"yes\">"
      "<PARAM_VALUE>1</PARAM_VALUE></SYSPARAM></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"a\" SYSUSER_ID=\"7\" CHANGED=\"0\">"
      "<LOADED_VALUE>0</LOADED_VALUE></SYSPARAM></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"a\" SYSUSER_ID=\"7\" CHANGED=\"0\">"
      "<PARAM_VALUE>1</PARAM_VALUE><LOADED_VALUE>0</LOADED_VALUE><LOADED_VALUE>2</LOADED_VALUE></SYSPARAM></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"a\" SYSUSER_ID=\"7\">"
      "<PARAM_VALUE>1</PARAM_VALUE><OTHER/></SYSPARAM></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"a\" SYSUSER_ID=\"7\" CHANGED=\"0\" "
      "LOADED_AS_VALUE=\"yes\"><PARAM_VALUE>1</PARAM_VALUE></SYSPARAM></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"a\" SYSUSER_ID=\"7\" CHANGED=\"0\" "
      "LOADED_AS_VALUE=\"1\"><PARAM_VALUE>1</PARAM_VALUE><LOADED_VALUE>1</LOADED_VALUE></SYSPARAM></REFERENCE>",
      "<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"><SYSPARAM NAME=\"\xFF\"/></REFERENCE>",
  };
  for (const char* request : requests) {
    // Sent as bytes because the last request holds \xFF, which is not valid UTF-8; converting it
    // to a QString first would replace the byte and hide the fault.
    EXPECT_THROW(server->ExecXMLUtf8(QByteArray(request)), EServerError) << request;
  }
  // Half of a surrogate pair in a request held as text is refused as it would be in its bytes.
  EXPECT_THROW(server->ExecXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"><SYSPARAM NAME=\"") +
                               QChar(0xD800) + QStringLiteral("\"/></REFERENCE>")),
               EServerError);
  // Covers the malformed saves above: none of them left a row behind.
  EXPECT_EQ(site->StoredProperties(), 0);
}

// LOADED_AS_VALUE="1" is a LOADED_VALUE of the value's own text: an unchanged value sent back so
// keeps what another session stored meanwhile, and fills no key that has lost its row.
TEST_P(ServerExchangeTest, AValueSentBackAsItWasLoadedMergesAsItsLoadedValue) {
  Save(*server, 7, {{QStringLiteral("X"), QStringLiteral("x0")}, {QStringLiteral("Y"), QStringLiteral("y0")}});
  // Another session changes X after this one is taken to have loaded "x0", which makes the value
  // sent back below out of date.
  SaveMerged(*site->Open(7), 7, {{QStringLiteral("X"), "from b", QByteArray("x0"), true}});
  const auto item = [](const char* name, const char* value, const char* changed) {
    // The three values go in through one arg() call, so a percent sign inside a value cannot be
    // taken for another placeholder.
    return QStringLiteral(
               "<SYSPARAM NAME=\"%1\" SYSUSER_ID=\"7\" CHANGED=\"%3\" LOADED_AS_VALUE=\"1\">"
               "<PARAM_VALUE><![CDATA[%2]]></PARAM_VALUE></SYSPARAM>")
        .arg(QLatin1String(name), QString::fromUtf8(value), QLatin1String(changed));
  };
  // X was loaded as "x0" but the store has "from b", so the unchanged value is dropped. Y still
  // matches. Gone has a loaded value but no row, so it is not created. Changed carries CHANGED="1"
  // and is stored although it has no row.
  const QString answer = server->ExecXML(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\">") +
                                         item("x", "x0", "0") + item("Y", "y0", "0") + item("Gone", "g", "0") +
                                         item("Changed", "c1", "1") + QStringLiteral("</REFERENCE>"));
  // COUNT tells how many elements were handled, not how many rows were written: it is 4 although X
  // and Gone store nothing.
  EXPECT_TRUE(answer.contains(QStringLiteral("COUNT=\"4\""))) << answer.toStdString();
  EXPECT_EQ(
      Load(*server, {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Gone"), QStringLiteral("Changed")}),
      (Values{{QStringLiteral("X"), QStringLiteral("from b")},
              {QStringLiteral("Y"), QStringLiteral("y0")},
              {QStringLiteral("Changed"), QStringLiteral("c1")}}));
}

TEST_P(ServerExchangeTest, TwoWorkstationsSavingAtOnceKeepEachOthersRows) {
  constexpr int kSaves = 20;
  constexpr int kKeysPerSave = 10;
  // Neither thread saves until both sessions are open; otherwise one could finish its saves before
  // the other began, and nothing would overlap.
  std::latch start(2);
  std::string failures[2];
  const auto workstation = [&](int index, std::int64_t user) {
    // An exception that leaves a thread's function ends the whole program, so it is kept as text
    // instead. Each thread writes its own slot, and the slots are read after both joins, which is
    // why they need no lock.
    try {
      const std::unique_ptr<IServerChannel> session = site->Open(user);
      start.arrive_and_wait();
      for (int save = 0; save < kSaves; ++save) {
        Values entries;
        for (int key = 0; key < kKeysPerSave; ++key) {
          // Both users write the same names, so only the user keeps the rows apart. The value
          // holds the user and save * key, which lets one row be checked by arithmetic.
          entries.emplace_back(QStringLiteral("Save%1.Key%2").arg(save).arg(key),
                               QStringLiteral("%1:%2").arg(user).arg(save * key));
        }
        Save(*session, user, entries);
      }
    } catch (const std::exception& e) {
      failures[index] = e.what();
    }
  };
  std::thread seven(workstation, 0, 7);
  std::thread eight(workstation, 1, 8);
  seven.join();
  eight.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
  // 2 users * 20 saves * 10 keys = 400 rows; a lost save or rows shared between the users would
  // lower the count.
  EXPECT_EQ(site->StoredProperties(), 2 * kSaves * kKeysPerSave);
  const std::unique_ptr<IServerChannel> eightsSession = site->Open(8);
  // The last key of the last save: 19 * 9 = 171, with user 8 in front. The check below does the
  // same for user 7 with 3 * 4 = 12.
  EXPECT_EQ(Load(*eightsSession, {QStringLiteral("Save19.Key9")}),
            (Values{{QStringLiteral("Save19.Key9"), QStringLiteral("8:171")}}));
  EXPECT_EQ(Load(*server, {QStringLiteral("Save3.Key4")}),
            (Values{{QStringLiteral("Save3.Key4"), QStringLiteral("7:12")}}));
}

// Whatever program sends it: an administrator who set view-only means the properties do not change.
TEST_P(ServerExchangeTest, AViewOnlyUsersSaveIsRefusedWholeAndAnEditingOnesGoesThrough) {
  Save(*server, 7, {{QStringLiteral("Kept"), QStringLiteral("old")}});
  // Only 0 and 3 edit; a mode the dialog does not know saves nothing either.
  for (TRefAccessMode mode : {1, 2, 4, 5, 255}) {
    SCOPED_TRACE(mode);
    site->SetAccessMode(7, QStringLiteral("USERPROP"), mode);
    try {
      // Tries an overwrite and a new key together, so neither way of changing the properties stays
      // open.
      Save(*server, 7,
           {{QStringLiteral("Kept"), QStringLiteral("new")}, {QStringLiteral("Fresh"), QStringLiteral("x")}});
      ADD_FAILURE() << "saved";
    } catch (const EServerError& e) {
      // Modes 1 and 2 are reported as view-only. For 4, 5 and 255 the message gives the mode's
      // number and the modes that may save, so that an administrator can find the wrong setting.
      EXPECT_TRUE(e.Message().contains(mode <= 2 ? QStringLiteral("только просмотр")
                                                 : QStringLiteral("режим доступа к USERPROP %1, а сохранять можно "
                                                                  "только в режимах 0 и 3")
                                                       .arg(mode)))
          << e.Message().toStdString();
    }
  }
  // Read after all five refusals, and it also shows that a mode which forbids saving does not
  // forbid loading.
  EXPECT_EQ(Load(*server, {QStringLiteral("Kept"), QStringLiteral("Fresh")}),
            (Values{{QStringLiteral("Kept"), QStringLiteral("old")}}));
  for (TRefAccessMode mode : {0, 3}) {
    site->SetAccessMode(7, QStringLiteral("USERPROP"), mode);
    // The value names the mode, so the second pass cannot succeed on what the first one stored.
    Save(*server, 7, {{QStringLiteral("Kept"), QStringLiteral("mode %1").arg(mode)}});
    EXPECT_EQ(Load(*server, {QStringLiteral("Kept")}),
              (Values{{QStringLiteral("Kept"), QStringLiteral("mode %1").arg(mode)}}));
  }
}

TEST_P(ServerExchangeTest, ASaveBeyondWhatOneUserMayKeepIsRefusedWholeNamingKeyAndLimit) {
  // The name limit counts characters, not bytes: this name takes two bytes a letter in UTF-8 and
  // must still fit.
  const QString longestName(kMaxUserPropertyNameLength, QChar(u'я'));
  // The value limit counts bytes: 1048576 / 2 = 524288 letters of two bytes reach it exactly, so
  // the one "z" added below goes over.
  const QString largestValue(kMaxUserPropertyValueBytes / 2, QChar(u'я'));  // two bytes each in UTF-8
  // Both limits are inclusive. These two properties stay stored and count towards the number of
  // properties checked further down.
  Save(*server, 7, {{longestName, QStringLiteral("fits")}, {QStringLiteral("Largest"), largestValue}});
  struct Case {
    Values entries;
    QString says;
  };
  // A good entry leads each save, so storing entries up to the faulty one would show in the count
  // taken after the filling.
  const Case cases[] = {
      {{{QStringLiteral("Good"), QStringLiteral("1")}, {longestName + u'я', QStringLiteral("x")}},
       QStringLiteral("длиннее 255 символов")},
      {{{QStringLiteral("Good"), QStringLiteral("1")}, {QStringLiteral("Too.Large"), largestValue + u'z'}},
       QStringLiteral("'Too.Large' больше 1048576 байт")},
      {{{QStringLiteral("Good"), QStringLiteral("1")}, {QString(), QStringLiteral("x")}},
       QStringLiteral("Имя свойства пустое")},
  };
  for (const Case& c : cases) {
    try {
      Save(*server, 7, c.entries);
      ADD_FAILURE() << c.says.toStdString();
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
      // Keeps the message readable: it may name the key but must not quote a value of a mebibyte.
      EXPECT_LT(e.Message().size(), 1000);
    }
  }

  // Up to the number of properties, counting what is stored: keys already there may still change.
  Values filling;
  // Starts at 2 because two properties are stored already. With a limit of 10000 the loop adds
  // 9997, which makes 9999 and leaves one place free.
  for (int i = 2; i < kMaxUserPropertiesPerUser - 1; ++i)
    filling.emplace_back(QStringLiteral("Fill.%1").arg(i), QString());
  Save(*server, 7, filling);
  EXPECT_EQ(site->StoredProperties(), kMaxUserPropertiesPerUser - 1);
  try {
    // Fill.2 exists and takes no place, New.1 takes the last one, and new.1 is the same key in
    // other letters. New.2 is therefore the first to go over, and the message must name it.
    Save(*server, 7,
         {{QStringLiteral("Fill.2"), QStringLiteral("changed")},
          {QStringLiteral("New.1"), QString()},
          {QStringLiteral("new.1"), QString()},
          {QStringLiteral("New.2"), QString()}});
    ADD_FAILURE() << "went beyond the number of properties";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'New.2'"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("больше 10000 свойств"))) << e.Message().toStdString();
  }
  EXPECT_EQ(site->StoredProperties(), kMaxUserPropertiesPerUser - 1);
  // Fill.2 is still empty and New.1 is absent, although both would have been accepted without
  // New.2.
  EXPECT_EQ(Load(*server, {QStringLiteral("Fill.2"), QStringLiteral("New.1")}),
            (Values{{QStringLiteral("Fill.2"), QString()}}));
  // The same save without the key that was too many now fills the limit exactly.
  Save(*server, 7, {{QStringLiteral("Fill.2"), QStringLiteral("changed")}, {QStringLiteral("New.1"), QString()}});
  EXPECT_EQ(site->StoredProperties(), kMaxUserPropertiesPerUser);
}

// Each value within its own limit, but together more than one user may keep.
TEST_P(ServerExchangeTest, ASaveThatWouldTakeTheUserBeyondHisBytesIsRefusedWholeNamingTheLimit) {
  const QString mebibyte(kMaxUserPropertyValueBytes, u'x');
  // 67108864 / 1048576 = 64 values would fill the limit by themselves, and their names count too.
  // One fewer, 63, fits and leaves slightly less than a mebibyte free.
  const int fitting = static_cast<int>(kMaxUserPropertyBytesPerUser / kMaxUserPropertyValueBytes) - 1;
  Values filling;
  for (int i = 0; i < fitting; ++i) filling.emplace_back(QStringLiteral("Big.%1").arg(i), mebibyte);
  Save(*server, 7, filling);
  try {
    // The small entry would fit and the large one does not, so refusing the save whole has to keep
    // "Other" out as well.
    Save(*server, 7, {{QStringLiteral("Other"), QStringLiteral("small")}, {QStringLiteral("One.More"), mebibyte}});
    ADD_FAILURE() << "went beyond the bytes a user may keep";
  } catch (const EServerError& e) {
    // Only the start of the message is printed on failure, so an unexpectedly long one does not
    // flood the log.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("больше предела в 67108864 байт (64 МиБ)")))
        << e.Message().left(400).toStdString();
  }
  EXPECT_EQ(site->StoredProperties(), fitting);
  EXPECT_EQ(Load(*server, {QStringLiteral("Big.0")}).at(0).second.size(), kMaxUserPropertyValueBytes);
  // What a change frees counts: the same key smaller, and then one more fits.
  Save(*server, 7, {{QStringLiteral("Big.0"), QStringLiteral("small")}, {QStringLiteral("One.More"), mebibyte}});
  // Big.0 kept its row with a smaller value and One.More added one, so the count rises by one
  // while the bytes stay within the limit.
  EXPECT_EQ(site->StoredProperties(), fitting + 1);
  // The history counts with the properties: its oldest records went, so that what he holds and what
  // it keeps stay within his bytes, and no save was refused for it.
  qint64 held = QStringLiteral("Big.0small").size() + QStringLiteral("One.More").size() + kMaxUserPropertyValueBytes;
  // Starts at 1 because Big.0 is now small and was counted above. The names are ASCII, so their
  // length in characters equals their bytes.
  for (int i = 1; i < fitting; ++i) held += QStringLiteral("Big.%1").arg(i).size() + kMaxUserPropertyValueBytes;
  qint64 history = 0;
  // A record weighs its name and the values before and after the change; a side that is missing
  // counts as nothing.
  for (const HistoryRecord& record : AskHistory(*server))
    history += record.name.toUtf8().size() + record.before.value_or(QByteArray()).size() +
               record.after.value_or(QByteArray()).size();
  // The properties alone take 63 mebibytes and their names, so less than one is left for the
  // history, and a record holding a whole mebibyte value no longer fits.
  EXPECT_LE(held + history, kMaxUserPropertyBytesPerUser);
  // 63 large keys were stored, so a history with a record for each of them would not pass; some
  // must have been dropped.
  EXPECT_LT(AskHistory(*server).size(), static_cast<std::size_t>(fitting));
}

TEST_P(ServerExchangeTest, OfTwoSessionsOfOneUserTheLaterSaveWins) {
  const std::unique_ptr<IServerChannel> second = site->Open(7);
  Save(*server, 7,
       {{QStringLiteral("Both"), QStringLiteral("first")}, {QStringLiteral("OnlyFirst"), QStringLiteral("1")}});
  // These saves carry no CHANGED and no loaded value, so there is nothing to merge by: the later
  // value replaces the earlier one. OnlyFirst survives because this save does not mention it.
  Save(*second, 7, {{QStringLiteral("both"), QStringLiteral("second")}});
  EXPECT_EQ(
      Load(*server, {QStringLiteral("Both"), QStringLiteral("OnlyFirst")}),
      (Values{{QStringLiteral("Both"), QStringLiteral("second")}, {QStringLiteral("OnlyFirst"), QStringLiteral("1")}}));
}

// Two sessions of one user open with the same values; each saves every key as the dialog does.
TEST_P(ServerExchangeTest, TwoSessionsOfOneUserKeepEachOthersChangesAndTheLaterChangeOfAKeyWins) {
  Save(*server, 7,
       {{QStringLiteral("X"), QStringLiteral("x0")},
        {QStringLiteral("Y"), QStringLiteral("y0")},
        {QStringLiteral("Both"), QStringLiteral("0")},
        {QStringLiteral("Shown"), QStringLiteral("raw")}});
  // Both sessions open after the first save and before either change, so each has the same
  // starting values.
  const std::unique_ptr<IServerChannel> a = site->Open(7);
  const std::unique_ptr<IServerChannel> b = site->Open(7);
  // A missing loaded value stays missing and does not become an empty one. The difference matters:
  // it marks a key the session did not find on the server.
  const auto as = [](const char* name, const char* value, std::optional<QString> loaded, bool changed) {
    return UserProperty{QString::fromUtf8(name), QByteArray(value),
                        loaded ? std::optional<QByteArray>(loaded->toUtf8()) : std::nullopt, changed};
  };
  const std::optional<QString> none;
  // B saves first, changing X and Both. Nobody had stored New, so B's default for it creates the
  // row even though it is not marked as changed.
  SaveMerged(*b, 7,
             {as("x", "from b", QStringLiteral("x0"), true), as("Y", "y0", QStringLiteral("y0"), false),
              as("Both", "from b", QStringLiteral("0"), true), as("Shown", "raw", QStringLiteral("raw"), false),
              as("New", "b's default", none, false)});
  // A shows Shown otherwise than it was stored, and its default for New after B stored one.
  SaveMerged(*a, 7,
             {as("X", "x0", QStringLiteral("x0"), false), as("y", "from a", QStringLiteral("y0"), true),
              as("both", "from a", QStringLiteral("0"), true), as("Shown", "cooked", QStringLiteral("raw"), false),
              as("new", "a's default", none, false)});
  // A sent X unchanged and out of date, so B's value stays. Y and Both were changed by A, the
  // later session. Shown still held the "raw" that A had loaded, so A's different form replaces
  // it. New already had a row, so A's unchanged default was dropped.
  EXPECT_EQ(Load(*server, {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Both"), QStringLiteral("Shown"),
                           QStringLiteral("New")}),
            (Values{{QStringLiteral("X"), QStringLiteral("from b")},
                    {QStringLiteral("Y"), QStringLiteral("from a")},
                    {QStringLiteral("Both"), QStringLiteral("from a")},
                    {QStringLiteral("Shown"), QStringLiteral("cooked")},
                    {QStringLiteral("New"), QStringLiteral("b's default")}}));
  // Four keys from the start and New; "x", "y", "both" and "new" met the existing rows in spite of
  // their letter case.
  EXPECT_EQ(site->StoredProperties(), 5);
}

// A user alone: nothing loaded and nothing changed, and the first save still stores every key.
TEST_P(ServerExchangeTest, AFreshUsersFirstSaveStoresEveryKey) {
  std::vector<UserProperty> properties;
  Values expected;
  for (int i = 0; i < 33; ++i) {
    // No loaded value and CHANGED false together mean a default for a key the server does not
    // have, which is stored. With a loaded value the same key would count as one that has lost its
    // row, and would stay absent.
    properties.push_back(
        {QStringLiteral("Page.Key%1").arg(i), QStringLiteral("default %1").arg(i).toUtf8(), std::nullopt, false});
    expected.emplace_back(properties.back().name, QString::fromUtf8(properties.back().value));
  }
  SaveMerged(*server, 7, properties);
  QStringList names;
  for (const auto& entry : expected) names << entry.first;
  // A new session asks for the keys in the order they were saved, so each default and its place
  // are compared.
  EXPECT_EQ(Load(*site->Open(7), names), expected);
}

// A save names itself, and the server tells afterwards whether that save committed: what a host
// that crashed between the server's commit and its own asks at its next opening. A refused save
// leaves no record, another user's record is not the session's, and the oldest of a user's records
// go once he has more than the server keeps.
TEST_P(ServerExchangeTest, TellsWhetherASaveOfAGivenIdentifierCommitted) {
  const auto saveMarked = [](IServerChannel& channel, std::int64_t userId, const QString& id) {
    QString request = SaveRequest({{QStringLiteral("K"), id}}, QString::number(userId));
    // Adds the identifier by editing the text of the root tag; the key and the value sent here do
    // not contain the replaced words, so it goes in once.
    request.replace(QStringLiteral("action=\"save\""), QStringLiteral("action=\"save\" SAVE_ID=\"%1\"").arg(id));
    channel.ExecXML(request);
  };
  // Pads the number to 32 small hexadecimal digits: id(10) is 31 zeros and an "a". The identifiers
  // refused at the end differ from this form.
  const auto id = [](int n) { return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')); };
  saveMarked(*server, 7, id(1));
  EXPECT_TRUE(SaveCommittedOnServer(*server, id(1)));
  EXPECT_FALSE(SaveCommittedOnServer(*server, id(2)));
  const std::unique_ptr<IServerChannel> eight = site->Open(8);
  // User 8 asks about an identifier that did commit, but for user 7, and is told no.
  EXPECT_FALSE(SaveCommittedOnServer(*eight, id(1)));

  site->SetAccessMode(8, QStringLiteral("USERPROP"), 1);
  // Mode 1 forbids saving, so this save is refused, and its identifier must then be reported as
  // not committed.
  EXPECT_THROW(saveMarked(*eight, 8, id(3)), EServerError);
  EXPECT_FALSE(SaveCommittedOnServer(*eight, id(3)));

  // Starts at 10 to stay clear of the identifiers used above, and saves exactly as many times as
  // the server keeps records for one user.
  for (int n = 10; n < 10 + ServerProtocol::kKeptSaveRecords; ++n) saveMarked(*server, 7, id(n));
  // With id(1) the user has one record more than is kept, so the oldest goes. id(10) is now the
  // oldest one left, and 9 + kKeptSaveRecords is the last one saved.
  EXPECT_FALSE(SaveCommittedOnServer(*server, id(1)));
  EXPECT_TRUE(SaveCommittedOnServer(*server, id(10)));
  EXPECT_TRUE(SaveCommittedOnServer(*server, id(9 + ServerProtocol::kKeptSaveRecords)));

  // An identifier of the wrong form raises an error and is not answered with false, which a host
  // would read as a save that did not commit. Capital hexadecimal digits count as wrong too.
  for (const char* wrong : {"", "0123", "0123456789ABCDEF0123456789ABCDEF", "'; DROP TABLE SYSPARAM; --"})
    EXPECT_THROW(SaveCommittedOnServer(*server, QString::fromUtf8(wrong)), EServerError) << wrong;
}

// The kinds come from ServerKinds(), so a kind added there goes through all of these cases without
// a change here. Its name becomes part of the test name, and GoogleTest accepts only distinct
// names of ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothServers, ServerExchangeTest, testing::ValuesIn(ServerKinds()),
                         [](const testing::TestParamInfo<ServerKind>& info) { return std::string(info.param.name); });

}  // namespace
