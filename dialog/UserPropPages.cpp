/*
 * Both lookups scan the list in order, so the first entry for a class wins; CreatePages uses the
 * index as the parent node's position in the tree.
 */
#include "dialog/UserPropPages.h"

#include "platform/sysutils/Exception.h"

QString PageCaption(std::span<const TUserPropPageEntry> pages, const QString& className) {
  for (const TUserPropPageEntry& page : pages)
    if (page.ClassName() == className) return QString::fromUtf8(page.caption);
  throw EFormError(
      QStringLiteral("Внутренняя ошибка программы: страницы %1 нет в списке страниц диалога").arg(className));
}

int PageIndex(std::span<const TUserPropPageEntry> pages, const QString& className) {
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i].ClassName() == className) return static_cast<int>(i);
  return -1;
}
