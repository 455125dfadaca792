/*
 * Checks how a page with two text edits and two certificate lookups exchanges four string
 * properties with its surroundings. A test hands a value list to Open, acts on the controls
 * through their Qt widgets, and compares both what the controls hold and what is saved. The lookup
 * tests put a server channel in scope and a chooser that picks by index, so a click runs from the
 * button through the request to the chosen serial number. The remaining tests cover the input
 * limit, the masking of the password, and the layout.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

#include "host/server/embedded/EmbeddedServer.h"
#include "tests/support/RecordingChannel.h"
#include "host/ui/ReferenceEdit.h"
#include "pages/OuterDocProp_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

const QString kLogin = QStringLiteral("OuterDoc.Login");
const QString kPassword = QStringLiteral("OuterDoc.Password");
const QString kUserCertId = QStringLiteral("OuterDoc.UserCertId");
const QString kSignCertId = QStringLiteral("OuterDoc.SignCertId");
// The order matters: the helpers below pair keys with values by position, and the test of the
// requested names expects this same order.
const QStringList kKeys{kLogin, kPassword, kUserCertId, kSignCertId};

struct OuterDocPage : PageOnForm<Tfr_OuterDocProp> {
  TEdit& Login() const { return Get<TEdit>("edtLogin"); }
  TEdit& Password() const { return Get<TEdit>("edtPassword"); }
  TReferenceEdit& UserCert() const { return Get<TReferenceEdit>("edtUserCert"); }
  TReferenceEdit& SignCert() const { return Get<TReferenceEdit>("edtSignCert"); }

  // What the four controls hold, in the keys' order.
  QStringList Shown() const {
    return {Login().Text(), Password().Text(), UserCert().Value().toString(), SignCert().Value().toString()};
  }
};

// Flattens a value list into key order, so it can be compared directly with Shown or with the list
// a case started from.
QStringList ValuesOf(const TStringValueList& values) {
  QStringList result;
  for (const QString& key : kKeys) result << values.Value(key);
  return result;
}

// The loop runs over the keys, so a caller must pass at least four values; an empty string still
// sets its key, which differs from leaving the key out.
TStringValueList ListOf(const QStringList& values) {
  TStringValueList list;
  for (int i = 0; i < kKeys.size(); ++i) list.SetValue(kKeys[i], values[i]);
  return list;
}

}  // namespace

TEST(OuterDocPropPage, AppendsItsFourKeysInOrderEachTimeItIsAsked) {
  OuterDocPage p;
  // The list starts with another page's name to show that the page adds to it and does not clear
  // it.
  TStrings names{QStringLiteral("Documents.ShowDeletedDocuments")};
  p.page->GetUserPropNames(names);
  TStrings expected{QStringLiteral("Documents.ShowDeletedDocuments"), kLogin, kPassword, kUserCertId, kSignCertId};
  EXPECT_EQ(names, expected);
  // A second call repeats the four names without looking for duplicates, so the list grows from
  // five entries to nine.
  p.page->GetUserPropNames(names);
  for (const QString& key : kKeys) expected.Add(key);
  EXPECT_EQ(names, expected);
}

TEST(OuterDocPropPage, ShowsTheStoredValuesAndSavesThemBackUntouched) {
  // At 300 characters this exceeds the 255 that typing allows, so it shows that loading and saving
  // do not cut a stored value.
  const QString longValue = QString(300, QChar(u'Ж'));
  // The cases aim at what a conversion might damage: outer and inner spaces, markup characters, a
  // CDATA ending, Cyrillic text and empty strings.
  const QStringList cases[] = {
      {"ivanov", "Секрет-42", "01AB", "02CD"},
      {"  spaced  ", " p a s s ", " 01AB ", "02CD "},
      {"a<b&c", "]]><![CDATA[\"'=;", "<x/>", "&amp;"},
      {longValue, longValue + QStringLiteral("!"), longValue, longValue},
      {"", "", "", ""},
      {"only login", "", "", ""},
  };
  for (const QStringList& stored : cases) {
    OuterDocPage p;
    TStringValueList loaded = ListOf(stored);
    // Another page's key travels in the same list, so the page has to pick its own values by name.
    loaded.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("0"));
    p.Open(loaded);
    EXPECT_EQ(p.Shown(), stored) << stored.join(u'|').toStdString();
    EXPECT_EQ(ValuesOf(p.SavedExactly(kKeys)), stored) << "OK without changes, " << stored.join(u'|').toStdString();
  }
}

TEST(OuterDocPropPage, AbsentKeysEmptyTheControlsAndAreSavedEmpty) {
  OuterDocPage p;
  EXPECT_EQ(p.Shown(), QStringList(4, QString())) << "the form's state until the properties arrive";
  // The controls are filled first, because otherwise the empty result below would also appear if
  // Open simply skipped absent keys.
  p.Open(ListOf({"login", "password", "01AB", "02CD"}));

  TStringValueList others;  // another page's key, none of ours
  others.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("1"));
  p.Open(others);
  EXPECT_EQ(p.Shown(), QStringList(4, QString()));
  EXPECT_EQ(ValuesOf(p.SavedExactly(kKeys)), QStringList(4, QString()));

  // The server may spell a key in another letter case; it is still this page's key.
  TStringValueList respelt;
  respelt.SetValue(QStringLiteral("OUTERDOC.LOGIN"), QStringLiteral("petrov"));
  respelt.SetValue(QStringLiteral("outerdoc.usercertid"), QStringLiteral("0F"));
  p.Open(respelt);
  // The two respelt keys are found, and the two missing ones read as empty.
  EXPECT_EQ(p.Shown(), (QStringList{"petrov", "", "0F", ""}));
}

TEST(OuterDocPropPage, WhatTheUserTypesIsWhatOkSaves) {
  OuterDocPage p;
  p.Open(ListOf({"old login", "old password", "01AB", "02CD"}));
  // Input goes through the inner line edits, as a user's would, and not through the controls' own
  // properties. The last entry types nothing, which covers emptying a field.
  const std::pair<QLineEdit*, const char*> typing[] = {
      {p.Login().LineEditWidget(), "Новый логин"},
      {p.Password().LineEditWidget(), "Пароль с пробелом "},
      {p.UserCert().LineEditWidget(), "0A0B"},
      {p.SignCert().LineEditWidget(), ""},
  };
  for (auto [edit, keys] : typing) Retype(edit, QString::fromUtf8(keys));
  const QStringList expected{"Новый логин", "Пароль с пробелом ", "0A0B", ""};
  EXPECT_EQ(p.Shown(), expected);
  EXPECT_EQ(ValuesOf(p.SavedExactly(kKeys)), expected);
}

TEST(OuterDocPropPage, TypedAndPastedInputStopsAt255CharactersButAStoredLongerValueIsKept) {
  for (const char* name : {"edtLogin", "edtPassword"}) {
    SCOPED_TRACE(name);
    OuterDocPage p;
    QLineEdit* edit = p.Get<TEdit>(name).LineEditWidget();
    edit->setFocus();
    // Of 256 typed characters the last one is refused.
    Type(edit, QString(256, QChar(u'я')));
    EXPECT_EQ(p.Get<TEdit>(name).Text(), QString(255, QChar(u'я')));

    // Clearing makes room, so the paste below is measured from an empty edit: 300 characters are
    // cut to the first 255, not rejected as a whole.
    edit->clear();
    QGuiApplication::clipboard()->setText(QString(300, QChar(u'z')));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(p.Get<TEdit>(name).Text(), QString(255, QChar(u'z'))) << "pasted";

    const QString stored = QString(300, QChar(u'q'));
    TStringValueList loaded;
    // Comparing with a QLatin1String compares the characters; two plain char pointers would be
    // compared by address.
    loaded.SetValue(name == QLatin1String("edtLogin") ? kLogin : kPassword, stored);
    p.Open(loaded);
    // End puts the cursor behind the last character, so X would append and the later Backspace
    // removes exactly one: 300 becomes 299, still above the limit.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(p.Get<TEdit>(name).Text(), stored) << "a value over the limit does not grow";
    EXPECT_EQ(p.SavedExactly(kKeys).Value(name == QLatin1String("edtLogin") ? kLogin : kPassword), stored);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(p.Get<TEdit>(name).Text(), QString(299, QChar(u'q'))) << "but the user may shorten it";
  }
}

TEST(OuterDocPropPage, ThePasswordIsShownOnlyAsOneStarPerCharacter) {
  OuterDocPage p;
  for (const char* password : {"", "1", "Секрет", "with space and * star"}) {
    const QString text = QString::fromUtf8(password);
    TStringValueList loaded;
    // The login gets the same text as the password, so it serves as the unmasked counterpart in
    // the checks below.
    loaded.SetValue(kLogin, text);
    loaded.SetValue(kPassword, text);
    p.Open(loaded);
    // The length is taken after decoding from UTF-8: "Секрет" gives six stars, although it takes
    // twelve bytes.
    EXPECT_EQ(p.Password().LineEditWidget()->displayText(), QString(text.size(), QChar(u'*'))) << password;
    EXPECT_EQ(p.Login().LineEditWidget()->displayText(), text) << "the login is shown as it is";
  }

  // What is painted depends on the length alone: two passwords of one length look the same, while
  // the login edit, painted from its text, tells them apart.
  const auto paint = [&p](const char* password) {
    // Both pictures come from the same page and widgets, so between two calls only the loaded text
    // differs.
    TStringValueList loaded;
    loaded.SetValue(kLogin, QString::fromUtf8(password));
    loaded.SetValue(kPassword, QString::fromUtf8(password));
    p.Open(loaded);
    return std::pair{p.Password().Widget()->grab().toImage(), p.Login().Widget()->grab().toImage()};
  };
  const auto [passwordA, loginA] = paint("Secret1");
  // Both samples have seven characters. This call also leaves "xxxxxxx" in both edits, and the
  // clipboard and saving checks below rely on that.
  const auto [passwordB, loginB] = paint("xxxxxxx");
  EXPECT_EQ(passwordA, passwordB);
  EXPECT_NE(loginA, loginB);

  // Nothing hands the typed secret on: no copy to the clipboard, no tooltip.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // The password comes first and the login second, so the login's text on the clipboard shows that
  // the copy key works here at all.
  for (QLineEdit* edit : {p.Password().LineEditWidget(), p.Login().LineEditWidget()}) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("xxxxxxx")) << "the login's copy works";
  // In the loop the login's copy would have covered up a copied password, so the password is tried
  // again alone against a known clipboard text.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  p.Password().LineEditWidget()->selectAll();
  QTest::keyClick(p.Password().LineEditWidget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_TRUE(p.Password().Widget()->toolTip().isEmpty());
  // Input methods are told not to learn or predict it.
  EXPECT_TRUE(p.Password().LineEditWidget()->inputMethodHints().testFlags(Qt::ImhHiddenText | Qt::ImhSensitiveData));
  EXPECT_EQ(p.SavedExactly(kKeys).Value(kPassword), QStringLiteral("xxxxxxx")) << "saved as typed, not as shown";
  // Cutting removes the selection like Delete and still copies nothing.
  QTest::keyClick(p.Password().LineEditWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST(OuterDocPropPage, EachLookupChoosesACertificateOfTheUserAndSetsItsSerialNumber) {
  // Declared before the server, so it is destroyed after it, and the directory still exists while
  // the server shuts down.
  QTemporaryDir folder;
  EmbeddedServer server(folder.path(), 5);
  ServerChannelScope scope(server);
  server.AddUserCert(
      5, {QStringLiteral("01AB"), QStringLiteral("Иванов"), QStringLiteral("УЦ"), QStringLiteral("2027-03-31")});
  server.AddUserCert(5, {QStringLiteral("02CD"), QStringLiteral("Иванов (подпись)"), QStringLiteral("УЦ"),
                         QStringLiteral("2028-01-01")});
  // This certificate is registered under 6, not 5. The picks below expect the two entries
  // registered under 5.
  server.AddUserCert(
      6, {QStringLiteral("FFFF"), QStringLiteral("Петров"), QStringLiteral("УЦ"), QStringLiteral("2028-01-01")});
  ChooserForTest chooser;
  OuterDocPage p;
  // One certificate field starts empty and the other with "old", so the lookup is seen both
  // filling a field and replacing a value.
  p.Open(ListOf({"ivanov", "pw", "", "old"}));

  // The number is an index into the offered records: 0 gives "01AB" and 1 gives "02CD", the order
  // in which they were added.
  chooser.choose = 0;
  QTest::mouseClick(p.UserCert().LookupButtonWidget(), Qt::LeftButton);
  chooser.choose = 1;
  QTest::mouseClick(p.SignCert().LookupButtonWidget(), Qt::LeftButton);
  EXPECT_EQ(chooser.askedFor, (std::vector<QString>{"USERCERT", "USERCERT"}));
  EXPECT_EQ(ValuesOf(p.SavedExactly(kKeys)), (QStringList{"ivanov", "pw", "01AB", "02CD"}));

  // Choosing nothing leaves the value as it was.
  chooser.choose.reset();
  QTest::mouseClick(p.UserCert().LookupButtonWidget(), Qt::LeftButton);
  EXPECT_EQ(p.SavedExactly(kKeys).Value(kUserCertId), QStringLiteral("01AB"));
}

TEST(OuterDocPropPage, TheLookupAsksTheServerForTheCertificateReference) {
  RecordingChannel channel;
  ServerChannelScope scope(channel);
  // The record's ID and its serial number differ, so the value in the edit tells which of the two
  // was taken.
  channel.SetDefaultAnswer(QStringLiteral("<RESULT><USERCERT ID=\"3\" SERIALNUMBER=\"7E\" SUBJECT=\"s\"/></RESULT>"));
  ChooserForTest chooser;
  chooser.choose = 0;
  OuterDocPage p;
  for (TReferenceEdit* edit : {&p.UserCert(), &p.SignCert()}) {
    // Both edits share one channel, so the earlier request is dropped and the count below belongs
    // to this click.
    channel.ClearRequests();
    QTest::mouseClick(edit->LookupButtonWidget(), Qt::LeftButton);
    // An assertion, not an expectation, because the next line reads the first request and must not
    // run on an empty list.
    ASSERT_EQ(channel.Requests().size(), 1) << edit->Name().toStdString();
    EXPECT_TRUE(channel.Requests()[0].contains(QStringLiteral("ref_name=\"USERCERT\"")))
        << channel.Requests()[0].toStdString();
    EXPECT_EQ(edit->Value().toString(), QStringLiteral("7E")) << "the serial number, not the record's ID";
  }
  // Open was never called here, so the login and the password are still empty.
  EXPECT_EQ(ValuesOf(p.SavedExactly(kKeys)), (QStringList{"", "", "7E", "7E"}));
}

TEST(OuterDocPropPage, FourLabelledFieldsOneUnderTheOtherThatStretch) {
  OuterDocPage p;
  const std::pair<const char*, const char*> fields[] = {
      {"lblLogin", "edtLogin"},
      {"lblPassword", "edtPassword"},
      {"lblUserCert", "edtUserCert"},
      {"lblSignCert", "edtSignCert"},
  };
  const char* captions[] = {
      "Логин:", "Пароль:", "Сертификат для аутентификации:", "Сертификат для подписи документов, полученных из СЭДО:"};
  // Carries the lower edge of the previous control, so each label must start at or below it; zero
  // lets the first label sit at the very top.
  int bottom = 0;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const TLabel& label = p.Get<TLabel>(fields[i].first);
    const TWinControl& control = p.Get<TWinControl>(fields[i].second);
    EXPECT_EQ(label.Caption(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(label.Parent(), p.page);
    EXPECT_EQ(control.Parent(), p.page);
    EXPECT_LE(bottom, label.Top()) << fields[i].first << " below the field before";
    EXPECT_LE(label.Top() + label.Height(), control.Top()) << fields[i].first << " above its control";
    EXPECT_EQ(label.Left(), control.Left()) << fields[i].first;
    EXPECT_TRUE(control.Enabled() && control.Visible()) << fields[i].second;
    bottom = control.Top() + control.Height();
  }

  EXPECT_EQ(p.Login().MaxLength(), 255);
  EXPECT_TRUE(p.Login().PasswordChar().isNull());
  EXPECT_EQ(p.Password().MaxLength(), 255);
  EXPECT_EQ(p.Password().PasswordChar(), QChar(u'*'));
  for (const TReferenceEdit* edit : {&p.UserCert(), &p.SignCert()}) {
    EXPECT_EQ(edit->RefName(), QStringLiteral("USERCERT"));
    EXPECT_EQ(edit->ResultFieldName(), QStringLiteral("SERIALNUMBER"));
    EXPECT_TRUE(edit->ShowHint());
    EXPECT_FALSE(edit->ParentShowHint());
  }
  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  EXPECT_EQ(p.page->Constraints().MinHeight, 0);

  QStringList visited;
  // The page itself is skipped, leaving just the controls the user tabs through.
  for (TWinControl* control : p.form->TabOrderList())
    if (control != p.page) visited << control->Name();
  EXPECT_EQ(visited, (QStringList{"edtLogin", "edtPassword", "edtUserCert", "edtSignCert"}));

  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "OuterDocProp");
  TStringValueList loaded = ListOf({"ivanov", "Секрет", "01AB", "02CD"});
  p.Open(loaded);
  Render(p.form->Widget(), "OuterDocPropFilled");

  // Label widths are recorded before the page is widened, since they must stay the same while the
  // edits grow.
  std::vector<int> labelWidths;
  for (const auto& [label, control] : fields) labelWidths.push_back(p.Get<TLabel>(label).Width());
  const int widened = 160;
  // One width stands for all four controls, so the check after widening also requires that they
  // were equally wide before.
  const int controlWidth = p.Login().Width();
  p.page->SetWidth(p.page->Width() + widened);
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(p.Get<TWinControl>(fields[i].second).Width(), controlWidth + widened) << fields[i].second;
    EXPECT_EQ(p.Get<TLabel>(fields[i].first).Width(), labelWidths[i]) << fields[i].first;
  }
}
