// The opening sequence, OK and Cancel under each access mode, and what an exception stops.
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

namespace {}  // namespace

// These tests drive a dialog through opening, OK and Cancel, and judge it by what it left behind:
// the log of page calls, the requests that reached the channel, and the state of its controls. The
// channel's answers and access mode, and the page scripts where test pages are used, are set
// before CreateDialog, and Show then runs the opening. Call counts are exact in every case of a
// loop, so the log has to start afresh with each case. F9 and Esc are sent to the tree, which
// stays enabled in every mode.
TEST(OpeningSequence, RunsLoadThenUserPropertiesThenAfterShowInPageOrder) {
  DialogEnvironment env;
  env.channel.loadAnswer = QStringLiteral("<RESULT><SYSPARAM NAME=\"a.key\">1</SYSPARAM></RESULT>");
  // P2 asks for no names and still appears in every step below, so a page with an empty list is
  // not passed over.
  NextPageScripts() = {Page("P1", {QStringLiteral("a.key")}), Page("P2")};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  // Each step runs on all pages before the next step starts. The whole log is compared, so an
  // extra, missing or reordered call fails; AfterShow is there four times, twice for each of the
  // two pages.
  const QStringList expected = {
      QStringLiteral("P1.LoadProps"),
      QStringLiteral("P2.LoadProps"),
      // each page is asked for its names once, then handed its values
      QStringLiteral("P1.GetUserPropNames"),
      QStringLiteral("P2.GetUserPropNames"),
      QStringLiteral("P1.SetUserProps"),
      QStringLiteral("P2.SetUserProps"),
      // what the pages show once loaded, so that OK tells what the user changed
      QStringLiteral("P1.GetUserProps"),
      QStringLiteral("P2.GetUserProps"),
      QStringLiteral("P1.AfterShow"),
      QStringLiteral("P2.AfterShow"),
      // selecting the first node once the opening is complete
      QStringLiteral("P1.AfterShow"),
      QStringLiteral("P2.AfterShow"),
  };
  EXPECT_EQ(NextCallLog().calls, expected);
  EXPECT_TRUE(dialog->Showing());
}

TEST(OpeningSequence, AnExceptionStopsTheLaterStepsAndLeavesNoWindowOpen) {
  struct Case {
    const char* failIn;
    const char* serverFails;
    // The end of the log; only as many calls as are listed here are compared.
    QStringList lastCalls;
  };
  // In the first case P2 throws while loading, so P3 is never reached. In the second no page
  // throws: all three give their names, then the load request fails and no SetUserProps follows.
  // The third stops at P2 after P1 has its values. The call that throws is itself logged, so it
  // comes last.
  const Case cases[] = {
      {"LoadProps", "", {QStringLiteral("P1.LoadProps"), QStringLiteral("P2.LoadProps")}},
      {"", "load", {QStringLiteral("P3.GetUserPropNames")}},
      {"SetUserProps", "", {QStringLiteral("P1.SetUserProps"), QStringLiteral("P2.SetUserProps")}},
  };
  for (const Case& c : cases) {
    DialogEnvironment env;
    env.channel.accessMode = 1;  // view-only is never applied either
    env.channel.failOn = QString::fromLatin1(c.serverFails);
    PageScript failing = Page("P2", {QStringLiteral("k2")});
    failing.failIn = QString::fromLatin1(c.failIn);
    NextPageScripts() = {Page("P1", {QStringLiteral("k1")}), failing, Page("P3", {QStringLiteral("k3")})};
    auto dialog = CreateDialog<TTestDialog>();
    EXPECT_THROW(dialog->Show(), Exception) << c.failIn << c.serverFails;
    const QStringList& calls = NextCallLog().calls;
    EXPECT_EQ(calls.mid(calls.size() - c.lastCalls.size()), c.lastCalls) << calls.join(u' ').toStdString();
    // Counted by the bare method name, which takes in every page: neither the opening's own round
    // nor the one caused by selection has run.
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("AfterShow")), 0);
    EXPECT_FALSE(dialog->Showing());
    // Mode 1 would have disabled this page, so an enabled one shows that the opening stopped
    // before that step.
    EXPECT_TRUE(dialog->Pages(0)->Enabled());
    EXPECT_EQ(dialog->PageTree()->Selected(), nullptr);
  }
}

TEST(AccessMode, DecidesWhetherOkSavesAndWhetherControlsAreDisabled) {
  struct Case {
    int mode;
    bool saves;
    bool viewOnly;
  };
  // Modes 0 and 3 save, 1 and 2 disable the controls, and 7 does neither, which shows that saving
  // and disabling are decided separately.
  for (Case c : {Case{0, true, false}, Case{3, true, false}, Case{1, false, true}, Case{2, false, true},
                 Case{7, false, false}}) {
    DialogEnvironment env;
    env.channel.accessMode = c.mode;
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("x.key=1")}), Page("P2")};
    auto dialog = CreateDialog<TTestDialog>();
    // Added before Show, because the opening is what disables controls, and on the second page, so
    // that disabling only the page shown first would fail.
    auto* edit = new TEdit(dialog->Pages(1));
    edit->SetParent(dialog->Pages(1));
    dialog->Show();
    EXPECT_EQ(edit->Enabled(), !c.viewOnly) << c.mode;
    EXPECT_TRUE(dialog->PageTree()->Enabled());
    // Every page can still be browsed.
    dialog->PageTree()->SetSelected(dialog->PageTree()->Items().Item(1));
    EXPECT_TRUE(dialog->Pages(1)->Visible());

    QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9);
    EXPECT_FALSE(dialog->Showing()) << c.mode;
    // Two SaveProps calls, one for each page, but a single save request: the pages' values travel
    // together. The refresh follows only when that request was made.
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), c.saves ? 2 : 0) << c.mode;
    EXPECT_EQ(env.channel.RequestsWith(QStringLiteral("save")).size(), c.saves ? 1 : 0) << c.mode;
    EXPECT_EQ(env.session.SysDM().RefreshCount(), c.saves ? 1 : 0);
  }
}

