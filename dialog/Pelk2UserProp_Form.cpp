#include "dialog/Pelk2UserProp_Form.h"

#include "host/ui/ClientTreeView.h"
#include "pages/ExchangeProp_Frame.h"
#include "pages/FKTransferPropPP_Frame.h"
#include "pages/FKTransferPropZN_Frame.h"
#include "pages/FKTransferPropZR_Frame.h"
#include "pages/FKTransferPropZS_Frame.h"
#include "pages/FKTransferPropZV_Frame.h"
#include "pages/FKTransferProp_Frame.h"
#include "pages/LoanDoc_Frame.h"
#include "pages/OuterDocProp_Frame.h"
#include "pages/Pelk2BudgetProp_Frame.h"
#include "pages/Pelk2DocProp_Frame.h"

TTreeNode* Tfrm_Pelk2UserProp::AddPageUnder(TStdUserPropFrame* page, TTreeNode* parent, const QString& caption) {
  RegisterPage(page);
  return parent ? TreeView->Items().AddChild(parent, caption) : TreeView->Items().Add(nullptr, caption);
}

void Tfrm_Pelk2UserProp::AddDocPage() {
  AddPageUnder(CreatePage<Tfr_Pelk2DocProp>(), nullptr, QStringLiteral("Документы - обработка"));
}

void Tfrm_Pelk2UserProp::CreatePages() {
  Tfrm_UserProp::CreatePages();
  AddPageUnder(CreatePage<Tfr_ExchangeProp>(), nullptr, QStringLiteral("Exchange"));
  AddPageUnder(CreatePage<Tfr_Pelk2BudgetProp>(), nullptr, QStringLiteral("Просмотр бюджета"));
  AddPageUnder(CreatePage<TLoanDocFrame>(), nullptr, QStringLiteral("Привлечение/Размещение средств"));
  AddPageUnder(CreatePage<Tfr_OuterDocProp>(), nullptr, QStringLiteral("Обмен с СЭДО"));
  // The format pages sit under their group's node, right after it, so that positions stay in step.
  TTreeNode* formats = AddPageUnder(CreatePage<Tfr_FKTransferProp>(), nullptr, QStringLiteral("Обмен в форматах ФК"));
  AddPageUnder(CreatePage<Tfr_FKTransferPropZR>(), formats, QStringLiteral("ZR"));
  AddPageUnder(CreatePage<Tfr_FKTransferPropZS>(), formats, QStringLiteral("ZS"));
  AddPageUnder(CreatePage<Tfr_FKTransferPropZN>(), formats, QStringLiteral("ZN"));
  AddPageUnder(CreatePage<Tfr_FKTransferPropZV>(), formats, QStringLiteral("ZV"));
  AddPageUnder(CreatePage<Tfr_FKTransferPropPP>(), formats, QStringLiteral("PP"));
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfrm_Pelk2UserProp, Tfrm_UserProp)
