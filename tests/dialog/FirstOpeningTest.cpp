// A first opening shows every page and every node whole where the screen has room, and the whole
// window stays on the screen where it has not; the keyboard never types into a field out of sight.
// The suites FirstOpening and FocusInSight run once more under QT_SCALE_FACTOR=2 (tests/dialog).
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "ScreenSize.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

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

bool Scaled() { return QGuiApplication::primaryScreen()->devicePixelRatio() > 1; }

std::string At(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height) + (Scaled() ? " at scale 2" : "");
}

// The vertical scroll bars a user sees in the page area, the page area's own included.
int VerticalBarsShown(Tfrm_UserProp& dialog) {
  int shown = 0;
  auto* area = static_cast<QScrollArea*>(dialog.PageArea()->Widget());
  if (area->verticalScrollBar()->isVisible()) ++shown;
  for (const QScrollArea* inner : area->widget()->findChildren<QScrollArea*>())
    if (inner->isVisible() && inner->verticalScrollBar()->isVisible()) ++shown;
  return shown;
}

// Whether the widget lies inside the visible part of every scroll box around it: its whole height,
// and its start (the exchange page does not scroll sideways, so on a screen narrower than its
// design a check box's caption may end beyond the right edge).
bool InSight(QWidget* widget) {
  const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      const QWidget* view = area->viewport();
      const QRect visible(view->mapToGlobal(QPoint(0, 0)), view->size());
      if (rect.top() < visible.top() || rect.bottom() > visible.bottom()) return false;
      if (rect.left() < visible.left() || rect.left() > visible.right()) return false;
    }
  return true;
}

}  // namespace

