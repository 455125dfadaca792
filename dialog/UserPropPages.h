#pragma once
// The pages of the two editions, declared once, in tree order: each dialog builds its tree from its
// list (Tfrm_UserProp::CreatePages), and the module's and the dialog's tests read the lists rather
// than counting pages. A page added to a list and to nothing else appears in that edition's tree.
#include <QString>
#include <span>

#include "pages/ClientUpdate_Frame.h"
#include "pages/DocProp_Frame.h"
#include "pages/DocView_Frame.h"
#include "pages/ExchangeProp_Frame.h"
#include "pages/FKTransferPropPP_Frame.h"
#include "pages/FKTransferPropZN_Frame.h"
#include "pages/FKTransferPropZR_Frame.h"
#include "pages/FKTransferPropZS_Frame.h"
#include "pages/FKTransferPropZV_Frame.h"
#include "pages/FKTransferProp_Frame.h"
#include "pages/LoanDoc_Frame.h"
#include "pages/MailParams_Frame.h"
#include "pages/OuterDocProp_Frame.h"
#include "pages/Pelk2BudgetProp_Frame.h"
#include "pages/Pelk2DocProp_Frame.h"
#include "pages/SystemWindow_Frame.h"
#include "pages/UserIntf_Frame.h"
#include "platform/vcl/ClassInfo.h"

struct TUserPropPageEntry {
  using TClassOf = const TClassInfo& (*)();
  const char* caption;             // the tree node's caption, UTF-8
  TClassOf pageClass;              // the page's class
  TClassOf parentClass = nullptr;  // the class of the page whose node holds this one; none at the top

  const QString& ClassName() const { return pageClass().Name(); }
};

namespace UserPropPagesDetail {

inline constexpr TUserPropPageEntry kInterfacePage{"Интерфейс", &Tfr_UserIntf::StaticClassInfo};
inline constexpr TUserPropPageEntry kDocViewPage{"Документы - просмотр", &Tfr_DocView::StaticClassInfo};
inline constexpr TUserPropPageEntry kSystemWindowPage{"Системные окна", &Tfr_SystemWindow::StaticClassInfo};
inline constexpr TUserPropPageEntry kClientUpdatePage{"Обновление клиентской части",
                                                      &Tfr_ClientUpdate::StaticClassInfo};
inline constexpr TUserPropPageEntry kMailPage{"Система сообщений между пользователями",
                                              &Tfr_MailParams::StaticClassInfo};

inline constexpr TUserPropPageEntry kBaseEditionPagesList[] = {
    kInterfacePage,    {"Документы - обработка", &Tfr_DocProp::StaticClassInfo},
    kDocViewPage,      kSystemWindowPage,
    kClientUpdatePage, kMailPage,
};

// The base edition's pages with the extended document page in place of the base one, then the
// extended edition's own, the five formats under their group.
inline constexpr TUserPropPageEntry kExtendedEditionPagesList[] = {
    kInterfacePage,
    {"Документы - обработка", &Tfr_Pelk2DocProp::StaticClassInfo},
    kDocViewPage,
    kSystemWindowPage,
    kClientUpdatePage,
    kMailPage,
    {"Exchange", &Tfr_ExchangeProp::StaticClassInfo},
    {"Просмотр бюджета", &Tfr_Pelk2BudgetProp::StaticClassInfo},
    {"Привлечение/Размещение средств", &TLoanDocFrame::StaticClassInfo},
    {"Обмен с СЭДО", &Tfr_OuterDocProp::StaticClassInfo},
    {"Обмен в форматах ФК", &Tfr_FKTransferProp::StaticClassInfo},
    {"ZR", &Tfr_FKTransferPropZR::StaticClassInfo, &Tfr_FKTransferProp::StaticClassInfo},
    {"ZS", &Tfr_FKTransferPropZS::StaticClassInfo, &Tfr_FKTransferProp::StaticClassInfo},
    {"ZN", &Tfr_FKTransferPropZN::StaticClassInfo, &Tfr_FKTransferProp::StaticClassInfo},
    {"ZV", &Tfr_FKTransferPropZV::StaticClassInfo, &Tfr_FKTransferProp::StaticClassInfo},
    {"PP", &Tfr_FKTransferPropPP::StaticClassInfo, &Tfr_FKTransferProp::StaticClassInfo},
};

}  // namespace UserPropPagesDetail

inline std::span<const TUserPropPageEntry> BaseEditionPages() { return UserPropPagesDetail::kBaseEditionPagesList; }
inline std::span<const TUserPropPageEntry> ExtendedEditionPages() {
  return UserPropPagesDetail::kExtendedEditionPagesList;
}

// The caption of the entry for the class; raises EFormError when the list has none.
QString PageCaption(std::span<const TUserPropPageEntry> pages, const QString& className);
// The index of the entry for the class, or -1.
int PageIndex(std::span<const TUserPropPageEntry> pages, const QString& className);
