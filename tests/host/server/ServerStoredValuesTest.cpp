// What the file holds reaches the dialog exactly, or the opening stops and says which value it is;
// a stored access mode that is not one grants nothing; messages quote outside input only in part.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ServerTestSupport.h"
#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/SysDM.h"
#include "platform/sysutils/Exception.h"

namespace {

class ServerStoredValues : public testing::Test {
protected:
  QTemporaryDir folder;
  EmbeddedServer server{folder.path(), 7};
};

TEST_F(ServerStoredValues, AnUntouchedValueIsWrittenBackByteForByte) {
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
    StoreRawValue(server.DatabasePath(), 7, QStringLiteral("Key"), bytes);
    const Values loaded = Load(server, {QStringLiteral("Key")});
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second.toUtf8(), bytes);
    Save(server, loaded);
    EXPECT_EQ(StoredBytes(server.DatabasePath(), 7, QStringLiteral("Key")), bytes);
  }
}

TEST_F(ServerStoredValues, AValueThatCannotBeShownUnchangedStopsTheLoadNamingKeyAndUser) {
  const QByteArray stored[] = {
      QByteArray("\xFF\xFE"
                 "abc"),           // not UTF-8
      QByteArray("abc\xE2\x82"),   // a sequence cut short
      QByteArray("\xED\xA0\x80"),  // half of a surrogate pair, encoded
      QByteArray("\xC0\xAF"),      // an overlong form
      QByteArray("a\x01"
                 "b"),             // a control character XML 1.0 cannot hold
      QByteArray("\xEF\xBF\xBE"),  // U+FFFE
  };
  StoreRawValue(server.DatabasePath(), 7, QStringLiteral("Good"), QByteArray("fine"));
  for (const QByteArray& bytes : stored) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    StoreRawValue(server.DatabasePath(), 7, QStringLiteral("Exchange.Folder"), bytes);
    try {
      Load(server, {QStringLiteral("Good"), QStringLiteral("exchange.folder")});
      ADD_FAILURE() << "loaded";
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("'Exchange.Folder'"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("пользователя 7"))) << e.what();
    }
    EXPECT_EQ(StoredBytes(server.DatabasePath(), 7, QStringLiteral("Exchange.Folder")), bytes);
  }
}

TEST_F(ServerStoredValues, AStoredAccessModeThatIsNoWholeNumberGrantsNothing) {
  TSysDM sysDM(7);
  ServerChannelScope scope(server);
  const char* refused[] = {"'abc'", "2.5", "-1", "256", "''", "X'03'", "'3x'", "1e10"};
  for (const char* stored : refused) {
    SCOPED_TRACE(stored);
    const QByteArray sql = QByteArray("INSERT OR REPLACE INTO REFACCESS VALUES (7, 'USERPROP', ") + stored + ")";
    Execute(server.DatabasePath(), sql.constData());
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
    const QByteArray sql = QByteArray("INSERT OR REPLACE INTO REFACCESS VALUES (7, 'USERPROP', ") + stored + ")";
    Execute(server.DatabasePath(), sql.constData());
    EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), mode) << stored;
  }
}

TEST_F(ServerStoredValues, ARefusedRequestQuotesALongValueOnlyInPart) {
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
      server.ExecXML(request);
      ADD_FAILURE() << "accepted";
    } catch (const EServerError& e) {
      EXPECT_LT(e.Message().size(), 1000) << e.Message().left(300).toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("(всего символов: 100000)")))
          << e.Message().left(300).toStdString();
    }
  }
}

}  // namespace
