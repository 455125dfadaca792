// The extended dialog with its real pages.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/UserPropPages.h"
#include "host/stores/ClientParams.h"
#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ScrollBox.h"

// The group whose entries follow it as its children: the format pages'.
int FormatGroup() {
  // The first entry with a parent settles the answer: its parent's class name is looked up in the
  // same list, and that position is also the index of the group's tree node.
  for (const TUserPropPageEntry& page : ExtendedEditionPages())
    if (page.parentClass) return PageIndex(ExtendedEditionPages(), page.parentClass().Name());
  // No entry has a parent. The caller uses the result as a node index unchecked, so it relies on
  // the list holding at least one child page.
  return -1;
}

TEST(ExtendedDialog, ThePagesOfItsListInTreeOrderEachUnderItsParentsNode) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  const auto pages = ExtendedEditionPages();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  // Both counts must match before the loop, which uses one index for the list, the pages and the
  // nodes.
  ASSERT_EQ(dialog->PageCount(), static_cast<int>(pages.size()));
  ASSERT_EQ(nodes.Count(), static_cast<int>(pages.size()));
  for (int i = 0; i < dialog->PageCount(); ++i) {
    const TUserPropPageEntry& page = pages[static_cast<std::size_t>(i)];
    EXPECT_EQ(nodes.Item(i)->Text(), QString::fromUtf8(page.caption));
    EXPECT_EQ(dialog->Pages(i)->ClassName(), page.ClassName());
    // Node i stands for entry i, so the position of the parent's class in the list finds the
    // parent's node; an entry without a parent class must sit at the top level, with a null
    // parent.
    const TTreeNode* parent = page.parentClass ? nodes.Item(PageIndex(pages, page.parentClass().Name())) : nullptr;
    EXPECT_EQ(nodes.Item(i)->Parent(), parent) << page.caption;
  }
  // The base edition's pages come first, its document page replaced by the extended one.
  const auto base = BaseEditionPages();
  // Only captions are compared, since the class behind entry 1 differs between the editions.
  for (std::size_t i = 0; i < base.size(); ++i) EXPECT_STREQ(pages[i].caption, base[i].caption);
  EXPECT_EQ(pages[1].ClassName(), QStringLiteral("Tfr_Pelk2DocProp"));
}

// A page class named in a list, and nowhere else, gets its node where the list puts it.
constexpr TUserPropPageEntry kListWithAnAddedPage[] = {
    {"Интерфейс", &Tfr_UserIntf::StaticClassInfo},
    {"Обмен в форматах ФК", &Tfr_FKTransferProp::StaticClassInfo},
    {"Added", &Tfr_DocView::StaticClassInfo, &Tfr_FKTransferProp::StaticClassInfo},
    {"Last", &Tfr_MailParams::StaticClassInfo},
};
class TDialogOfAnotherList : public Tfrm_Pelk2UserProp {
  DECLARE_CLASS_INFO()
public:
  using Tfrm_Pelk2UserProp::Tfrm_Pelk2UserProp;
  // The span points into a constant array of static lifetime, so it stays valid after the return.
  std::span<const TUserPropPageEntry> PageList() const override { return kListWithAnAddedPage; }
};
IMPLEMENT_EMPTY_CLASS_INFO(TDialogOfAnotherList, Tfrm_Pelk2UserProp)

TEST(ExtendedDialog, APageAddedToTheListAndToNothingElseAppearsInTheTree) {
  DialogEnvironment env;
  auto dialog = CreateDialog<TDialogOfAnotherList>();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  ASSERT_EQ(nodes.Count(), 4);
  EXPECT_EQ(nodes.Item(2)->Text(), QStringLiteral("Added"));
  EXPECT_EQ(nodes.Item(2)->Parent(), nodes.Item(1));
  EXPECT_EQ(dialog->Pages(2)->ClassName(), QStringLiteral("Tfr_DocView"));
  // "Last" follows a child but names no parent, so the tree must return to the top level after
  // "Added".
  EXPECT_EQ(nodes.Item(3)->Parent(), nullptr);
}

