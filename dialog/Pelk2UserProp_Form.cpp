/*
 * Adds the extended edition's pages after the base ones, giving each page its list entry and its
 * tree node in one step. The page list and the tree read in pre-order must run in parallel, so the
 * order of the calls here fixes both. Captions are looked up in the edition's page list by the
 * page's class name.
 */
#include "dialog/Pelk2UserProp_Form.h"

#include "dialog/UserPropPages.h"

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
  // Without a parent the node ends the top level, so in pre-order it follows the previous group's
  // last child.
  return parent ? TreeView->Items().AddChild(parent, caption) : TreeView->Items().Add(nullptr, caption);
}

void Tfrm_Pelk2UserProp::AddDocPage() {
  TStdUserPropFrame* page = CreatePage<Tfr_Pelk2DocProp>();
  AddPageUnder(page, nullptr, PageCaption(ExtendedEditionPages(), page->ClassName()));
}

void Tfrm_Pelk2UserProp::CreatePages() {
  Tfrm_UserProp::CreatePages();
  // Each page's caption is its entry's in the edition's page list (UserPropPages.h).
  const auto add = [this](TStdUserPropFrame* page, TTreeNode* parent) {
    return AddPageUnder(page, parent, PageCaption(ExtendedEditionPages(), page->ClassName()));
  };
  add(CreatePage<Tfr_ExchangeProp>(), nullptr);
  add(CreatePage<Tfr_Pelk2BudgetProp>(), nullptr);
  add(CreatePage<TLoanDocFrame>(), nullptr);
  add(CreatePage<Tfr_OuterDocProp>(), nullptr);
  // The format pages sit under their group's node, right after it, so that positions stay in step.
  TTreeNode* formats = add(CreatePage<Tfr_FKTransferProp>(), nullptr);
  // With the group at position n these take n+1 to n+5. A top-level page added among them would
  // follow all five in the tree but sit between them in the list.
  add(CreatePage<Tfr_FKTransferPropZR>(), formats);
  add(CreatePage<Tfr_FKTransferPropZS>(), formats);
  add(CreatePage<Tfr_FKTransferPropZN>(), formats);
  add(CreatePage<Tfr_FKTransferPropZV>(), formats);
  add(CreatePage<Tfr_FKTransferPropPP>(), formats);
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfrm_Pelk2UserProp, Tfrm_UserProp)
