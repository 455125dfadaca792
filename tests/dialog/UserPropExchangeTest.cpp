// The load request when the dialog opens and the save request on OK, as documents and as what
// each page receives.
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/server/ServerRequests.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "platform/xml/XmlDocument.h"

namespace {
struct Element {
  QString tag, name, userId, value;
  bool operator==(const Element&) const = default;
};

// The request's root attributes and its elements, read back as XML.
std::vector<Element> ReadRequest(const QString& text, const QString& action) {
  XmlDocument document;
  document.LoadXML(text);
  const XmlElement root = document.DocumentElement();
  EXPECT_EQ(root.TagName(), QStringLiteral("REFERENCE"));
  EXPECT_EQ(root.GetAttribute(QStringLiteral("ref_name")), QStringLiteral("SYSPARAM"));
  EXPECT_EQ(root.GetAttribute(QStringLiteral("action")), action);
  std::vector<Element> elements;
  for (const XmlNode& node : root.ChildNodes()) {
    const XmlElement e = node.AsElement();
    QString value;
    for (const XmlNode& child : e.ChildNodes()) {
      const XmlElement valueElement = child.AsElement();
      EXPECT_EQ(valueElement.TagName(), QStringLiteral("PARAM_VALUE"));
      value = valueElement.Text();
    }
    elements.push_back({e.TagName(), e.GetAttribute(QStringLiteral("NAME")), e.GetAttribute(QStringLiteral("SYSUSER_ID")), value});
  }
  return elements;
}

QString Answer(std::initializer_list<std::pair<const char*, const char*>> entries) {
  QString text = QStringLiteral("<RESULT>");
  for (auto [name, value] : entries)
    text += QStringLiteral("<SYSPARAM NAME=\"%1\"><![CDATA[%2]]></SYSPARAM>").arg(QString::fromUtf8(name), QString::fromUtf8(value));
  return text + QStringLiteral("</RESULT>");
}
}  // namespace

TEST(UserPropLoad, OneRequestWithEveryPagesKeysInOrderDuplicatesIncluded) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {QStringLiteral("a"), QStringLiteral("b")}), Page("P2"),
                       Page("P3", {QStringLiteral("a"), QStringLiteral("Кириллица.Ключ")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  const QStringList loads = env.channel.RequestsWith(QStringLiteral("load"));
  ASSERT_EQ(loads.size(), 1);
  std::vector<Element> expected;
  for (const char* key : {"a", "b", "a", "Кириллица.Ключ"}) expected.push_back({QStringLiteral("SYSPARAM"), QString::fromUtf8(key), {}, {}});
  EXPECT_EQ(ReadRequest(loads[0], QStringLiteral("load")), expected);
}

TEST(UserPropLoad, NoKeysNoRequestAndNoSetUserProps) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1"), Page("P2")};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("load")).isEmpty());
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("SetUserProps")), 0);
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("AfterShow")), 4);
}