TEST(FirstOpening, TheTreeShowsEveryNodeWholeAndTheWindowFitsTheScreen) {
  struct Case {
    int screenWidth, screenHeight;
    bool treeWhole, treeWholeAtScale2;  // the screen has room for the tree and the page area's width
  };
  const Case cases[] = {{1920, 1080, true, true}, {1024, 600, true, false}};
  for (const Case& c : cases) {
    ScreenSizeScope screen(c.screenWidth, c.screenHeight);
    if (!screen.Applied()) GTEST_SKIP() << "this window system's screen cannot be resized";
    const std::string at = At(c.screenWidth, c.screenHeight);
    DialogEnvironment env;
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    const int designWidth = dialog->ClientWidth(), areaDesignWidth = dialog->PageArea()->Width();
    dialog->Show();
    QCoreApplication::processEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    EXPECT_TRUE(available.contains(dialog->Widget()->frameGeometry())) << at;
    for (const char* button : {"btn_OK", "btn_Cancel"}) {
      const QWidget* widget = static_cast<TControl*>(dialog->FindComponent(QString::fromLatin1(button)))->Widget();
      EXPECT_TRUE(available.contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()))) << at << " " << button;
    }

    // Every node, the collapsed ones too: the tree needs no scrolling sideways for any of them.
    QTreeWidget* tree = dialog->PageTree()->TreeWidget();
    tree->expandAll();
    QCoreApplication::processEvents();
    {
      // A short caption that shows whole gives no tooltip.
      QTreeWidgetItem* shortest = tree->findItems(QStringLiteral("ZR"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
      const QPoint over = tree->visualItemRect(shortest).center();
      QHelpEvent help(QEvent::ToolTip, over, tree->viewport()->mapToGlobal(over));
      QCoreApplication::sendEvent(tree->viewport(), &help);
      EXPECT_FALSE(QToolTip::isVisible()) << at;
    }
    const bool whole = Scaled() ? c.treeWholeAtScale2 : c.treeWhole;
    EXPECT_EQ(tree->horizontalScrollBar()->maximum() == 0, whole) << at;
    if (whole) {
      EXPECT_GE(dialog->PageArea()->Width(), areaDesignWidth) << at;
    } else {
      // No room for both: the window keeps its width (as far as the screen allows), and a node
      // cut off tells its caption when the mouse rests on it.
      EXPECT_EQ(dialog->ClientWidth(), std::min(designWidth, available.width() - dialog->FrameSize().width())) << at;
      QTreeWidgetItem* longest =
          tree->findItems(QStringLiteral("Система сообщений между пользователями"), Qt::MatchExactly).value(0);
      ASSERT_NE(longest, nullptr);
      const QPoint over = tree->visualItemRect(longest).center();
      QHelpEvent help(QEvent::ToolTip, over, tree->viewport()->mapToGlobal(over));
      QCoreApplication::sendEvent(tree->viewport(), &help);
      EXPECT_EQ(QToolTip::text(), longest->text(0)) << at;
      QToolTip::hideText();
      EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
  }
}

TEST(FirstOpening, RaisesTheHeightForThePageAreaAsFarAsTheScreenAllows) {
  struct Case {
    int screenWidth, screenHeight;
    bool areaWhole;  // the page area gets its minimum height
  };
  const Case cases[] = {{1280, 1024, !Scaled()}, {1024, 600, false}, {800, 480, false}};
  for (const Case& c : cases) {
    ScreenSizeScope screen(c.screenWidth, c.screenHeight);
    if (!screen.Applied()) GTEST_SKIP() << "this window system's screen cannot be resized";
    DialogEnvironment env;
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    const int designHeight = dialog->ClientHeight();
    dialog->Show();
    QCoreApplication::processEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int area = dialog->PageArea()->Height(), areaMin = dialog->PageArea()->Constraints().MinHeight;
    const std::string at = At(c.screenWidth, c.screenHeight);
    EXPECT_EQ(area == areaMin, c.areaWhole) << at << " area " << area;
    EXPECT_LE(area, areaMin) << at;  // no higher than the tallest page needs
    // As tall as the page area needs or the screen allows, whichever is less, frame and all.
    EXPECT_TRUE(available.contains(dialog->Widget()->frameGeometry())) << at;
    if (!c.areaWhole) {
      EXPECT_GE(dialog->Widget()->frameGeometry().height(), available.height() - 30) << at;
    }
    if (available.height() > designHeight + 60) {
      EXPECT_GT(dialog->ClientHeight(), designHeight) << at;
    }

    // The interface page (523 high) shows whole wherever the area has that height.
    Select(*dialog, 0);
    EXPECT_EQ(dialog->PageArea()->VertScrollBar().IsScrollBarVisible(),
              area < dialog->Pages(0)->Constraints().MinHeight)
        << at;
    // The exchange page scrolls in its own box, and in nothing else.
    Select(*dialog, 6);
    EXPECT_TRUE(OwnScrollBox(*PageOfClass(*dialog, "Tfr_ExchangeProp")).VertScrollBar().IsScrollBarVisible()) << at;
    EXPECT_EQ(VerticalBarsShown(*dialog), 1) << at;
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
  Select(*dialog, 6);
  EXPECT_EQ(VerticalBarsShown(*dialog), 1);
}

TEST(FocusInSight, TabThroughTheExchangePageFromTheTreeKeepsEveryFocusedControlInSight) {
  for (const QSize size : {QSize(1920, 1080), QSize(1024, 600)}) {
    ScreenSizeScope screen(size.width(), size.height());
    // A real X server keeps its screen: the walk runs once, on that one.
    const QSize shown = screen.Applied() ? size : QGuiApplication::primaryScreen()->size();
    const std::string at = At(shown.width(), shown.height());
    DialogEnvironment env;
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    Select(*dialog, 6);
    // The page opens scrolled down as designed.
    TScrollBox& own = OwnScrollBox(*PageOfClass(*dialog, "Tfr_ExchangeProp"));
    EXPECT_GT(own.VertScrollBar().Position(), 0) << at;
    dialog->PageTree()->SetFocus();
    TWinControl* const memo = static_cast<TWinControl*>(
        PageOfClass(*dialog, "Tfr_ExchangeProp")->FindComponent(QStringLiteral("memINIFiles")));
    TWinControl* const last = static_cast<TWinControl*>(
        PageOfClass(*dialog, "Tfr_ExchangeProp")->FindComponent(QStringLiteral("edtExportMoneyTransferOrderFolder")));
    ASSERT_TRUE(memo && last);
    QStringList visited;
    for (int step = 0; step < 40 && !visited.contains(last->Name()); ++step) {
      QTest::keyClick(dialog->Widget()->focusWidget(), Qt::Key_Tab);
      TWinControl* focused = dialog->ActiveControl();
      ASSERT_NE(focused, nullptr) << at;
      visited.append(focused->Name());
      EXPECT_TRUE(InSight(focused->Widget())) << at << " " << focused->Name().toStdString();
    }
    // The tab order as designed: the memo first, the money transfer folder last.
    ASSERT_FALSE(visited.isEmpty());
    EXPECT_EQ(visited.first(), memo->Name()) << at;
    EXPECT_EQ(visited.last(), last->Name()) << at;
    // And back up with Shift+Tab to the memo at the top.
    while (dialog->ActiveControl() != memo && visited.size() < 80) {
      QTest::keyClick(dialog->Widget()->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
      ASSERT_NE(dialog->ActiveControl(), nullptr) << at;
      visited.append(dialog->ActiveControl()->Name());
      EXPECT_TRUE(InSight(dialog->ActiveControl()->Widget())) << at << " " << visited.last().toStdString();
    }
    if (!screen.Applied()) break;
  }
}
