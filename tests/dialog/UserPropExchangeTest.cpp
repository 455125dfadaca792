// The load request when the dialog opens and the save request on OK, as documents and as what
// each page receives.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <ostream>

#include "DialogFixture.h"
#include "host/server/ServerRequests.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "platform/xml/XmlDocument.h"

namespace {
// One element of a load or save request, flattened so that whole requests compare with ==. The
// defaults let an expected load element leave out the last two fields. An absent loaded means that
// the request says nothing of a loaded value, which differs from a loaded value that was empty.
struct Element {
  QString tag, name, userId, value;
  QString changed = {};                // the CHANGED attribute of a save's element
  std::optional<QString> loaded = {};  // its LOADED_VALUE, or its value under LOADED_AS_VALUE="1"
  bool operator==(const Element&) const = default;
  // GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. The
  // tag and userId are compared but not printed, so elements that look alike in a failure message
  // may differ there.
  friend void PrintTo(const Element& e, std::ostream* out) {
    *out << (e.name + u' ' + e.value + QStringLiteral(" changed=") + e.changed + QStringLiteral(" loaded=") +
             e.loaded.value_or(QStringLiteral("(none)")))
                .toStdString();
  }
};

// The request's root attributes and its elements, read back as XML.
std::vector<Element> ReadRequest(const QString& text, const QString& action) {
  // The checks below are EXPECT, not ASSERT, because ASSERT returns without a value and so
  // compiles only in a void function.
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
    std::optional<QString> loaded;
    for (const XmlNode& child : e.ChildNodes()) {
      const XmlElement valueElement = child.AsElement();
      // Taken out before the tag check below, which accepts PARAM_VALUE alone for the remaining
      // children.
      if (valueElement.TagName() == QStringLiteral("LOADED_VALUE")) {
        loaded = valueElement.Text();
        continue;
      }
      EXPECT_EQ(valueElement.TagName(), QStringLiteral("PARAM_VALUE"));
      value = valueElement.Text();
    }
    // The short form: with LOADED_AS_VALUE="1" and a PARAM_VALUE of k, loaded becomes k as if it
    // had been sent separately. The two forms exclude each other, hence the check before the
    // assignment.
    if (e.GetAttribute(QStringLiteral("LOADED_AS_VALUE")) == u"1") {
      EXPECT_FALSE(loaded) << "LOADED_VALUE beside LOADED_AS_VALUE";
      loaded = value;
    }
    elements.push_back({e.TagName(), e.GetAttribute(QStringLiteral("NAME")),
                        e.GetAttribute(QStringLiteral("SYSUSER_ID")), value, e.GetAttribute(QStringLiteral("CHANGED")),
                        loaded});
  }
  return elements;
}

// Builds a load answer in the order given, repeated names included. Names go into the attribute
// unescaped, and a value must not contain "]]>", which would end its CDATA section; "<&>]]" is
// still fine. Both arguments are filled in by one arg call, so a "%1" inside a name is not
// replaced by the value.
QString Answer(std::initializer_list<std::pair<const char*, const char*>> entries) {
  QString text = QStringLiteral("<RESULT>");
  for (auto [name, value] : entries)
    text += QStringLiteral("<SYSPARAM NAME=\"%1\"><![CDATA[%2]]></SYSPARAM>")
                .arg(QString::fromUtf8(name), QString::fromUtf8(value));
  return text + QStringLiteral("</RESULT>");
}
}  // namespace

