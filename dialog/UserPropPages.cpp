/*
 * Finds a page's tree caption by scanning the given edition's list for its class name.
 */
#include "dialog/UserPropPages.h"

#include "platform/sysutils/Exception.h"

QString PageCaption(std::span<const TUserPropPageEntry> pages, const QString& className) {
  // The match is case-sensitive, and the first of duplicate entries wins.
  for (const TUserPropPageEntry& page : pages)
    if (className == QLatin1String(page.className)) return QString::fromUtf8(page.caption);
  throw EFormError(
      QStringLiteral("Внутренняя ошибка программы: страницы %1 нет в списке страниц диалога").arg(className));
}
