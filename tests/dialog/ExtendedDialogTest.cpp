// The extended dialog with its real sixteen pages.
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/ui/ClientTreeView.h"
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
  TTreeNodes& nodes = dialog->Tree()->Items();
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
  TTreeNodes& nodes = dialog->Tree()->Items();
  nodes.Item(10)->Collapse(true);
  for (int i : {15, 10, 0, 11}) {
    dialog->Tree()->SetSelected(nodes.Item(i));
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
