// What the dialog remembers for each user between openings: the window's place and size, the
// tree's width, the page; kept in the user's configuration folder and checked against the screen.
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/UserPropPages.h"
#include "ScreenSize.h"
#include "dialog/UserPropMemory.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Press on the splitter, move, let go: the tree grows by `by`.
void DragSplitter(Tfrm_UserProp& dialog, int by) {
  QWidget* bar = dialog.TreeSplitter()->Widget();
  const QPoint press(bar->width() / 2, bar->height() / 2);
  // The start is kept in screen coordinates because the bar moves while it is dragged. Each step
  // is mapped back when it is sent: with by = 60, if the bar has already followed the first 30
  // pixels, the second move lies 30 from the press in the bar's own coordinates, not 60.
  const QPoint start = bar->mapToGlobal(press);
  QTest::mousePress(bar, Qt::LeftButton, {}, press);
  QTest::mouseMove(bar, bar->mapFromGlobal(start + QPoint(by / 2, 0)));
  QTest::mouseMove(bar, bar->mapFromGlobal(start + QPoint(by, 0)));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(start + QPoint(by, 0)));
}

// A click on the node with this caption, its parents expanded first as a user would.
void ClickNode(Tfrm_UserProp& dialog, const QString& caption) {
  QTreeWidget* tree = dialog.PageTree()->TreeWidget();
  // The search covers all levels of the tree and the first match is clicked, so a caption passed
  // here should be unique. A missing caption fails the assertion, which leaves this helper but not
  // the calling test.
  const QList<QTreeWidgetItem*> items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(items.isEmpty()) << caption.toStdString();
  // An item under a collapsed parent has no visible rectangle, so the click below would miss it.
  for (QTreeWidgetItem* parent = items.first()->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.first()).center());
}

// Walks from the selected node up to its root and prepends each text, so the outermost caption
// comes first: ZR under its parent gives {"Обмен в форматах ФК", "ZR"}. Without a selection the
// list is empty.
QStringList SelectedPath(const Tfrm_UserProp& dialog) {
  QStringList path;
  for (const TTreeNode* node = dialog.PageTree()->Selected(); node; node = node->Parent()) path.prepend(node->Text());
  return path;
}

int VisiblePage(const Tfrm_UserProp& dialog) {
  for (int i = 0; i < dialog.PageCount(); ++i)
    if (dialog.Pages(i)->Visible()) return i;
  return -1;
}

// Builds page scripts from pairs of caption and parent, where the parent is an index into the same
// list and -1 means top level. Names are numbered by position, P0, P1 and so on, so a page that
// moves in the list gets another name while its caption stays.
std::vector<PageScript> Captions(std::initializer_list<std::pair<const char*, int>> nodes) {
  std::vector<PageScript> scripts;
  for (const auto& [caption, parent] : nodes) {
    PageScript script = Page("P");
    script.name = QStringLiteral("P%1").arg(scripts.size());
    script.caption = QString::fromUtf8(caption);
    script.parent = parent;
    scripts.push_back(script);
  }
  return scripts;
}

}  // namespace

