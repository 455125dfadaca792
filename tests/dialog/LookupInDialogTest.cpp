// The lookup window opened from a page of the real dialog: its keys stay its own, and what the
// user picks there lands in the page's edit.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/ReferenceEdit.h"

namespace {

void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `act` on the lookup window once it is open and waiting for the user.
void WhenLookupOpens(std::function<void(TReferenceLookup&)> act, bool& opened) {
  QTimer::singleShot(0, [act = std::move(act), &opened] {
    auto* window = dynamic_cast<TReferenceLookup*>(QApplication::activeModalWidget());
    opened = window != nullptr;
    if (!window) return;
    act(*window);
    // Whatever the keys did, the window must not stay open past the test.
    if (window->isVisible()) window->reject();
  });
}

}  // namespace

TEST(LookupInDialog, KeysInTheLookupWindowPickOrCancelThereAndLeaveTheDialogOpen) {
  struct Case {
    const char* typed;
    Qt::Key key;
    const char* value;  // in the edit afterwards
  };
  const Case cases[] = {
      {"иван", Qt::Key_Return, "02CD"},
      {"иван", Qt::Key_Escape, "01AB"},
      {"", Qt::Key_Return, "01AB"},
  };
  for (const Case& c : cases) {
    DialogEnvironment env;
    env.channel.listAnswer = QStringLiteral(
        "<RESULT><USERCERT ID=\"1\" SERIALNUMBER=\"01AB\" SUBJECT=\"Петров Пётр\" ISSUER=\"УЦ\" "
        "VALID_TO=\"2027-03-31\"/>"
        "<USERCERT ID=\"2\" SERIALNUMBER=\"02CD\" SUBJECT=\"Иванов Иван\" ISSUER=\"УЦ\" "
        "VALID_TO=\"2028-01-01\"/></RESULT>");
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    TTreeNodes& nodes = dialog->PageTree()->Items();
    dialog->PageTree()->SetSelected(nodes.Item(9));
    auto* edit = dynamic_cast<TReferenceEdit*>(dialog->Pages(9)->FindComponent(QStringLiteral("edtUserCert")));
    ASSERT_NE(edit, nullptr);
    edit->SetValue(QStringLiteral("01AB"));
    edit->SetFocus();
    bool opened = false;
    WhenLookupOpens(
        [&](TReferenceLookup& window) {
          Type(window.Filter(), QString::fromUtf8(c.typed));
          QTest::keyClick(window.Filter(), c.key);
          EXPECT_FALSE(window.isVisible()) << c.typed << " " << c.key;
        },
        opened);
    QTest::keyClick(edit->LineEditWidget(), Qt::Key_F4);
    EXPECT_TRUE(opened);
    EXPECT_EQ(edit->Value().toString(), QString::fromLatin1(c.value)) << c.typed << " " << c.key;
    EXPECT_TRUE(dialog->Showing()) << c.typed << " " << c.key;
    EXPECT_TRUE(edit->Focused());
  }
}
