// A first opening gives the page area its minimum height where the screen has room, so that the
// interface page shows whole and the exchange page scrolls only in its own box.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "ScreenSize.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ScrollBox.h"

namespace {

TScrollBox& OwnScrollBox(TStdUserPropFrame& page) {
  auto* box = dynamic_cast<TScrollBox*>(page.FindComponent(QStringLiteral("ScrollBox")));
  EXPECT_NE(box, nullptr);
  return *box;
}

void Select(Tfrm_UserProp& dialog, int node) {
  dialog.PageTree()->SetSelected(dialog.PageTree()->Items().Item(node));
  QCoreApplication::processEvents();
}

}  // namespace

TEST(FirstOpening, RaisesTheHeightForThePageAreaAsFarAsTheScreenAllows) {
  struct Case {
    int screenWidth, screenHeight;
    bool areaWhole;  // the page area gets its minimum height
    bool raised;     // the window is taller than its design
  };
  const Case cases[] = {
      {1280, 1024, true, true},
      {1024, 600, false, true},  // as tall as the screen, not as the tallest page
      {800, 480, false, false},  // smaller than the design: as it always opened
  };
  for (const Case& c : cases) {
    ScreenSizeScope screen(c.screenWidth, c.screenHeight);
    if (!screen.Applied()) GTEST_SKIP() << "this window system's screen cannot be resized";
    DialogEnvironment env;
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    const int designWidth = dialog->ClientWidth(), designHeight = dialog->ClientHeight();
    const TSizeConstraints constraints = dialog->Constraints();
    dialog->Show();
    QCoreApplication::processEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int area = dialog->PageArea()->Height(), areaMin = dialog->PageArea()->Constraints().MinHeight;
    const std::string at = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
    EXPECT_EQ(area == areaMin, c.areaWhole) << at << " area " << area;
    EXPECT_LE(area, areaMin) << at;  // no higher than the tallest page needs
    EXPECT_EQ(dialog->ClientHeight() > designHeight, c.raised) << at;
    if (c.raised) {
      EXPECT_TRUE(available.contains(dialog->Widget()->frameGeometry())) << at;
    }
    EXPECT_EQ(dialog->ClientWidth(), designWidth) << at;
    EXPECT_EQ(dialog->Constraints().MinHeight, constraints.MinHeight) << at;
    EXPECT_EQ(dialog->Constraints().MinWidth, constraints.MinWidth) << at;

    // The interface page (523 high) shows whole wherever the area has that height.
    Select(*dialog, 0);
    EXPECT_EQ(dialog->PageArea()->VertScrollBar().IsScrollBarVisible(), area < dialog->Pages(0)->Constraints().MinHeight) << at;
    // The exchange page keeps its own scroll bar and, at its minimum height, needs no other.
    Select(*dialog, 6);
    EXPECT_TRUE(OwnScrollBox(*dialog->Pages(6)).VertScrollBar().IsScrollBarVisible()) << at;
    EXPECT_EQ(dialog->PageArea()->VertScrollBar().IsScrollBarVisible(), !c.areaWhole) << at;
  }
}

TEST(FirstOpening, LeavesTheUserFreeToMakeTheWindowSmallerAgain) {
  ScreenSizeScope screen(1280, 1024);
  if (!screen.AtLeast()) GTEST_SKIP() << "the screen is too small to raise the window";
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  // As a window manager resizes it at the user's drag: down to the form's minimum.
  dialog->Widget()->resize(dialog->ClientWidth(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->Height(), dialog->Constraints().MinHeight);
  Select(*dialog, 0);
  EXPECT_TRUE(dialog->PageArea()->VertScrollBar().IsScrollBarVisible());
}
