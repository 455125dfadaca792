// Keys a user presses anywhere in the dialog: F9 and Esc, Enter moving through the controls.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/MessageBoxReports.h"

namespace {
// A page with an edit, a memo and a second edit, one under the other.
struct KeyDialog {
  DialogEnvironment env;
  TOwned<TTestDialog> dialog;
  TEdit* first = nullptr;
  TMemo* memo = nullptr;
  TEdit* second = nullptr;

  KeyDialog() {
    PageScript script;
    script.name = QStringLiteral("P1");
    script.gives = {QStringLiteral("x.key=1")};
    NextPageScripts() = {script};
    dialog = CreateDialog<TTestDialog>();
    TStdUserPropFrame* page = dialog->Pages(0);
    first = new TEdit(page);
    first->SetParent(page);
    first->SetBounds(10, 10, 100, 24);
    memo = new TMemo(page);
    memo->SetParent(page);
    memo->SetBounds(10, 40, 100, 60);
    second = new TEdit(page);
    second->SetParent(page);
    second->SetBounds(10, 110, 100, 24);
    dialog->Show();
    QApplication::setActiveWindow(dialog->Widget());
  }
  QWidget* Focused() const { return dialog->Widget()->focusWidget(); }
};
}  // namespace

TEST(DialogKeys, EnterMovesToTheNextControlAndCtrlEnterToThePrevious) {
  KeyDialog k;
  k.first->SetFocus();
  QTest::keyClick(k.first->Widget(), Qt::Key_Return);
  EXPECT_TRUE(k.memo->Focused());
  // From a memo too, and the memo gets no new line.
  QTest::keyClick(k.memo->Widget(), Qt::Key_Return);
  EXPECT_TRUE(k.second->Focused());
  EXPECT_EQ(k.memo->Text(), QString());
  QTest::keyClick(k.second->Widget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(k.memo->Focused());
  QTest::keyClick(k.memo->Widget(), Qt::Key_Enter, Qt::ControlModifier);  // the keypad's Enter alike
  EXPECT_TRUE(k.first->Focused());
}

TEST(DialogKeys, ShiftEnterIsLeftToTheControl) {
  KeyDialog k;
  k.memo->SetFocus();
  QTest::keyClick(k.memo->Widget(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(k.memo->Focused());
  EXPECT_FALSE(k.memo->Text().isEmpty());  // the memo took the key as its own
}

TEST(DialogKeys, EnterFromThePagesLastControlMovesFocusOffItsEdits) {
  KeyDialog k;
  k.second->SetFocus();
  QTest::keyClick(k.second->Widget(), Qt::Key_Return);
  // Tab order: the tree, the page area (the page's edits), then the buttons at the bottom.
  EXPECT_FALSE(k.second->Focused());
  EXPECT_FALSE(k.first->Focused());
}

TEST(DialogKeys, F9FromInsideAnEditRunsOkAndEscRunsCancel) {
  {
    KeyDialog k;
    k.first->SetFocus();
    QTest::keyClicks(k.first->Widget(), QStringLiteral("abc"));
    QTest::keyClick(k.first->Widget(), Qt::Key_F9);
    EXPECT_FALSE(k.dialog->Showing());
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), 1);
  }
  {
    KeyDialog k;
    k.memo->SetFocus();
    QTest::keyClick(k.memo->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(k.dialog->Showing());
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), 0);
  }
}

TEST(DialogKeys, OneF9OnAFailingSaveRunsOkOnceAndReportsOnce) {
  struct Case {
    const char* from;
    bool serverRecovers;  // while the message is up: a second OK would then save and close unasked
  };
  // An edit deep in a page hands F9 on to its parents; the tree is a direct child of the form.
  for (const Case c : {Case{"edit", false}, Case{"tree", false}, Case{"edit", true}}) {
    KeyDialog k;
    k.env.channel.failOn = QStringLiteral("save");
    QWidget* target = c.from == std::string("edit") ? k.first->Widget() : k.dialog->PageTree()->Widget();
    target->setFocus();
    MessageBoxReports reports;
    if (c.serverRecovers) reports.afterEachReport = [&k] { k.env.channel.failOn.clear(); };
    QTest::keyClick(target, Qt::Key_F9);
    const std::string what = std::string(c.from) + (c.serverRecovers ? ", server recovers" : "");
    EXPECT_EQ(reports.reported.size(), 1u) << what;
    EXPECT_EQ(k.env.channel.RequestsWith(QStringLiteral("save")).size(), 1) << what;
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), 1) << what;
    EXPECT_TRUE(k.dialog->Showing()) << what;
  }
}
