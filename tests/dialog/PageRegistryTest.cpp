// The tree and the page list in step, selection, and the minimum sizes pages impose.
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "ScreenSize.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ScrollBox.h"

namespace {
// Builds dialogs from small page scripts and checks that node i of the tree and page i of the list
// stay the same page, that selecting a node shows that page alone and notifies all of them, and
// that the widest page sets how narrow the window may get. Trees are written as name and parent
// pairs, where the parent is a position in the same list and -1 means top level. The scripts are
// assigned before CreateDialog, which builds the pages from them.
std::vector<PageScript> Scripts(std::initializer_list<std::pair<const char*, int>> pages) {
  std::vector<PageScript> scripts;
  for (auto [name, parent] : pages) {
    PageScript script;
    script.name = QString::fromLatin1(name);
    script.parent = parent;
    scripts.push_back(script);
  }
  return scripts;
}

// Returns -1 when no page is visible. A second visible page fails the test without stopping it,
// and the last one found is returned.
int VisiblePage(const TTestExtendedDialog& dialog) {
  int shown = -1;
  for (int i = 0; i < dialog.PageCount(); ++i)
    if (dialog.Pages(i)->Visible()) {
      EXPECT_EQ(shown, -1) << "two pages shown";
      shown = i;
    }
  return shown;
}
}  // namespace

TEST(PageRegistry, NodePositionIsPagePositionWithChildrenAndAfterCollapsing) {
  DialogEnvironment env;
  // Two groups with children, a plain page between them.
  NextPageScripts() = Scripts({{"A", -1}, {"A1", 0}, {"A2", 0}, {"B", -1}, {"C", -1}, {"C1", 4}});
  auto dialog = CreateDialog<TTestExtendedDialog>();
  dialog->Show();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  // The loops below use one index for both lists, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(nodes.Count(), dialog->PageCount());
  // The second round collapses each group as it is reached. A1 then has no visible row but must
  // keep index 1 and still be selectable, so positions count all nodes, not just the rows in
  // sight.
  for (bool collapsed : {false, true}) {
    for (int i = 0; i < nodes.Count(); ++i) {
      TTreeNode* node = nodes.Item(i);
      if (collapsed && node->HasChildren()) node->Collapse(true);
      EXPECT_EQ(node->AbsoluteIndex(), i);
      EXPECT_EQ(node->Text(), dialog->Pages(i)->Name());
      dialog->PageTree()->SetSelected(node);
      EXPECT_EQ(VisiblePage(*dialog), i) << "node " << node->Text().toStdString();
    }
  }
  EXPECT_EQ(nodes.Item(1)->Parent(), nodes.Item(0));
  // C1 was given parent 4, which is C: A, A1, A2 and B take positions 0 to 3.
  EXPECT_EQ(nodes.Item(5)->Parent(), nodes.Item(4));
}

TEST(PageRegistry, EverySelectionRunsAfterShowOnEveryPage) {
  DialogEnvironment env;
  NextPageScripts() = Scripts({{"A", -1}, {"B", -1}, {"C", -1}});
  auto dialog = CreateDialog<TTestExtendedDialog>();
  dialog->Show();
  // Opening has already run AfterShow, so only the increase is checked.
  std::vector<int> before;
  for (int i = 0; i < 3; ++i) before.push_back(dialog->Page(i)->afterShowCount);
  // A click on the node, as a user selects it.
  QTreeWidget* tree = dialog->PageTree()->TreeWidget();
  QTreeWidgetItem* item = tree->topLevelItem(2);
  // The click goes to the viewport, because the item's rectangle is in the viewport's coordinates.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  EXPECT_EQ(VisiblePage(*dialog), 2);
  // The pages that stay hidden are called too, once each.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->Page(i)->afterShowCount, before[static_cast<std::size_t>(i)] + 1);
}

