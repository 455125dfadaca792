/*
 * Checks that text written into XML comes back unchanged, and that two ways of writing it agree.
 * One table of awkward values feeds both the round trip through PutTextCDATA and ParseResult and
 * the comparison of XmlTextBuilder with the DOM, so a value added there is tried on both.
 * Characters that XML cannot carry must raise the same message from either writer. The last tests
 * cover the reading helpers and the nesting of channel scopes, which must leave no channel
 * installed behind them.
 */
#include "host/server/ServerProtocol.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingChannel.h"
#include "host/server/ServerChannel.h"
#include "platform/sysutils/Exception.h"
#include "platform/xml/XmlTextBuilder.h"

#include <functional>
#include <vector>

namespace {

// The builder tests open with this same element and attribute, so changing one means changing the
// other.
XmlDocument NewDocument() {
  XmlDocument doc;
  doc.LoadXML(QStringLiteral("<SYSPARAM NAME=\"k\"/>"));
  return doc;
}

// Each value strains a different rule: "]]>" would end a CDATA section early, a parser turns a
// bare carriage return into a line feed, blanks may be dropped, and U+FEFF can pass for a byte
// order mark. The long value puts its "]]>" after a million characters.
std::vector<QString> AwkwardValues() {
  return {
      QString(),
      QStringLiteral("<b>&amp;</b> & \"'"),
      QStringLiteral("]]>"),
      QStringLiteral("a]]>b]]>c"),
      QStringLiteral("]]]]>>"),
      QStringLiteral("]]"),
      QStringLiteral(">"),
      QStringLiteral("Папка обмена: C:\\Обмен\\"),
      QStringLiteral("line 1\r\nline 2\rline 3\n"),
      QStringLiteral("\r"),
      QStringLiteral("  "),
      QString::fromUtf8("\xF0\x9F\x98\x80"),
      QString(1 << 20, u'я') + QStringLiteral("]]>"),
      QChar(0xFEFF) + QStringLiteral("]]>"),
  };
}

TEST(PutTextCDATA, EveryValueReadsBackExactly) {
  for (const QString& value : AwkwardValues()) {
    SCOPED_TRACE(value.left(40).toStdString());
    XmlDocument doc = NewDocument();
    PutTextCDATA(doc.DocumentElement(), QStringLiteral("PARAM_VALUE"), value);
    // Going through the text and a new parse is what puts escaping and line-end handling to the
    // test; reading the same document would not.
    const XmlDocument back = ParseResult(doc.XML());
    const std::vector<XmlNode> children = back.DocumentElement().ChildNodes();
    ASSERT_EQ(children.size(), 1u);
    const XmlElement holder = children[0].AsElement();
    EXPECT_EQ(holder.TagName(), QStringLiteral("PARAM_VALUE"));
    EXPECT_EQ(holder.Text(), value);
  }
}

TEST(PutTextCDATA, MarkupTravelsAsCDATA) {
  XmlDocument doc = NewDocument();
  PutTextCDATA(doc.DocumentElement(), QStringLiteral("PARAM_VALUE"), QStringLiteral("<x>&"));
  // Reading back cannot tell CDATA from escaped text, so the written form itself is compared.
  EXPECT_EQ(doc.XML(), QStringLiteral("<SYSPARAM NAME=\"k\"><PARAM_VALUE><![CDATA[<x>&]]></PARAM_VALUE></SYSPARAM>"));
}

TEST(PutTextCDATA, CharactersXmlCannotCarryRaiseBeforeTheElementIsTouched) {
  const QString values[] = {
      QStringLiteral("a") + QChar(0x01),
      QString(QChar(0)),
      QString(QChar(0xFFFE)),
      QString(QChar(0xFFFF)),
      QStringLiteral("x") + QChar(0xD83D),           // high half alone
      QString(QChar(0xDE00)) + QStringLiteral("y"),  // low half alone
  };
  for (const QString& value : values) {
    XmlDocument doc = NewDocument();
    // Caught by hand because the message must name both the element and the character.
    try {
      PutTextCDATA(doc.DocumentElement(), QStringLiteral("PARAM_VALUE"), value);
      ADD_FAILURE() << "accepted " << value.toStdString();
    } catch (const EDOMError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("PARAM_VALUE"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("U+"))) << e.what();
    }
    // The refusal must leave no empty PARAM_VALUE behind in the document.
    EXPECT_EQ(doc.XML(), QStringLiteral("<SYSPARAM NAME=\"k\"/>"));
  }
}

