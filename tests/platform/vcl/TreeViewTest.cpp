// The tree view: pre-order absolute indexes over nested and collapsed nodes, selection by the
// program, by a click and by a right click, OnChange on every change, read-only labels.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// Pages of the extended dialog, roughly: a group node whose children were added later than a
// following top-level node, and a nested branch.
struct TreeWindow {
  // Declared before tree because members initialise in declaration order and the next initialiser
  // already calls form.get().
  TOwned<TForm> form{new TForm(nullptr)};
  TTreeView* tree = new TTreeView(form.get());
  // Nodes handed to OnChange, oldest first. A cleared selection is recorded as a null entry.
  std::vector<TTreeNode*> changes;
  TTreeNode *intf, *docs, *docsIn, *docsOut, *docsOutArchive, *view, *formats, *zr, *pp;

  // Builds nine nodes and attaches OnChange last, so nothing that happens while the tree is filled
  // lands in changes.
  TreeWindow() {
    SetFormScale(1.0);
    form->SetClientWidth(300);
    form->SetClientHeight(400);
    tree->SetAlign(alClient);
    tree->SetParent(form.get());
    TTreeNodes& items = tree->Items();
    intf = items.Add(nullptr, QStringLiteral("Интерфейс"));
    // Add takes a sibling and AddChild takes a parent, so docs becomes a second top-level node
    // beside intf and not a child of it.
    docs = items.Add(intf, QStringLiteral("Документы"));
    // Third to be created but sixth in the tree: docs later gains three descendants at indexes 2
    // to 4, which pushes view to 5. An index that merely followed creation order would fail here.
    view = items.Add(nullptr, QStringLiteral("Просмотр"));
    docsIn = items.AddChild(docs, QStringLiteral("Входящие"));
    docsOut = items.Add(docsIn, QStringLiteral("Исходящие"));  // a sibling: under the same parent
    docsOutArchive = items.AddChild(docsOut, QStringLiteral("Архив"));
    formats = items.AddChild(nullptr, QStringLiteral("Форматы"));
    zr = items.AddChild(formats, QStringLiteral("ZR"));
    pp = items.AddChild(formats, QStringLiteral("PP"));
    // The handler captures this, so a TreeWindow has to stay at the address where it was built.
    // The tests keep it as a local and don't copy or move it.
    tree->OnChange = [this](TObject* sender, TTreeNode* node) {
      EXPECT_EQ(sender, tree);
      changes.push_back(node);
    };
  }

  // Called before mouse or key events are sent, so that the widget is on screen and changes holds
  // only what the test itself causes.
  void ShowAndForget() {
    form->Show();
    changes.clear();  // taking the focus may make the first node current
  }
  // Finds the item by its label, since the tests hold TTreeNode pointers and the click needs a
  // widget position. With equal labels the last match would win, so labels in this window must
  // stay unique. Scrolling comes before measuring because the rectangle is relative to the
  // viewport and moves with it.
  QPoint PointOf(TTreeNode* node) const {
    QTreeWidget* widget = tree->TreeWidget();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItem* i : widget->findItems(node->Text(), Qt::MatchExactly | Qt::MatchRecursive)) item = i;
    widget->scrollToItem(item);
    return widget->visualItemRect(item).center();
  }
  void Click(TTreeNode* node, Qt::MouseButton button) {
    // The event goes to the viewport, whose coordinates PointOf returns, and not to the tree
    // widget around it.
    QTest::mouseClick(tree->TreeWidget()->viewport(), button, {}, PointOf(node));
  }
};

}  // namespace

TEST(TreeView, AbsoluteIndexIsThePreOrderPositionAlsoWhenCollapsed) {
  TreeWindow window;
  const std::vector<std::pair<TTreeNode*, int>> expected = {
      {window.intf, 0}, {window.docs, 1},    {window.docsIn, 2}, {window.docsOut, 3}, {window.docsOutArchive, 4},
      {window.view, 5}, {window.formats, 6}, {window.zr, 7},     {window.pp, 8},
  };
  // Tests both directions, node to index and index to node. The ASSERT leaves only this lambda, so
  // a wrong count in one state still lets the later states run.
  auto check = [&](const char* state) {
    ASSERT_EQ(window.tree->Items().Count(), 9) << state;
    for (auto [node, index] : expected) {
      EXPECT_EQ(node->AbsoluteIndex(), index) << node->Text().toStdString() << ", " << state;
      EXPECT_EQ(window.tree->Items().Item(index), node) << index << ", " << state;
    }
  };
  check("as added");
  window.docs->Expand(true);
  window.formats->Expand(false);
  check("expanded");
  window.docs->Collapse(true);
  window.formats->Collapse(false);
  check("collapsed");

  EXPECT_EQ(window.docsOutArchive->Parent(), window.docsOut);
  // Levels count from 0 at the top: docs is 0, docsOut 1, docsOutArchive 2.
  EXPECT_EQ(window.docsOutArchive->Level(), 2);
  EXPECT_EQ(window.formats->Parent(), nullptr);
  EXPECT_EQ(window.formats->Count(), 2);
  EXPECT_EQ(window.formats->Item(1), window.pp);
  // Index counts among siblings, so pp is 1 here while its absolute index is 8.
  EXPECT_EQ(window.pp->Index(), 1);
  // Nine nodes make 0 to 8 the valid range; 9 is the first index past the end.
  EXPECT_THROW(window.tree->Items().Item(9), EListError);
  EXPECT_THROW(window.tree->Items().Item(-1), EListError);
}