TEST(Remembering, TheNextOpeningFindsWindowTreeAndPageAsTheUserLeftThemHoweverTheDialogClosed) {
  ScreenSizeScope screen(1280, 1024);
  if (!screen.AtLeast()) GTEST_SKIP() << "the screen is too small for the window to move about";
  const std::pair<const char*, std::function<void(Tfrm_UserProp&)>> closings[] = {
      {"Esc", [](Tfrm_UserProp& d) { QTest::keyClick(d.Widget()->focusWidget(), Qt::Key_Escape); }},
      {"F9", [](Tfrm_UserProp& d) { QTest::keyClick(d.Widget()->focusWidget(), Qt::Key_F9); }},
      {"Cancel clicked",
       [](Tfrm_UserProp& d) {
         auto* cancel = dynamic_cast<TButton*>(d.FindComponent(QStringLiteral("btn_Cancel")));
         QTest::mouseClick(cancel->Widget(), Qt::LeftButton);
       }},
      {"title bar", [](Tfrm_UserProp& d) { d.Widget()->close(); }},
  };
  for (const auto& [how, close] : closings) {
    // Each way of closing gets its own environment and configuration folder, so what the second
    // opening finds was written by this closing and not by an earlier one.
    DialogEnvironment env;
    int treeWidth = 0;
    {
      auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
      dialog->Show();
      // As the window manager moves and resizes it for the user.
      dialog->Widget()->move(120, 90);
      dialog->Widget()->resize(900, 700);
      DragSplitter(*dialog, 60);
      treeWidth = dialog->PageTree()->Width();
      ClickNode(*dialog, QStringLiteral("ZR"));
      close(*dialog);
      ASSERT_FALSE(dialog->Showing()) << how;
    }
    EXPECT_TRUE(QFileInfo(env.configFolder.Path() + QStringLiteral("/userprop/dialog.ini")).isFile()) << how;
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    EXPECT_EQ(dialog->Widget()->size(), QSize(900, 700)) << how;
    // QWidget::move() places the corner of the frame, so the frame is compared here and not the
    // area inside it.
    EXPECT_EQ(dialog->Widget()->frameGeometry().topLeft(), QPoint(120, 90)) << how;
    EXPECT_EQ(dialog->PageTree()->Width(), treeWidth) << how;
    // Node and page are checked separately, since a selected node does not prove that its page is
    // the one shown.
    EXPECT_EQ(SelectedPath(*dialog), (QStringList{QStringLiteral("Обмен в форматах ФК"), QStringLiteral("ZR")})) << how;
    EXPECT_EQ(VisiblePage(*dialog), PageIndex(ExtendedEditionPages(), QStringLiteral("Tfr_FKTransferPropZR"))) << how;
  }
}

TEST(Remembering, EachUserFindsHisOwnDialogAndANewUserTheFirstOpening) {
  ScreenSizeScope screen(1280, 1024);
  if (!screen.AtLeast()) GTEST_SKIP() << "the screen is too small for the window to move about";
  DialogEnvironment env;  // user 42
  {
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    dialog->Widget()->resize(1000, 800);
    ClickNode(*dialog, QStringLiteral("Exchange"));
    dialog->Close();
  }
  QSize firstOpening;
  {
    TSysDM other(43);
    // User 43 is current until this block ends. The dialog, declared last, is destroyed first,
    // while its user is still in place; then the scope ends and the environment's user 42 is back
    // for the third opening.
    SysDMScope scope(other);
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    firstOpening = dialog->Widget()->size();
    // The first opening's size has to differ from 1000 × 800, or the check at the end could not
    // tell a remembered window from a default one.
    EXPECT_NE(firstOpening, QSize(1000, 800));
    EXPECT_EQ(SelectedPath(*dialog), QStringList{QStringLiteral("Интерфейс")});
    dialog->Close();
  }
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  EXPECT_EQ(dialog->Widget()->size(), QSize(1000, 800));
  EXPECT_EQ(SelectedPath(*dialog), QStringList{QStringLiteral("Exchange")});
}

TEST(Remembering, APageIsFoundByItsCaptionsSoAChangedPageListSelectsNoWrongPage) {
  struct Case {
    const char* change;
    std::vector<PageScript> pages;
    int selected;  // the node, and so the page, selected on opening
  };
  // Before each change the user leaves ZR under "Обмен в форматах ФК", so that pair of captions is
  // what must be found again. In "moved" ZR goes from index 2 to 1 and in "one added before" to 3,
  // and the selection follows. At top level its path is just "ZR", which does not match, so page 0
  // opens, as it does when ZR is gone.
  const Case cases[] = {
      {"same pages", Captions({{"Интерфейс", -1}, {"Обмен в форматах ФК", -1}, {"ZR", 1}, {"PP", 1}}), 2},
      {"moved", Captions({{"Обмен в форматах ФК", -1}, {"ZR", 0}, {"Интерфейс", -1}}), 1},
      {"one added before", Captions({{"Новая", -1}, {"Интерфейс", -1}, {"Обмен в форматах ФК", -1}, {"ZR", 2}}), 3},
      {"under another parent", Captions({{"Интерфейс", -1}, {"ZR", -1}, {"Обмен в форматах ФК", -1}, {"PP", 2}}), 0},
      {"gone", Captions({{"Интерфейс", -1}, {"Обмен в форматах ФК", -1}, {"PP", 1}, {"ZS", 1}}), 0},
  };
  for (const Case& c : cases) {
    DialogEnvironment env;
    NextPageScripts() = Captions({{"Интерфейс", -1}, {"Обмен в форматах ФК", -1}, {"ZR", 1}, {"PP", 1}});
    {
      auto dialog = CreateDialog<TTestExtendedDialog>();
      dialog->Show();
      ClickNode(*dialog, QStringLiteral("ZR"));
      dialog->Close();
    }
    NextPageScripts() = c.pages;
    auto dialog = CreateDialog<TTestExtendedDialog>();
    dialog->Show();
    EXPECT_EQ(dialog->PageTree()->Selected(), dialog->PageTree()->Items().Item(c.selected)) << c.change;
    EXPECT_EQ(VisiblePage(*dialog), c.selected) << c.change;
  }
}