// P1 and P3 both ask for "a", so it is expected twice: a, b, a, Кириллица.Ключ. P2 asks for
// nothing and leaves no trace in the request.
TEST(UserPropLoad, OneRequestWithEveryPagesKeysInOrderDuplicatesIncluded) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {QStringLiteral("a"), QStringLiteral("b")}), Page("P2"),
                       Page("P3", {QStringLiteral("a"), QStringLiteral("Кириллица.Ключ")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  const QStringList loads = env.channel.RequestsWith(QStringLiteral("load"));
  // Has to be an ASSERT, as loads[0] is read below.
  ASSERT_EQ(loads.size(), 1);
  std::vector<Element> expected;
  // The empty third field is the user: a load element carries no SYSUSER_ID, unlike the elements
  // of a save.
  for (const char* key : {"a", "b", "a", "Кириллица.Ключ"})
    expected.push_back({QStringLiteral("SYSPARAM"), QString::fromUtf8(key), {}, {}});
  EXPECT_EQ(ReadRequest(loads[0], QStringLiteral("load")), expected);
}

// An opening without keys skips the exchange but still completes, which the AfterShow entries in
// the log prove.
TEST(UserPropLoad, NoKeysNoRequestAndNoSetUserProps) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1"), Page("P2")};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("load")).isEmpty());
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("SetUserProps")), 0);
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("AfterShow")), 4);
}

// The received values build up from page to page: P1 holds A.Key, P2 adds b.key, P3 adds nothing
// and P4 adds c.key. Matching ignores case, while the stored name is the one in the answer.
TEST(UserPropLoad, EachPageSeesItsOwnAndEarlierPagesValuesAsTheServerSpelledThem) {
  DialogEnvironment env;
  env.channel.loadAnswer =
      Answer({{"A.Key", "1"}, {"b.key", "first"}, {"unasked", "x"}, {"B.KEY", "later"}, {"c.key", "<&>]]"}});
  NextPageScripts() = {Page("P1", {QStringLiteral("a.key")}), Page("P2", {QStringLiteral("b.key")}), Page("P3"),
                       Page("P4", {QStringLiteral("c.key"), QStringLiteral("missing")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  const TStringValueList& first = dialog->Page(0)->received;
  EXPECT_EQ(first.Count(), 1);
  EXPECT_EQ(first.Names(0), QStringLiteral("A.Key"));  // the server's spelling
  EXPECT_EQ(first.Value(QStringLiteral("a.key")), QStringLiteral("1"));
  const TStringValueList& second = dialog->Page(1)->received;
  // Two, though the answer has three elements for these keys: "b.key" and "B.KEY" are one name,
  // and the second value replaces the first.
  EXPECT_EQ(second.Count(), 2);
  EXPECT_EQ(second.Value(QStringLiteral("b.key")), QStringLiteral("later"));  // returned twice: the later one
  EXPECT_EQ(dialog->Page(2)->received, second);  // asks nothing, still sees the pages before it
  const TStringValueList& fourth = dialog->Page(3)->received;
  // A.Key, b.key and c.key. The count matters because an absent name also reads as empty: it shows
  // that "missing" got no empty entry and that "unasked" was left out.
  EXPECT_EQ(fourth.Count(), 3);
  EXPECT_EQ(fourth.Value(QStringLiteral("c.key")), QStringLiteral("<&>]]"));
  EXPECT_EQ(fourth.Value(QStringLiteral("missing")), QString());
  EXPECT_EQ(fourth.Value(QStringLiteral("unasked")), QString());
}

// Page i asks only for its own key yet must hold i + 1 values, from one on P0 to ten on P9. Ten
// pages also show that the build-up does not stop after a few.
TEST(UserPropLoad, TheTenthPageHoldsTheValuesOfTheNineBefore) {
  DialogEnvironment env;
  QString answer = QStringLiteral("<RESULT>");
  for (int i = 0; i < 10; ++i) {
    NextPageScripts().push_back(Page("", {QStringLiteral("key%1").arg(i)}));
    // Set afterwards because the name is made at run time, while Page is given a literal.
    NextPageScripts().back().name = QStringLiteral("P%1").arg(i);
    // One arg call fills both places marked %1: for i = 3 the element is named key3 and holds 3.
    answer += QStringLiteral("<SYSPARAM NAME=\"key%1\">%1</SYSPARAM>").arg(i);
  }
  env.channel.loadAnswer = answer + QStringLiteral("</RESULT>");
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(dialog->Page(i)->received.Count(), i + 1);
}

// The names serve twice, for the request and for handing out the answer, so a second round of
// questions would be easy to introduce; three pages must give exactly three calls.
TEST(UserPropLoad, EachPageIsAskedForItsNamesOncePerOpening) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {QStringLiteral("a")}), Page("P2"), Page("P3", {QStringLiteral("b")})};
  env.channel.loadAnswer = Answer({{"a", "1"}, {"b", "2"}});
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("GetUserPropNames")), 3);
  EXPECT_EQ(dialog->Page(1)->received.Value(QStringLiteral("a")), QStringLiteral("1"));
  // P2 asks for nothing and sees only "a"; the "b" that P3 asks for comes later and must not show
  // up here.
  EXPECT_EQ(dialog->Page(1)->received.Count(), 1);
  EXPECT_EQ(dialog->Page(2)->received.Count(), 2);
}