TEST(UserPropLoad, EachPageSeesItsOwnAndEarlierPagesValuesAsTheServerSpelledThem) {
  DialogEnvironment env;
  env.channel.loadAnswer = Answer({{"A.Key", "1"}, {"b.key", "first"}, {"unasked", "x"}, {"B.KEY", "later"},
                                   {"c.key", "<&>]]"}});
  NextPageScripts() = {Page("P1", {QStringLiteral("a.key")}), Page("P2", {QStringLiteral("b.key")}), Page("P3"),
                       Page("P4", {QStringLiteral("c.key"), QStringLiteral("missing")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  const TStringValueList& first = dialog->Page(0)->received;
  EXPECT_EQ(first.Count(), 1);
  EXPECT_EQ(first.Names(0), QStringLiteral("A.Key"));  // the server's spelling
  EXPECT_EQ(first.Value(QStringLiteral("a.key")), QStringLiteral("1"));
  const TStringValueList& second = dialog->Page(1)->received;
  EXPECT_EQ(second.Count(), 2);
  EXPECT_EQ(second.Value(QStringLiteral("b.key")), QStringLiteral("later"));  // returned twice: the later one
  EXPECT_EQ(dialog->Page(2)->received, second);  // asks nothing, still sees the pages before it
  const TStringValueList& fourth = dialog->Page(3)->received;
  EXPECT_EQ(fourth.Count(), 3);
  EXPECT_EQ(fourth.Value(QStringLiteral("c.key")), QStringLiteral("<&>]]"));
  EXPECT_EQ(fourth.Value(QStringLiteral("missing")), QString());
  EXPECT_EQ(fourth.Value(QStringLiteral("unasked")), QString());
}

TEST(UserPropLoad, TheTenthPageHoldsTheValuesOfTheNineBefore) {
  DialogEnvironment env;
  QString answer = QStringLiteral("<RESULT>");
  for (int i = 0; i < 10; ++i) {
    NextPageScripts().push_back(Page("", {QStringLiteral("key%1").arg(i)}));
    NextPageScripts().back().name = QStringLiteral("P%1").arg(i);
    answer += QStringLiteral("<SYSPARAM NAME=\"key%1\">%1</SYSPARAM>").arg(i);
  }
  env.channel.loadAnswer = answer + QStringLiteral("</RESULT>");
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(dialog->Page(i)->received.Count(), i + 1);
}

TEST(UserPropLoad, EachPageIsAskedForItsNamesOncePerOpening) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {QStringLiteral("a")}), Page("P2"), Page("P3", {QStringLiteral("b")})};
  env.channel.loadAnswer = Answer({{"a", "1"}, {"b", "2"}});
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("GetUserPropNames")), 3);
  EXPECT_EQ(dialog->Page(1)->received.Value(QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_EQ(dialog->Page(1)->received.Count(), 1);
  EXPECT_EQ(dialog->Page(2)->received.Count(), 2);
}

TEST(UserPropLoad, BadAnswersRaiseAndStopTheOpening) {
  for (const char* answer : {"not xml at all", "<RESULT><SYSPARAM NAME=\"a\">1</SYSPARAM>text</RESULT>",
                             "<RESULT><!-- note --><SYSPARAM NAME=\"a\">1</SYSPARAM></RESULT>", "<RESULT><SYSPARAM NAME=\"a\">1</RESULT>"}) {
    DialogEnvironment env;
    env.channel.loadAnswer = QString::fromUtf8(answer);
    NextPageScripts() = {Page("P1", {QStringLiteral("a")})};
    auto dialog = CreateDialog<TTestDialog>();
    EXPECT_THROW(dialog->Show(), Exception) << answer;
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SetUserProps")), 0) << answer;
    EXPECT_FALSE(dialog->Showing());
  }
}

TEST(UserPropLoad, AnElementWithoutNameIsIgnored) {
  DialogEnvironment env;
  env.channel.loadAnswer = QStringLiteral("<RESULT><SYSPARAM>orphan</SYSPARAM><SYSPARAM NAME=\"a\">1</SYSPARAM></RESULT>");
  NextPageScripts() = {Page("P1", {QStringLiteral("a")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  EXPECT_EQ(dialog->Page(0)->received.Count(), 1);
  EXPECT_EQ(dialog->Page(0)->received.Value(QStringLiteral("a")), QStringLiteral("1"));
}

TEST(UserPropSave, OneRequestWithEveryPagesValuesAsCdataAndTheUser) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {}, {QStringLiteral("a=1"), QStringLiteral("b=")}), Page("P2"),
                       Page("P3", {}, {QStringLiteral("c=<x>&]]>\nz")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  QTest::keyClick(dialog->Widget(), Qt::Key_F9);
  const QStringList saves = env.channel.RequestsWith(QStringLiteral("save"));
  ASSERT_EQ(saves.size(), 1);
  EXPECT_TRUE(saves[0].contains(QStringLiteral("<![CDATA["))) << saves[0].toStdString();
  const QString user = QStringLiteral("42");
  const std::vector<Element> expected = {{QStringLiteral("SYSPARAM"), QStringLiteral("a"), user, QStringLiteral("1")},
                                         {QStringLiteral("SYSPARAM"), QStringLiteral("b"), user, QString()},
                                         {QStringLiteral("SYSPARAM"), QStringLiteral("c"), user, QStringLiteral("<x>&]]>\nz")}};
  EXPECT_EQ(ReadRequest(saves[0], QStringLiteral("save")), expected);
  EXPECT_EQ(env.session.SysDM().RefreshCount(), 1);
}

TEST(UserPropSave, NothingGivenNothingSentNothingRefreshed) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {QStringLiteral("a")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  QTest::keyClick(dialog->Widget(), Qt::Key_F9);
  EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("save")).isEmpty());
  EXPECT_EQ(env.session.SysDM().RefreshCount(), 0);
  EXPECT_FALSE(dialog->Showing());
}

TEST(UserPropSave, AValueTheServerCannotTakeFailsBeforeAnythingIsSent) {
  // Cyrillic letters are two bytes in UTF-8: the limit counts bytes, not characters.
  const QString halfAndOneMore = QString(kMaxUserPropertyValueBytes / 2, QChar(u'ж')) + u'x';
  const struct {
    const char* name;
    QString value;
    QString said;  // in the message, besides what XML's check says
  } cases[] = {
      {"a character XML cannot carry", QStringLiteral("\x01"), QString()},
      {"a byte above the server's limit", halfAndOneMore,
       QStringLiteral("%1 байт").arg(kMaxUserPropertyValueBytes + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogEnvironment env;
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("a=1"), QStringLiteral("bad=") + c.value})};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    QStringList errors;
    const TExceptionHandler previous =
        SetApplicationExceptionHandler([&](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    QTest::keyClick(dialog->Widget(), Qt::Key_F9);
    SetApplicationExceptionHandler(previous);
    EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("save")).isEmpty());
    EXPECT_TRUE(dialog->Showing());
    ASSERT_EQ(errors.size(), 1);
    if (!c.said.isEmpty()) {
      EXPECT_TRUE(errors[0].contains(u"'bad'") && errors[0].contains(c.said) &&
                  errors[0].contains(QString::number(kMaxUserPropertyValueBytes)))
          << errors[0].toStdString();
    }
  }
}

// An answer that is not a result, or counts other than what was sent, is a save that did not
// happen: OK raises, the dialog stays open and nothing is refreshed. One that does not count is taken.
TEST(UserPropSave, AnAnswerThatSaysNotSavedKeepsTheDialogOpen) {
  const std::pair<const char*, bool> answers[] = {
      {"<RESULT/>", true},
      {"<RESULT ref_name=\"SYSPARAM\" action=\"save\" COUNT=\"2\"/>", true},
      {"<RESULT COUNT=\"1\"/>", false},
      {"<RESULT COUNT=\"0\"/>", false},
      {"<RESULT COUNT=\"\"/>", false},
      {"<ERROR>disk full</ERROR>", false},
      {"not xml", false},
  };
  for (const auto& [answer, saved] : answers) {
    DialogEnvironment env;
    env.channel.saveAnswer = QString::fromUtf8(answer);
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("a=1"), QStringLiteral("b=2")})};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    QStringList errors;
    const TExceptionHandler previous =
        SetApplicationExceptionHandler([&errors](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    QTest::keyClick(dialog->Widget(), Qt::Key_F9);
    SetApplicationExceptionHandler(previous);
    EXPECT_EQ(errors.isEmpty(), saved) << answer << ": " << errors.join(u'|').toStdString();
    EXPECT_EQ(dialog->Showing(), !saved) << answer;
    EXPECT_EQ(env.session.SysDM().RefreshCount(), saved ? 1 : 0) << answer;
  }
}