// The text written as it is built is the DOM's text of the same document, byte for byte, and its
// size is known before it is written.
TEST(XmlTextBuilder, WritesWhatTheDomWrites) {
  for (const QString& value : AwkwardValues()) {
    SCOPED_TRACE(value.left(40).toStdString());
    XmlDocument doc = NewDocument();
    // The value goes into an attribute as well as into text, since the two are escaped by
    // different rules.
    doc.DocumentElement().SetAttribute(QStringLiteral("V"), value);
    PutTextCDATA(doc.DocumentElement(), QStringLiteral("PARAM_VALUE"), value);
    doc.DocumentElement().AppendElement(QStringLiteral("EMPTY"));
    const QByteArray expected = doc.XML().toUtf8();
    // The same value given as UTF-16 or as UTF-8 must produce the same bytes.
    for (const bool utf8 : {false, true}) {
      XmlTextBuilder builder;
      builder.Open(QStringLiteral("SYSPARAM"));
      builder.Attribute(QStringLiteral("NAME"), QStringLiteral("k"));
      builder.Attribute(QStringLiteral("V"), value);
      builder.Open(QStringLiteral("PARAM_VALUE"));
      if (utf8)
        builder.CDATATextUtf8(value.toUtf8());
      else
        builder.CDATAText(value);
      builder.Close();
      builder.Open(QStringLiteral("EMPTY"));
      // SYSPARAM and EMPTY are still open here, yet the expected text has them closed, so Take has
      // to finish them. The builder is then used again from the start.
      const QByteArray text = builder.Take();
      EXPECT_EQ(text, expected);
      builder.Open(QStringLiteral("PARAM_VALUE"));
      builder.CDATAText(value);
      // The two tags take 13 + 14 = 27 bytes, and the rest is content. For "<x>&" written as one
      // CDATA section that would be 9 + 4 + 3 = 16.
      const qsizetype content = builder.Take().size() - QByteArray("<PARAM_VALUE></PARAM_VALUE>").size();
      EXPECT_EQ(XmlTextBuilder::CDATATextSize(value), content);
      EXPECT_EQ(XmlTextBuilder::CDATATextSizeUtf8(value.toUtf8()), content);
    }
  }
}

TEST(XmlTextBuilder, RefusesWhatTheDomRefusesInItsWords) {
  const QString bad = QStringLiteral("a") + QChar(0x01);
  // Turns a step into its error text so that the two writers can be compared; a step that raises
  // nothing gives "(accepted)".
  const auto message = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const EDOMError& e) {
      return e.Message();
    }
    return QStringLiteral("(accepted)");
  };
  XmlTextBuilder builder;
  builder.Open(QStringLiteral("SYSPARAM"));
  XmlDocument doc = NewDocument();
  // One builder and one document serve all the pairs, so a refused step must leave both usable for
  // the next.
  EXPECT_EQ(message([&] { builder.Attribute(QStringLiteral("NAME"), bad); }),
            message([&] { doc.DocumentElement().SetAttribute(QStringLiteral("NAME"), bad); }));
  // Names are checked as well as values: one may not start with a digit, nor, below, contain a
  // space.
  EXPECT_EQ(message([&] { builder.Attribute(QStringLiteral("1NAME"), QStringLiteral("v")); }),
            message([&] { doc.DocumentElement().SetAttribute(QStringLiteral("1NAME"), QStringLiteral("v")); }));
  EXPECT_EQ(message([&] { builder.Open(QStringLiteral("A B")); }),
            message([&] { doc.DocumentElement().AppendElement(QStringLiteral("A B")); }));
  builder.Open(QStringLiteral("PARAM_VALUE"));
  for (const QString& value : {bad, QStringLiteral("x") + QChar(0xD83D)}) {
    EXPECT_EQ(message([&] { builder.CDATAText(value); }),
              message([&] { PutTextCDATA(doc.DocumentElement(), QStringLiteral("PARAM_VALUE"), value); }));
  }
  builder.CDATAText(QStringLiteral("ok"));
  // Once content is written the start tag is finished and takes no more attributes. The DOM has no
  // such order, so there is no message to compare with.
  EXPECT_NE(message([&] { builder.Attribute(QStringLiteral("LATE"), QStringLiteral("v")); }),
            QStringLiteral("(accepted)"));
}

TEST(ServerXmlHelpers, GetStrAttrGivesEmptyWhenAbsent) {
  const XmlDocument doc = ParseResult(QStringLiteral("<R NAME=\"Ключ\"/>"));
  EXPECT_EQ(GetStrAttr(doc.DocumentElement(), QStringLiteral("NAME")), QStringLiteral("Ключ"));
  // An absent attribute and an empty one read the same through this helper.
  EXPECT_EQ(GetStrAttr(doc.DocumentElement(), QStringLiteral("OTHER")), QString());
}

TEST(ServerXmlHelpers, ParseResultRefusesWhatIsNotXml) {
  for (const QString& text : {QString(), QStringLiteral("Internal server error"), QStringLiteral("<R><S></R>")}) {
    EXPECT_THROW(ParseResult(text), EDOMError) << text.toStdString();
  }
}

TEST(ServerChannel, ExecXmlUsesTheConnectedChannelAndScopesNest) {
  // With no scope open the call must raise. This also needs earlier tests to have left no channel
  // installed.
  EXPECT_THROW(ExecXML(QStringLiteral("<R/>")), EServerError);
  RecordingChannel outer;
  outer.SetDefaultAnswer(QStringLiteral("<OUTER/>"));
  {
    ServerChannelScope outerScope(outer);
    // Declared outside the inner block so that its requests can still be read after its scope has
    // ended.
    RecordingChannel inner;
    {
      ServerChannelScope innerScope(inner);
      EXPECT_EQ(ExecXML(QStringLiteral("<A/>")), QStringLiteral("<RESULT/>"));
    }
    // The end of the inner scope must bring the outer channel back, not leave none.
    EXPECT_EQ(ExecXML(QStringLiteral("<B/>")), QStringLiteral("<OUTER/>"));
    EXPECT_EQ(inner.Requests(), QStringList{QStringLiteral("<A/>")});
  }
  EXPECT_EQ(outer.Requests(), QStringList{QStringLiteral("<B/>")});
  EXPECT_EQ(TInstalled<IServerChannel>::Current(), nullptr);
}

}  // namespace
