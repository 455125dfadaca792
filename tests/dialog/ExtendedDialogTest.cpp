// The extended dialog with its real sixteen pages.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/stores/ClientParams.h"
#include "host/stores/Pelk2ClientParams.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ScrollBox.h"

TEST(ExtendedDialog, SixteenPagesInTreeOrderWithTheFormatsUnderTheirGroup) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  const std::pair<const char*, const char*> expected[] = {
      {"Интерфейс", "Tfr_UserIntf"},
      {"Документы - обработка", "Tfr_Pelk2DocProp"},
      {"Документы - просмотр", "Tfr_DocView"},
      {"Системные окна", "Tfr_SystemWindow"},
      {"Обновление клиентской части", "Tfr_ClientUpdate"},
      {"Система сообщений между пользователями", "Tfr_MailParams"},
      {"Exchange", "Tfr_ExchangeProp"},
      {"Просмотр бюджета", "Tfr_Pelk2BudgetProp"},
      {"Привлечение/Размещение средств", "TLoanDocFrame"},
      {"Обмен с СЭДО", "Tfr_OuterDocProp"},
      {"Обмен в форматах ФК", "Tfr_FKTransferProp"},
      {"ZR", "Tfr_FKTransferPropZR"},
      {"ZS", "Tfr_FKTransferPropZS"},
      {"ZN", "Tfr_FKTransferPropZN"},
      {"ZV", "Tfr_FKTransferPropZV"},
      {"PP", "Tfr_FKTransferPropPP"},
  };
  TTreeNodes& nodes = dialog->PageTree()->Items();
  ASSERT_EQ(dialog->PageCount(), 16);
  ASSERT_EQ(nodes.Count(), 16);
  TTreeNode* group = nodes.Item(10);
  for (int i = 0; i < 16; ++i) {
    const auto [caption, className] = expected[i];
    EXPECT_EQ(nodes.Item(i)->Text(), QString::fromUtf8(caption));
    EXPECT_EQ(dialog->Pages(i)->ClassName(), QString::fromLatin1(className));
    EXPECT_EQ(nodes.Item(i)->Parent(), i > 10 ? group : nullptr) << caption;
  }
}

TEST(ExtendedDialog, SelectingShowsThePageAtTheNodesPositionAlsoWithTheGroupCollapsed) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  dialog->Show();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  nodes.Item(10)->Collapse(true);
  for (int i : {15, 10, 0, 11}) {
    dialog->PageTree()->SetSelected(nodes.Item(i));
    for (int page = 0; page < dialog->PageCount(); ++page) EXPECT_EQ(dialog->Pages(page)->Visible(), page == i) << i << " " << page;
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
  EXPECT_EQ(dialog->Constraints().MinWidth, std::max(800, area->Left() + 472 + frame));
  EXPECT_EQ(dialog->Constraints().MinHeight, 540);
}

TEST(ExtendedDialog, EditsOnTheReloadingPagesSurviveMovingThroughTheTree) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  auto* toolTips = dynamic_cast<TCheckBox*>(dialog->Pages(0)->FindComponent(QStringLiteral("cbGridShowToolTips")));
  auto* days = dynamic_cast<TNumberEdit*>(dialog->Pages(8)->FindComponent(QStringLiteral("edtGuaranteeObligationFinishDateWarning")));
  ASSERT_NE(toolTips, nullptr);
  ASSERT_NE(days, nullptr);
  // Two openings of the same dialog: each shows what the store holds, and keeps what is typed.
  for (int opening : {1, 2}) {
    ClientParams().SetGridShowToolTips(opening == 2);
    Pelk2ClientParams().SetGuaranteeObligationFinishDateWarning(opening);
    dialog->Show();
    QApplication::setActiveWindow(dialog->Widget());
    EXPECT_EQ(toolTips->Checked(), opening == 2) << opening;
    EXPECT_EQ(days->Value(), opening) << opening;

    dialog->PageTree()->SetSelected(nodes.Item(0));
    toolTips->SetFocus();
    QTest::keyClick(toolTips->Widget(), Qt::Key_Space);
    dialog->PageTree()->SetSelected(nodes.Item(8));
    days->SetFocus();
    days->LineEditWidget()->selectAll();
    QTest::keyClicks(days->LineEditWidget(), QStringLiteral("30"));
    for (int node : {2, 0, 8, 15}) dialog->PageTree()->SetSelected(nodes.Item(node));
    EXPECT_EQ(toolTips->Checked(), opening != 2) << opening;
    EXPECT_EQ(days->Value(), 30) << opening;

    QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_F9);
    ASSERT_FALSE(dialog->Showing()) << opening;
    EXPECT_EQ(ClientParams().GetGridShowToolTips(), opening != 2) << opening;
    EXPECT_EQ(Pelk2ClientParams().GetGuaranteeObligationFinishDateWarning(), 30) << opening;
  }
}