// Through the real embedded server: what OK stores is what the next opening shows.
TEST(UserPropExchange, AwkwardValuesRoundTripThroughTheEmbeddedServer) {
  const QString big(64 * 1024, QChar(u'ж'));
  const QStringList values = {QStringLiteral("<a href=\"x\">&amp;</a>"), QStringLiteral("]]>"), QStringLiteral("one\ntwo\r\nthree"),
                              QStringLiteral("  padded  "), QStringLiteral("Кириллица"), big, QString()};
  QTemporaryDir folder;
  QStringList gives;
  QStringList keys;
  for (int i = 0; i < values.size(); ++i) {
    keys.append(QStringLiteral("Key.%1").arg(i));
    gives.append(keys.back() + u'=' + values[i]);
  }
  {
    DialogEnvironment env;
    EmbeddedServer server(folder.path(), 42);
    ServerChannelScope scope(server);
    NextPageScripts() = {Page("P1", keys, gives)};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    QTest::keyClick(dialog->Widget(), Qt::Key_F9);
    ASSERT_FALSE(dialog->Showing());
  }
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  NextPageScripts() = {Page("P1", keys)};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  const TStringValueList& received = dialog->Page(0)->received;
  ASSERT_EQ(received.Count(), values.size());
  for (int i = 0; i < values.size(); ++i) EXPECT_EQ(received.Value(keys[i]), values[i]) << i;
}