TEST(TreeView, ExpandAndCollapseReachDescendantsOnlyWhenRecursive) {
  TreeWindow window;
  window.docs->Expand(false);
  EXPECT_TRUE(window.docs->Expanded());
  EXPECT_FALSE(window.docsOut->Expanded());
  window.docs->Expand(true);
  EXPECT_TRUE(window.docsOut->Expanded());
  // A plain collapse hides docsOut but leaves its own expanded state alone, so it would reappear
  // open.
  window.docs->Collapse(false);
  EXPECT_FALSE(window.docs->Expanded());
  EXPECT_TRUE(window.docsOut->Expanded());
  window.docs->Collapse(true);
  EXPECT_FALSE(window.docsOut->Expanded());
}

TEST(TreeView, ProgramSelectionRunsOnChangeOncePerChange) {
  TreeWindow window;
  window.tree->SetSelected(window.pp);  // inside a collapsed branch
  EXPECT_EQ(window.tree->Selected(), window.pp);
  EXPECT_TRUE(window.pp->Selected());
  // Selecting the current node again must add no entry, which is why the list below has three
  // entries for four calls.
  window.tree->SetSelected(window.pp);
  window.tree->SetSelected(window.view);
  window.tree->SetSelected(nullptr);
  EXPECT_EQ(window.changes, (std::vector<TTreeNode*>{window.pp, window.view, nullptr}));
  EXPECT_EQ(window.tree->Selected(), nullptr);
}

TEST(TreeView, ClickSelectsTheNodeAndRunsOnChange) {
  TreeWindow window;
  window.ShowAndForget();
  window.Click(window.view, Qt::LeftButton);
  EXPECT_EQ(window.tree->Selected(), window.view);
  // Qt keeps the current item and the selected state apart, so both are checked.
  EXPECT_TRUE(window.tree->TreeWidget()->currentItem()->isSelected());
  EXPECT_EQ(window.changes, std::vector<TTreeNode*>{window.view});

  // view has no children, so the next row down is formats.
  QTest::keyClick(window.tree->TreeWidget(), Qt::Key_Down);  // the user moves on with the keyboard
  EXPECT_EQ(window.tree->Selected(), window.formats);
  EXPECT_EQ(window.changes.back(), window.formats);
}

TEST(TreeView, RightClickSelectsOnlyWithRightClickSelect) {
  for (bool rightClickSelect : {false, true}) {
    TreeWindow window;
    window.tree->SetRightClickSelect(rightClickSelect);
    window.ShowAndForget();
    // Gives both passes the same starting selection. The entry this may record is cleared before
    // the click under test.
    window.tree->SetSelected(window.intf);
    window.changes.clear();
    window.Click(window.view, Qt::RightButton);
    EXPECT_EQ(window.tree->Selected(), rightClickSelect ? window.view : window.intf) << rightClickSelect;
    EXPECT_EQ(window.changes, rightClickSelect ? std::vector<TTreeNode*>{window.view} : std::vector<TTreeNode*>{})
        << rightClickSelect;
  }
}

TEST(TreeView, ReadOnlyLabelsCannotBeEdited) {
  for (bool readOnly : {false, true}) {
    TreeWindow window;
    window.tree->SetReadOnly(readOnly);
    window.ShowAndForget();
    window.tree->SetSelected(window.view);
    QTest::keyClick(window.tree->TreeWidget(), Qt::Key_F2);
    auto* editor = window.tree->TreeWidget()->findChild<QLineEdit*>();
    // Qt edits an item label in a line edit inside the widget, so a visible one means that editing
    // has begun. Read-only mode must leave none.
    EXPECT_EQ(editor != nullptr && editor->isVisible(), !readOnly) << readOnly;
    if (!readOnly && editor) {
      editor->setText(QStringLiteral("Обзор"));
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::processEvents();  // the editor commits through a queued call
      EXPECT_EQ(window.view->Text(), QStringLiteral("Обзор"));
    }
  }
}

TEST(TreeView, ClearEmptiesTheTreeWithoutStaleSelection) {
  TreeWindow window;
  // The selected node is a nested one that Clear destroys, so Selected must turn null and not keep
  // pointing at it.
  window.tree->SetSelected(window.zr);
  window.tree->Items().Clear();
  EXPECT_EQ(window.tree->Items().Count(), 0);
  EXPECT_EQ(window.tree->Selected(), nullptr);
  TTreeNode* fresh = window.tree->Items().Add(nullptr, QStringLiteral("Новый"));
  EXPECT_EQ(fresh->AbsoluteIndex(), 0);
}