// The first and last answers are not well-formed XML. The two between are, but hold text or a
// comment beside the elements, and the reader accepts nothing but elements there. Show is called
// directly, so the exception reaches the test without passing through the application's handler.
TEST(UserPropLoad, BadAnswersRaiseAndStopTheOpening) {
  for (const char* answer :
       {"not xml at all", "<RESULT><SYSPARAM NAME=\"a\">1</SYSPARAM>text</RESULT>",
        "<RESULT><!-- note --><SYSPARAM NAME=\"a\">1</SYSPARAM></RESULT>", "<RESULT><SYSPARAM NAME=\"a\">1</RESULT>"}) {
    // Made anew in each round, so that the call log and the page scripts of one answer do not leak
    // into the next.
    DialogEnvironment env;
    env.channel.loadAnswer = QString::fromUtf8(answer);
    NextPageScripts() = {Page("P1", {QStringLiteral("a")})};
    auto dialog = CreateDialog<TTestDialog>();
    EXPECT_THROW(dialog->Show(), Exception) << answer;
    // Some of these answers begin with a usable value for "a"; a page must not receive it when the
    // rest cannot be read.
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SetUserProps")), 0) << answer;
    EXPECT_FALSE(dialog->Showing());
  }
}

TEST(UserPropLoad, AnElementWithoutNameIsIgnored) {
  DialogEnvironment env;
  env.channel.loadAnswer =
      QStringLiteral("<RESULT><SYSPARAM>orphan</SYSPARAM><SYSPARAM NAME=\"a\">1</SYSPARAM></RESULT>");
  NextPageScripts() = {Page("P1", {QStringLiteral("a")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  // One entry, not two: the orphan is dropped rather than stored under an empty name.
  EXPECT_EQ(dialog->Page(0)->received.Count(), 1);
  EXPECT_EQ(dialog->Page(0)->received.Value(QStringLiteral("a")), QStringLiteral("1"));
}

// Covers a plain value, an empty one and one with markup. The value of c contains "]]>", which
// cannot stand inside a single CDATA section, so the writer has to split it and the reader has to
// get it back whole. "b=" is a value that happens to be empty and is sent like the others.
TEST(UserPropSave, OneRequestWithEveryPagesValuesAsCdataAndTheUser) {
  DialogEnvironment env;
  NextPageScripts() = {Page("P1", {}, {QStringLiteral("a=1"), QStringLiteral("b=")}), Page("P2"),
                       Page("P3", {}, {QStringLiteral("c=<x>&]]>\nz")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  // F9 is the dialog's OK key.
  QTest::keyClick(dialog->Widget(), Qt::Key_F9);
  const QStringList saves = env.channel.RequestsWith(QStringLiteral("save"));
  ASSERT_EQ(saves.size(), 1);
  // Checked on the raw text, since ReadRequest returns the same value whether it came escaped or
  // as CDATA.
  EXPECT_TRUE(saves[0].contains(QStringLiteral("<![CDATA["))) << saves[0].toStdString();
  const QString user = QStringLiteral("42");
  const QString unchanged = QStringLiteral("0");  // the pages give what they showed, and nothing was loaded
  const std::vector<Element> expected = {
      {QStringLiteral("SYSPARAM"), QStringLiteral("a"), user, QStringLiteral("1"), unchanged},
      {QStringLiteral("SYSPARAM"), QStringLiteral("b"), user, QString(), unchanged},
      {QStringLiteral("SYSPARAM"), QStringLiteral("c"), user, QStringLiteral("<x>&]]>\nz"), unchanged}};
  EXPECT_EQ(ReadRequest(saves[0], QStringLiteral("save")), expected);
  EXPECT_EQ(env.session.SysDM().RefreshCount(), 1);
}

// Four cases in one save: kept goes back as loaded, edited was changed by the user, new was asked
// for but not answered, and shown is displayed differently from what was loaded. CHANGED follows
// the user's edits, not the difference between the values: shown goes from raw to cooked and still
// has 0.
TEST(UserPropSave, EachKeyCarriesWhatTheOpeningLoadedAndWhetherTheUserChangedIt) {
  DialogEnvironment env;
  // Spelled unlike the pages' keys on purpose. The request must use the page's "kept" and still
  // find the value loaded as "Kept".
  env.channel.loadAnswer = Answer({{"Kept", "k"}, {"edited", "e"}, {"Shown", "raw"}});
  PageScript first = Page("P1", {QStringLiteral("kept"), QStringLiteral("edited"), QStringLiteral("new")});
  // Makes the page give back all three of its keys with their present values, including new, which
  // is empty.
  first.shows = true;
  // A page that shows a loaded value otherwise (a default for what it cannot use) did not change it.
  NextPageScripts() = {first, Page("P2", {QStringLiteral("shown")}, {QStringLiteral("shown=cooked")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  // Edit stands for the user's typing and is what turns CHANGED to 1.
  dialog->Page(0)->Edit(QStringLiteral("edited=mine"));
  QTest::keyClick(dialog->Widget(), Qt::Key_F9);
  const QStringList saves = env.channel.RequestsWith(QStringLiteral("save"));
  ASSERT_EQ(saves.size(), 1);
  const QString user = QStringLiteral("42");
  const QString tag = QStringLiteral("SYSPARAM");
  const std::vector<Element> expected = {
      {tag, QStringLiteral("kept"), user, QStringLiteral("k"), QStringLiteral("0"), QStringLiteral("k")},
      {tag, QStringLiteral("edited"), user, QStringLiteral("mine"), QStringLiteral("1"), QStringLiteral("e")},
      {tag, QStringLiteral("new"), user, QString(), QStringLiteral("0"), std::nullopt},
      {tag, QStringLiteral("shown"), user, QStringLiteral("cooked"), QStringLiteral("0"), QStringLiteral("raw")}};
  EXPECT_EQ(ReadRequest(saves[0], QStringLiteral("save")), expected);
  // A value sent back as it was loaded travels once; one that differs carries what was loaded.
  EXPECT_TRUE(
      saves[0].contains(QStringLiteral("<SYSPARAM NAME=\"kept\" SYSUSER_ID=\"42\" CHANGED=\"0\" "
                                       "LOADED_AS_VALUE=\"1\"><PARAM_VALUE><![CDATA[k]]></PARAM_VALUE>"
                                       "</SYSPARAM>")))
      << saves[0].toStdString();
  // Only kept qualifies: edited and shown differ from what was loaded, and new has no loaded value
  // at all.
  EXPECT_EQ(saves[0].count(QStringLiteral("LOADED_AS_VALUE")), 1);
}

// Runs the save once with success and once with a failing channel. The cursor has to be seen from
// inside the save, so the channel records it at that moment; by the time keyClick returns it must
// be gone on both paths.
TEST(UserPropSave, TheWaitCursorShowsWhileTheServerSavesAndGoesWithItsAnswerOrError) {
  for (const char* failOn : {"", "save"}) {
    DialogEnvironment env;
    env.channel.failOn = QString::fromLatin1(failOn);
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("a=1")})};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    // Swallows the error of the failing round, which reaches the application's handler because OK
    // is pressed through a key event.
    const TExceptionHandler previous = SetApplicationExceptionHandler([](const std::exception&) {});
    QTest::keyClick(dialog->Widget(), Qt::Key_F9);
    SetApplicationExceptionHandler(previous);
    EXPECT_TRUE(env.channel.waitCursorAtSave) << failOn;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << failOn;
    // True for "save" and false for the empty string, whose first character is the terminating
    // zero: the dialog stays open only after the failure.
    EXPECT_EQ(dialog->Showing(), *failOn != 0);
  }
}

// The page asks for "a" but gives no values on OK. That differs from giving "a=", an empty value
// that would be sent. The dialog still closes.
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

// The second case has half the limit in two-byte letters and a one-byte x: one byte too many,
// though only about half as many characters. A check on the string's length would let it through.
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
    // A good value comes before the bad one, so the test also shows that the save is refused as a
    // whole and "a" is not sent alone.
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
    // Must stop the test here, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1);
    // For the character XML refuses, one error is enough. For the size limit, the message has to
    // name the key, the actual size in bytes and the limit.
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
  // The flag tells whether the answer counts as saved when two values were sent. COUNT may be left
  // out, but once present it must equal 2: an empty COUNT is not treated as a missing one.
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
    // Two values, so that COUNT="1" stands for a save that was only partly done.
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("a=1"), QStringLiteral("b=2")})};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    QStringList errors;
    const TExceptionHandler previous =
        SetApplicationExceptionHandler([&errors](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    QTest::keyClick(dialog->Widget(), Qt::Key_F9);
    SetApplicationExceptionHandler(previous);
    // Errors and success exclude each other: a saved answer reports nothing, and a refused one
    // reports at least one error.
    EXPECT_EQ(errors.isEmpty(), saved) << answer << ": " << errors.join(u'|').toStdString();
    EXPECT_EQ(dialog->Showing(), !saved) << answer;
    EXPECT_EQ(env.session.SysDM().RefreshCount(), saved ? 1 : 0) << answer;
  }
}

// Through the real embedded server: what OK stores is what the next opening shows.
TEST(UserPropExchange, AwkwardValuesRoundTripThroughTheEmbeddedServer) {
  // 65,536 letters of two bytes each, so 128 KiB in UTF-8.
  const QString big(64 * 1024, QChar(u'ж'));
  // These values are hard on XML: markup, the end mark of CDATA, and a \r\n, which a parser turns
  // into \n unless the \r is written as a character reference. Outer spaces and an empty value
  // must survive too.
  const QStringList values = {QStringLiteral("<a href=\"x\">&amp;</a>"),
                              QStringLiteral("]]>"),
                              QStringLiteral("one\ntwo\r\nthree"),
                              QStringLiteral("  padded  "),
                              QStringLiteral("Кириллица"),
                              big,
                              QString()};
  QTemporaryDir folder;
  QStringList gives;
  QStringList keys;
  for (int i = 0; i < values.size(); ++i) {
    keys.append(QStringLiteral("Key.%1").arg(i));
    // The first value contains an "=" of its own, so such an entry has to be split at its first
    // "=".
    gives.append(keys.back() + u'=' + values[i]);
  }
  {
    // The inner block ends the first dialog, its server object and its environment before the
    // second opening, so what that one shows can come only from the data folder.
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
  // All seven keys must come back, so the empty value has to be stored as an entry rather than
  // dropped.
  ASSERT_EQ(received.Count(), values.size());
  for (int i = 0; i < values.size(); ++i) EXPECT_EQ(received.Value(keys[i]), values[i]) << i;
}

namespace {
// A workstation of user 42 with its own server object on the shared data folder and its dialog open,
// one page showing the keys as loaded.
struct Workstation {
  // The channel is switched to this workstation's server only while the constructor runs. That
  // lets several workstations be open at once, each taking the channel in turn.
  Workstation(const QString& folder, const QStringList& keys) : server(folder, 42) {
    ServerChannelScope scope(server);
    PageScript page = Page("P1", keys);
    page.shows = true;
    NextPageScripts() = {page};
    dialog = CreateDialog<TTestDialog>();
    dialog->Show();
  }
  // Switches the channel to this server again before pressing OK, since another workstation may
  // have used it since the opening. Edits are "key=value" entries; keys not listed are given back
  // as loaded.
  void Ok(const QStringList& edits) {
    ServerChannelScope scope(server);
    for (const QString& edit : edits) dialog->Page(0)->Edit(edit);
    QTest::keyClick(dialog->Widget(), Qt::Key_F9);
    EXPECT_FALSE(dialog->Showing());
  }
  // Reads what the opening loaded, so after Ok it still returns the old value; a new Workstation
  // is needed to see what was stored.
  QString Shown(const QString& key) const { return dialog->Page(0)->received.Value(key); }

  // Declared before the dialog, because members are destroyed in reverse order and the dialog must
  // go before the server it was opened on.
  EmbeddedServer server;
  TOwned<TTestDialog> dialog;
};
}  // namespace

TEST(UserPropMerge, TwoWorkstationsOfOneUserKeepEachOthersChangesAndTheLaterChangeOfAKeyWins) {
  QTemporaryDir folder;
  DialogEnvironment env;
  const QStringList keys = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Both"),
                            QStringLiteral("Untouched")};
  // A temporary that stores the starting values and is destroyed at the end of this statement,
  // before the others open.
  Workstation(folder.path(), keys)
      .Ok({QStringLiteral("X=x0"), QStringLiteral("Y=y0"), QStringLiteral("Both=0"), QStringLiteral("Untouched=u")});

  // Both must open before either saves. Each then holds X=x0, Y=y0, Both=0 and Untouched=u, and a
  // knows nothing of what b is about to store.
  Workstation a(folder.path(), keys);
  Workstation b(folder.path(), keys);
  b.Ok({QStringLiteral("X=from b"), QStringLiteral("Both=from b")});
  // This save still carries X=x0, marked unchanged, and must leave b's "from b" alone. Both was
  // changed by the two of them, so the value saved last wins.
  a.Ok({QStringLiteral("Y=from a"), QStringLiteral("Both=from a")});

  const Workstation later(folder.path(), keys);
  EXPECT_EQ(later.Shown(QStringLiteral("X")), QStringLiteral("from b"));
  EXPECT_EQ(later.Shown(QStringLiteral("Y")), QStringLiteral("from a"));
  EXPECT_EQ(later.Shown(QStringLiteral("Both")), QStringLiteral("from a"));
  EXPECT_EQ(later.Shown(QStringLiteral("Untouched")), QStringLiteral("u"));
}

// A user alone: the first OK stores every key of every page, whatever another session may do later.
TEST(UserPropMerge, AFreshUsersFirstOkStoresEveryPropertyOfEveryPage) {
  QTemporaryDir folder;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  // The real dialog with its own pages, not the scripted test one, so a page added later is
  // covered without touching this test.
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  std::map<QString, QString> given;
  for (int i = 0; i < dialog->PageCount(); ++i) {
    TStringValueList values;
    // Asked before OK, while nothing has been edited, to learn what the pages will give. Names are
    // case-folded, as the list compares them without case; a key given by two pages keeps the
    // later value.
    dialog->Pages(i)->GetUserProps(values);
    for (int j = 0; j < values.Count(); ++j) given[values.Names(j).toCaseFolded()] = values.ValueFromIndex(j);
  }
  // Guards against an empty pass: with no pages or no values, the comparison at the end would hold
  // between two empty maps.
  ASSERT_GT(given.size(), 20u);
  QTest::keyClick(dialog->Widget(), Qt::Key_F9);
  ASSERT_FALSE(dialog->Showing());

  std::map<QString, QString> stored;
  sqlite3* db = nullptr;
  // Opened read-only, so a database that OK failed to create is an error here instead of a new
  // empty file.
  ASSERT_EQ(sqlite3_open_v2(server.DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = 42", -1, &rows, nullptr),
            SQLITE_OK);
  while (sqlite3_step(rows) == SQLITE_ROW) {
    // The text SQLite returns is valid only until the next step, so it is copied into a QString at
    // once.
    stored[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))).toCaseFolded()] =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
  }
  // Has to come before the close, which SQLite refuses while a statement is still open.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  // Compares in both directions: a property that was not stored fails, and so does a stored one
  // that no page gave.
  EXPECT_EQ(stored, given);
}