TEST(PageRegistry, OpeningSelectsTheFirstNodeOnceEveryPageIsLoaded) {
  DialogEnvironment env;
  NextPageScripts() = Scripts({{"A", -1}, {"B", -1}});
  auto dialog = CreateDialog<TTestDialog>();
  // Creating the dialog selects nothing; the selection belongs to Show.
  EXPECT_EQ(dialog->PageTree()->Selected(), nullptr);
  EXPECT_FALSE(dialog->Pages(0)->Visible());
  dialog->Show();
  EXPECT_EQ(dialog->PageTree()->Selected(), dialog->PageTree()->Items().Item(0));
  EXPECT_TRUE(dialog->Pages(0)->Visible());
  EXPECT_FALSE(dialog->Pages(1)->Visible());
}

TEST(PageRegistry, MinimumWidthFollowsTheWidestPage) {
  struct Case {
    int pageWidth, pageHeight;
    bool grows;
  };
  // A page of 472 may push the window past its usual minimum of 533, while one of 274 leaves it
  // there. The page 600 high shows that height is treated differently: the area takes it as its
  // minimum, but the dialog's stays 321.
  for (Case c : {Case{472, 311, true}, Case{274, 145, false}, Case{100, 600, false}}) {
    DialogEnvironment env;
    PageScript wide;
    wide.name = QStringLiteral("Wide");
    wide.minWidth = c.pageWidth;
    wide.minHeight = c.pageHeight;
    PageScript small;
    small.name = QStringLiteral("Small");
    small.minWidth = 50;
    // The widest page stands in the middle, so taking the first or last page's width would fail.
    // The third script is a copy of the first and gets a name of its own.
    NextPageScripts() = {small, wide, small};
    NextPageScripts()[2].name = QStringLiteral("Small2");
    auto dialog = CreateDialog<TTestDialog>();
    TScrollBox* area = dynamic_cast<TScrollBox*>(dialog->Pages(0)->Parent());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Constraints().MinWidth, c.pageWidth);
    EXPECT_EQ(area->Constraints().MinHeight, c.pageHeight);
    const int frame = dialog->Width() - dialog->ClientWidth();
    // The page starts at the area's left edge, so what stands to the left of it and the window
    // frame are added to its width.
    const int expected = c.grows ? area->Left() + c.pageWidth + frame : 533;
    EXPECT_EQ(dialog->Constraints().MinWidth, std::max(533, expected)) << c.pageWidth;
    EXPECT_EQ(dialog->Constraints().MinHeight, 321);
  }
}

TEST(PageRegistry, TheShownDialogIsNeverNarrowerThanItsWidestPage) {
  // The window frame is known only once the window is shown; until then it counts 0.
  ScreenSizeScope screen(1280, 1024);
  if (!screen.AtLeast()) GTEST_SKIP() << "the screen is too small for the widest page";
  for (int pageWidth : {472, 700, 274}) {
    DialogEnvironment env;
    PageScript page = Page("Wide");
    page.minWidth = pageWidth;
    NextPageScripts() = {page};
    auto dialog = CreateDialog<TTestDialog>();
    dialog->Show();
    TControl* area = dialog->Pages(0)->Parent();
    // Read after Show, when the frame has its real size, so the minimum must have been worked out
    // again by then.
    const int frame = dialog->FrameSize().width();
    EXPECT_EQ(dialog->Constraints().MinWidth, std::max(533, area->Left() + pageWidth + frame)) << pageWidth;
    // Qt holds a resize to the widget's minimum size, so asking for 10 gives the narrowest window
    // allowed.
    dialog->Widget()->resize(10, dialog->Widget()->height());  // as narrow as the user can drag it
    // The inner width has to hold the whole page, so the frame must not be taken out of the page's
    // share.
    EXPECT_GE(dialog->ClientWidth(), area->Left() + pageWidth) << pageWidth;
    EXPECT_GE(dialog->Width(), 533) << pageWidth;
  }
}