TEST(Remembering, AWindowThatNoLongerFitsAScreenOpensAsTheFirstTimeWithTheTreeKeptInside) {
  DialogEnvironment env;
  {
    ScreenSizeScope large(1600, 1200);
    if (!large.Applied()) GTEST_SKIP() << "this window system's screen cannot be resized";
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    // 500 + 1000 and 300 + 800 put the far corner near (1500, 1100): inside a screen of 1600 ×
    // 1200, outside the later one of 1280 × 1024.
    dialog->Widget()->move(500, 300);
    dialog->Widget()->resize(1000, 800);
    DragSplitter(*dialog, 700);
    // The last check needs a remembered tree too wide for the window that opens later, so the
    // drag's result is asserted here.
    ASSERT_GT(dialog->PageTree()->Width(), 800);
    dialog->Close();
  }
  ScreenSizeScope small(1280, 1024);
  QSize firstOpening;
  {
    // User 43 has nothing remembered, so this opening measures the default size on the small
    // screen. That is what user 42 should get, whose stored window no longer fits.
    TSysDM other(43);
    SysDMScope scope(other);
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    firstOpening = dialog->Widget()->size();
  }
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(dialog->Widget()->size(), firstOpening);
  EXPECT_EQ(dialog->PageArea()->Height(), dialog->PageArea()->Constraints().MinHeight);
  EXPECT_TRUE(available.contains(dialog->Widget()->frameGeometry()));
  // The splitter's own limit: the page area keeps at least the splitter's minimum.
  const TSplitter& splitter = *dialog->TreeSplitter();
  EXPECT_EQ(dialog->PageTree()->Width(), dialog->ClientWidth() - splitter.Width() - splitter.MinSize());
}

// Nothing changed since the last closing: the file is left alone rather than written again.
TEST(Remembering, AClosingThatChangesNothingLeavesTheFileAlone) {
  DialogEnvironment env;
  const auto openAndClose = [] {
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    ClickNode(*dialog, QStringLiteral("ZR"));
    dialog->Close();
  };
  openAndClose();
  ASSERT_TRUE(QFileInfo::exists(UserPropMemoryFile()));
  const QByteArray bytes = [] {
    QFile file(UserPropMemoryFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(UserPropMemoryFile()).constData(), &before), 0);
  openAndClose();
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(UserPropMemoryFile()).constData(), &after), 0);
  // A write replaces the file by a new one (a new inode), even with the same text.
  EXPECT_EQ(after.st_ino, before.st_ino);
  QFile again(UserPropMemoryFile());
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), bytes);
}

TEST(Remembering, OnAScreenSmallerThanTheFormsMinimumTheRememberedWindowStaysInside) {
  // Smaller than the extended dialog's minimum of 800 × 540, frame and all.
  ScreenSizeScope screen(720, 500);
  if (!screen.Applied()) GTEST_SKIP() << "this window system's screen cannot be resized";
  DialogEnvironment env;
  QRect first;
  for (int opening : {1, 2}) {
    auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    // Lets the window's pending move and resize events arrive before its geometry is read.
    QCoreApplication::processEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = dialog->Widget()->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << opening;
    const QWidget* cancel = static_cast<TControl*>(dialog->FindComponent(QStringLiteral("btn_Cancel")))->Widget();
    // A frame inside the screen does not prove that the buttons can be reached, so Cancel's own
    // rectangle is checked too, mapped to the screen because a widget's position is relative to
    // its parent.
    EXPECT_TRUE(available.contains(QRect(cancel->mapToGlobal(QPoint(0, 0)), cancel->size()))) << opening;
    if (opening == 1)
      first = frame;
    else
      EXPECT_EQ(frame, first);  // as remembered, not raised to the form's minimum again
    dialog->Close();
  }
}
