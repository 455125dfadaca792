#pragma once
// The pages of the two editions, declared once, in tree order: the dialogs build their trees from
// these lists (UserProp_Form.cpp, Pelk2UserProp_Form.cpp), and the module's and the dialog's tests
// read them rather than counting pages.
#include <QString>
#include <span>

struct TUserPropPageEntry {
  const char* caption;    // the tree node's caption, UTF-8
  const char* className;  // the page's class
  int parent = -1;        // index in the same list of the parent node's entry; -1 at the top level
};

namespace UserPropPagesDetail {

// The second entry is the document page, which the extended edition replaces (AddDocPage).
inline constexpr TUserPropPageEntry kBaseEditionPagesList[] = {
    {"Интерфейс", "Tfr_UserIntf"},
    {"Документы - обработка", "Tfr_DocProp"},
    {"Документы - просмотр", "Tfr_DocView"},
    {"Системные окна", "Tfr_SystemWindow"},
    {"Обновление клиентской части", "Tfr_ClientUpdate"},
    {"Система сообщений между пользователями", "Tfr_MailParams"},
};

inline constexpr int kFormatGroupEntry = 10;  // the group of the format pages, below
inline constexpr TUserPropPageEntry kExtendedEditionPagesList[] = {
    kBaseEditionPagesList[0],
    {"Документы - обработка", "Tfr_Pelk2DocProp"},
    kBaseEditionPagesList[2],
    kBaseEditionPagesList[3],
    kBaseEditionPagesList[4],
    kBaseEditionPagesList[5],
    {"Exchange", "Tfr_ExchangeProp"},
    {"Просмотр бюджета", "Tfr_Pelk2BudgetProp"},
    {"Привлечение/Размещение средств", "TLoanDocFrame"},
    {"Обмен с СЭДО", "Tfr_OuterDocProp"},
    {"Обмен в форматах ФК", "Tfr_FKTransferProp"},
    {"ZR", "Tfr_FKTransferPropZR", kFormatGroupEntry},
    {"ZS", "Tfr_FKTransferPropZS", kFormatGroupEntry},
    {"ZN", "Tfr_FKTransferPropZN", kFormatGroupEntry},
    {"ZV", "Tfr_FKTransferPropZV", kFormatGroupEntry},
    {"PP", "Tfr_FKTransferPropPP", kFormatGroupEntry},
};
static_assert(kExtendedEditionPagesList[kFormatGroupEntry].parent == -1);

}  // namespace UserPropPagesDetail

// The base edition's six pages.
inline std::span<const TUserPropPageEntry> BaseEditionPages() { return UserPropPagesDetail::kBaseEditionPagesList; }
// The extended edition's: the base edition's, its document page replaced by the extended one, then
// its own, the five formats under their group.
inline std::span<const TUserPropPageEntry> ExtendedEditionPages() {
  return UserPropPagesDetail::kExtendedEditionPagesList;
}

// The caption of the entry for the class; raises EFormError when the list has none, so that a page
// added to a dialog but not to its list fails at once.
QString PageCaption(std::span<const TUserPropPageEntry> pages, const QString& className);
