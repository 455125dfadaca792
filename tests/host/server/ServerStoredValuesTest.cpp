// What the database holds reaches the dialog exactly, or the opening stops and says which value it
// is; a stored access mode that is not one grants nothing; messages quote outside input only in
// part. Run against every kind of server, with the values another program may have written behind
// its back.
#include <gtest/gtest.h>

#include "host/server/ServerProtocol.h"
#include "host/server/SysDM.h"
#include "platform/sysutils/Exception.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"

namespace {

class ServerStoredValues : public testing::TestWithParam<ServerKind> {
protected:
  std::unique_ptr<TestServerSite> site = GetParam().make();
  std::unique_ptr<IServerChannel> server = site->Open(7);
};

TEST_P(ServerStoredValues, AnUntouchedValueIsWrittenBackByteForByte) {
  const QByteArray stored[] = {
      QByteArray("\xEF\xBB\xBF"
                 "C:\\Exchange"),
      QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"),
      QByteArray("\xEF\xBB\xBF"),
      QByteArray("x\xEF\xBB\xBFy"),
      QByteArray("line\r\nline\r"),
      QByteArray("a\xEF\xBF\xBD"
                 "b"),  // a replacement character that was stored as such
      QByteArray("\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 ]]> \xF0\x9F\x98\x80"),
  };
  for (const QByteArray& bytes : stored) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    ASSERT_TRUE(site->StoreRawValue(7, QStringLiteral("Key"), bytes));
    const Values loaded = Load(*server, {QStringLiteral("Key")});
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second.toUtf8(), bytes);
    Save(*server, 7, loaded);
    EXPECT_EQ(site->StoredBytes(7, QStringLiteral("Key")), bytes);
  }
}

TEST_P(ServerStoredValues, AValueThatCannotBeShownUnchangedStopsTheLoadNamingKeyAndUser) {
  struct Case {
    QByteArray bytes;
    bool utf8;  // a database that keeps text only in UTF-8 holds it too
  };
  const Case stored[] = {
      {QByteArray("\xFF\xFE"
                  "abc"),
       false},                              // not UTF-8
      {QByteArray("abc\xE2\x82"), false},   // a sequence cut short
      {QByteArray("\xED\xA0\x80"), false},  // half of a surrogate pair, encoded
      {QByteArray("\xC0\xAF"), false},      // an overlong form
      {QByteArray("a\x01"
                  "b"),
       true},                              // a control character XML 1.0 cannot hold
      {QByteArray("\xEF\xBF\xBE"), true},  // U+FFFE
  };
  ASSERT_TRUE(site->StoreRawValue(7, QStringLiteral("Good"), QByteArray("fine")));
  for (const auto& [bytes, utf8] : stored) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    // Where the database refuses to hold the bytes, no server can be handed them.
    const bool held = site->StoreRawValue(7, QStringLiteral("Exchange.Folder"), bytes);
    EXPECT_EQ(held, utf8 || !site->TypesEveryColumn());
    if (!held) continue;
    try {
      Load(*server, {QStringLiteral("Good"), QStringLiteral("exchange.folder")});
      ADD_FAILURE() << "loaded";
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("'Exchange.Folder'"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("пользователя 7"))) << e.what();
    }
    EXPECT_EQ(site->StoredBytes(7, QStringLiteral("Exchange.Folder")), bytes);
  }
}

TEST_P(ServerStoredValues, AStoredAccessModeThatIsNoWholeNumberGrantsNothing) {
  TSysDM sysDM(7);
  ServerChannelScope scope(*server);
  struct Case {
    const char* stored;
    bool integer;  // a column of integers holds it too
  };
  const Case refused[] = {{"'abc'", false}, {"2.5", false},   {"-1", true},    {"256", true},
                          {"''", false},    {"X'03'", false}, {"'3x'", false}, {"1e10", false}};
  for (const auto& [stored, integer] : refused) {
    SCOPED_TRACE(stored);
    // A database that types its columns refuses what is no integer, or turns it into one (2.5 into 3):
    // what it holds is then a whole number, which the cases below judge.
    if (!integer && site->TypesEveryColumn()) continue;
    ASSERT_TRUE(site->StoreRawAccessMode(7, QStringLiteral("USERPROP"), stored));
    try {
      const int mode = sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP"));
      ADD_FAILURE() << "granted mode " << mode;
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("'USERPROP'"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("не целое число"))) << e.what();
    }
  }
  // Whole numbers are modes, also where they mean neither editing nor viewing, and also when
  // another program wrote them as text that the column turned into a number.
  for (auto [stored, mode] : {std::pair{"7", 7}, std::pair{"255", 255}, std::pair{"'3'", 3}, std::pair{"0", 0}}) {
    ASSERT_TRUE(site->StoreRawAccessMode(7, QStringLiteral("USERPROP"), stored));
    EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), mode) << stored;
  }
}

TEST_P(ServerStoredValues, ARefusedRequestQuotesALongValueOnlyInPart) {
  const QString huge(100000, u'Z');
  const QString requests[] = {
      QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"%1\"/>").arg(huge),
      QStringLiteral("<REFERENCE ref_name=\"%1\" action=\"list\"/>").arg(huge),
      QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"><%1/></REFERENCE>").arg(huge),
      QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"k\" SYSUSER_ID=\"%1\">"
                     "<PARAM_VALUE>v</PARAM_VALUE></SYSPARAM></REFERENCE>")
          .arg(huge),
      QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"%1\" SYSUSER_ID=\"7\"/>"
                     "</REFERENCE>")
          .arg(huge),
  };
  for (const QString& request : requests) {
    try {
      server->ExecXML(request);
      ADD_FAILURE() << "accepted";
    } catch (const EServerError& e) {
      EXPECT_LT(e.Message().size(), 1000) << e.Message().left(300).toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("(всего символов: 100000)")))
          << e.Message().left(300).toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothServers, ServerStoredValues, testing::ValuesIn(ServerKinds()),
                         [](const testing::TestParamInfo<ServerKind>& info) { return std::string(info.param.name); });

}  // namespace