TEST(AccessMode, AViewOnlyDialogClosesWithTheMouseWithoutSaving) {
  struct Case {
    int mode;
    const char* button;
  };
  // F9 does not prove that the buttons work. A disabled button ignores a click, so both have to
  // stay enabled although the pages' controls are not.
  for (Case c : {Case{1, "btn_OK"}, Case{2, "btn_OK"}, Case{1, "btn_Cancel"}, Case{2, "btn_Cancel"}}) {
    DialogEnvironment env;
    env.channel.accessMode = c.mode;
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("x.key=1")})};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    auto* button = dynamic_cast<TButton*>(dialog->FindComponent(QString::fromLatin1(c.button)));
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_TRUE(button->Enabled()) << c.mode << " " << c.button;
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_FALSE(dialog->Showing()) << c.mode << " " << c.button;
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), 0) << c.mode << " " << c.button;
    EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("save")).isEmpty()) << c.mode << " " << c.button;
  }
}

TEST(AccessMode, CancelClosesWithoutSavingInEveryMode) {
  // Modes 0 and 3 would save on OK, and the page has a value to give, so there the absence of a
  // request is due to Cancel alone.
  for (int mode : {0, 1, 3}) {
    DialogEnvironment env;
    env.channel.accessMode = mode;
    NextPageScripts() = {Page("P1", {}, {QStringLiteral("x.key=1")})};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->Showing());
    EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), 0);
    EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("save")).isEmpty());
  }
}

TEST(AccessMode, AFailedSaveLeavesTheDialogOpenAndKeepsWhatWasStored) {
  DialogEnvironment env;
  env.channel.failOn = QStringLiteral("save");
  NextPageScripts() = {Page("P1", {}, {QStringLiteral("x.key=1")})};
  auto dialog = CreateDialog<TTestDialog>();
  dialog->Show();
  std::vector<QString> reported;
  // An exception raised by a key press goes to this handler instead of the test. The handler
  // refers to a local vector, so the previous one is put back before the ASSERT below, which may
  // leave the function early.
  const TExceptionHandler previous =
      SetApplicationExceptionHandler([&](const std::exception& e) { reported.push_back(QString::fromUtf8(e.what())); });
  QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9);
  SetApplicationExceptionHandler(previous);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].contains(u"save")) << reported[0].toStdString();
  EXPECT_TRUE(dialog->Showing());
  // The page was asked for its values before the request failed; the refresh comes only after a
  // successful save.
  EXPECT_EQ(NextCallLog().Count(QStringLiteral("SaveProps")), 1);
  EXPECT_EQ(env.session.SysDM().RefreshCount(), 0);
}

TEST(AccessMode, AViewOnlyDialogSaysWhyAboveTheButtons) {
  const QString why = QStringLiteral("Только просмотр: изменять эти параметры вам не разрешено");
  for (int mode : {0, 1, 2, 3}) {
    const bool viewOnly = mode == 1 || mode == 2;
    DialogEnvironment env;
    env.channel.accessMode = mode;
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    auto* line = dynamic_cast<TLabel*>(dialog->FindComponent(QStringLiteral("lbl_ViewOnly")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Showing(), viewOnly) << mode;
    // The same text goes to screen readers through the window's description, which stays empty
    // when editing is allowed.
    EXPECT_EQ(dialog->Widget()->accessibleDescription(), viewOnly ? why : QString()) << mode;
    if (!viewOnly) continue;
    EXPECT_EQ(line->Caption(), why);
    // Between the page area and the buttons, the whole line in sight.
    const QWidget* ok = static_cast<TControl*>(dialog->FindComponent(QStringLiteral("btn_OK")))->Widget();
    const QWidget* area = dialog->PageArea()->Widget();
    // The label, button and page area may have different parents, so all positions are mapped to
    // the dialog before they are compared.
    const QRect lineRect(line->Widget()->mapTo(dialog->Widget(), QPoint(0, 0)), line->Widget()->size());
    EXPECT_LE(lineRect.bottom(), ok->mapTo(dialog->Widget(), QPoint(0, 0)).y()) << mode;
    EXPECT_GE(lineRect.top(), area->mapTo(dialog->Widget(), QPoint(0, area->height())).y()) << mode;
    // A label narrower than its text would cut the explanation off.
    EXPECT_GE(line->Widget()->width(), line->Widget()->fontMetrics().horizontalAdvance(why)) << mode;
  }
}
