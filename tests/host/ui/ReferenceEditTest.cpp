/*
 * Follows a reference edit from a button click, a key or a direct Lookup call to the value it ends
 * up with. A lookup asks the current server channel for the records of RefName, hands them to the
 * chooser and, if an index comes back, takes that record's result field. The channel and the
 * chooser are shared state, so ServerChannelScope and EditOnForm install them for the length of a
 * test. A RecordingChannel needs its answer queued before the lookup runs.
 */
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "tests/support/RecordingChannel.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

namespace {
// Replaces the lookup window with a chooser that notes the number of records and returns choose;
// an empty choose means that nothing was picked. The chooser captures this, so the object must not
// be moved or copied while it is installed.
struct EditOnForm {
  TOwned<TForm> form{new TForm(nullptr)};
  TReferenceEdit* edit = new TReferenceEdit(form.get());
  std::vector<int> offered;  // how many records the chooser saw
  std::optional<int> choose;
  TReferenceEdit::TChooser previous;
  EditOnForm(const char* refName, const char* field) {
    edit->SetParent(form.get());
    edit->SetRefName(QString::fromLatin1(refName));
    edit->SetResultFieldName(QString::fromLatin1(field));
    previous = TReferenceEdit::SetChooser([this](const TReferenceEdit&, const std::vector<TReferenceRecord>& records) {
      offered.push_back(static_cast<int>(records.size()));
      return choose;
    });
    form->Show();
  }
  // Without this the static chooser would go on pointing at a destroyed EditOnForm in the next
  // test.
  ~EditOnForm() { TReferenceEdit::SetChooser(previous); }
};
}  // namespace

TEST(ReferenceEdit, TheButtonListsTheReferenceAndTakesTheChosenRecordsField) {
  QTemporaryDir folder;
  EmbeddedServer server(folder.path(), 9);
  ServerChannelScope scope(server);
  server.AddUserCert(
      9, {QStringLiteral("01AB"), QStringLiteral("Иванов"), QStringLiteral("УЦ"), QStringLiteral("2027-03-31")});
  server.AddUserCert(
      9, {QStringLiteral("02CD"), QStringLiteral("Петров"), QStringLiteral("УЦ"), QStringLiteral("2028-01-01")});
  server.AddUserCert(
      8, {QStringLiteral("FFFF"), QStringLiteral("Чужой"), QStringLiteral("УЦ"), QStringLiteral("2028-01-01")});
  EditOnForm f("USERCERT", "SERIALNUMBER");
  // Indexes count from 0, so this picks the second certificate of user 9, 02CD.
  f.choose = 1;
  QTest::mouseClick(f.edit->LookupButtonWidget(), Qt::LeftButton);
  EXPECT_EQ(f.offered, std::vector<int>{2});  // the session user's certificates only
  EXPECT_EQ(f.edit->Value().toString(), QStringLiteral("02CD"));
}

TEST(ReferenceEdit, ChoosingNothingKeepsTheValue) {
  RecordingChannel channel;
  ServerChannelScope scope(channel);
  channel.QueueAnswer(QStringLiteral("<RESULT><MSGSITE ID=\"1\" NAME=\"a\" URL=\"u\"/></RESULT>"));
  EditOnForm f("MSGSITE", "NAME");
  f.edit->SetValue(QStringLiteral("typed"));
  EXPECT_FALSE(f.edit->Lookup());
  EXPECT_EQ(f.edit->Value().toString(), QStringLiteral("typed"));
  // One request shows that the records were fetched and the choice was declined, not that the
  // lookup stopped early.
  ASSERT_EQ(channel.Requests().size(), 1);
  EXPECT_TRUE(channel.Requests()[0].contains(QStringLiteral("ref_name=\"MSGSITE\"")));
}

TEST(ReferenceEdit, AnEmptyOrNullValueReadsAsTheEmptyString) {
  EditOnForm f("MSGSITE", "NAME");
  f.edit->SetValue(QVariant());
  EXPECT_EQ(f.edit->Value().toString(), QString());
  // A null variant goes in and an empty string comes out, so a reader of Value need not handle
  // null separately.
  EXPECT_FALSE(f.edit->Value().isNull());
}

TEST(ReferenceEdit, ARecordWithoutTheResultFieldRaises) {
  RecordingChannel channel;
  ServerChannelScope scope(channel);
  channel.QueueAnswer(QStringLiteral("<RESULT><MSGSITE ID=\"1\" URL=\"u\"/></RESULT>"));
  EditOnForm f("MSGSITE", "NAME");
  f.choose = 0;
  // The record has no NAME. Raising keeps a missing field from passing for an empty value.
  EXPECT_THROW(f.edit->Lookup(), EServerError);
}

TEST(ReferenceEdit, AltDownAndF4OpenTheLookupFromTheKeyboard) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
  };
  const Case cases[] = {
      {Qt::Key_Down, Qt::AltModifier, true}, {Qt::Key_F4, Qt::NoModifier, true},
      {Qt::Key_Down, Qt::NoModifier, false}, {Qt::Key_Up, Qt::AltModifier, false},
      {Qt::Key_F4, Qt::AltModifier, false},  {Qt::Key_F4, Qt::ControlModifier, false},
  };
  // Each case gets a new channel and edit, so an unused answer or an earlier value cannot reach
  // the next one.
  for (const Case& c : cases) {
    RecordingChannel channel;
    ServerChannelScope scope(channel);
    channel.QueueAnswer(QStringLiteral("<RESULT><MSGSITE ID=\"1\" NAME=\"Казначейство\" URL=\"u\"/></RESULT>"));
    EditOnForm f("MSGSITE", "NAME");
    f.choose = 0;
    f.edit->SetFocus();
    QTest::keyClick(f.edit->LineEditWidget(), c.key, c.modifiers);
    EXPECT_EQ(f.offered.size(), c.opens ? 1u : 0u) << c.key << " " << c.modifiers;
    EXPECT_EQ(f.edit->Value().toString(), c.opens ? QStringLiteral("Казначейство") : QString()) << c.key;
  }
}