TEST(ExtendedDialog, SelectingShowsThePageAtTheNodesPositionAlsoWithTheGroupCollapsed) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  const int group = FormatGroup();
  // Collapsing hides the group's children but must not shift positions: group + 1 still means the
  // first child, not the next row on screen.
  nodes.Item(group)->Collapse(true);
  for (int i : {dialog->PageCount() - 1, group, 0, group + 1}) {
    dialog->PageTree()->SetSelected(nodes.Item(i));
    // Every page is checked, so a page left visible from the previous selection fails too.
    for (int page = 0; page < dialog->PageCount(); ++page)
      EXPECT_EQ(dialog->Pages(page)->Visible(), page == i) << i << " " << page;
  }
}

TEST(ExtendedDialog, MinimumSizesFollowTheWidestAndTallestPage) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  auto* area = dynamic_cast<TScrollBox*>(dialog->Pages(0)->Parent());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->Constraints().MinWidth, 472);
  EXPECT_EQ(area->Constraints().MinHeight, 600);
  const int frame = dialog->Width() - dialog->ClientWidth();
  // The width limit counts the frame, so it is added to the client width needed. The floor of 800
  // decides as long as the area's left edge and the frame together take 328 or less (800 - 472).
  EXPECT_EQ(dialog->Constraints().MinWidth, std::max(800, area->Left() + 472 + frame));
  // Unlike the width, the height limit does not follow the pages: 540 is less than the 600 the
  // area asks for.
  EXPECT_EQ(dialog->Constraints().MinHeight, 540);
}

TEST(ExtendedDialog, EditsOnTheReloadingPagesSurviveMovingThroughTheTree) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  auto* toolTips = dynamic_cast<TCheckBox*>(dialog->Pages(0)->FindComponent(QStringLiteral("cbGridShowToolTips")));
  auto* days = dynamic_cast<TNumberEdit*>(
      PageOfClass(*dialog, "TLoanDocFrame")->FindComponent(QStringLiteral("edtGuaranteeObligationFinishDateWarning")));
  ASSERT_NE(toolTips, nullptr);
  ASSERT_NE(days, nullptr);
  // Two openings of the same dialog: each shows what the store holds, and keeps what is typed.
  for (int opening : {1, 2}) {
    // The stores are filled before Show so that the opening has new values to load. In the second
    // opening the box is already ticked from the first, so it is the number, going from 30 to 2,
    // that proves the reload.
    ClientParams().SetGridShowToolTips(opening == 2);
    Pelk2ClientParams().SetGuaranteeObligationFinishDateWarning(opening);
    dialog->Show();
    // Keyboard focus needs an active window, and the SetFocus calls below depend on it.
    QApplication::setActiveWindow(dialog->Widget());
    EXPECT_EQ(toolTips->Checked(), opening == 2) << opening;
    EXPECT_EQ(days->Value(), opening) << opening;

    dialog->PageTree()->SetSelected(nodes.Item(0));
    toolTips->SetFocus();
    QTest::keyClick(toolTips->Widget(), Qt::Key_Space);
    dialog->PageTree()->SetSelected(nodes.Item(8));
    days->SetFocus();
    // Selecting the old digit makes the typing replace it; otherwise 30 would be added to the 1 or
    // 2 already there.
    days->LineEditWidget()->selectAll();
    QTest::keyClicks(days->LineEditWidget(), QStringLiteral("30"));
    // Leaves both edited pages, returns to each and ends elsewhere. A page that filled itself from
    // the store again on the way would show 1 or 2 instead of 30.
    for (int node : {2, 0, 8, 15}) dialog->PageTree()->SetSelected(nodes.Item(node));
    EXPECT_EQ(toolTips->Checked(), opening != 2) << opening;
    EXPECT_EQ(days->Value(), 30) << opening;

    // F9 goes to the tree, not to the edited field, and must both close the dialog and store the
    // edits.
    QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9);
    ASSERT_FALSE(dialog->Showing()) << opening;
    // Space inverted the loaded state: false became true in the first opening, true became false
    // in the second.
    EXPECT_EQ(ClientParams().GetGridShowToolTips(), opening != 2) << opening;
    EXPECT_EQ(Pelk2ClientParams().GetGuaranteeObligationFinishDateWarning(), 30) << opening;
  }
}
