/*
 * Holds each message as QString and UTF-8, and turns a caught exception into display text by its
 * dynamic type.
 */
#include "platform/sysutils/Exception.h"

#include <new>

// utf8_ reads message_, not the moved-from parameter, so message_ must stay declared first.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

QString ErrorText(const std::exception& error) {
  if (const auto* known = dynamic_cast<const Exception*>(&error)) return known->Message();
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return QStringLiteral(
        "Недостаточно памяти: программе не хватило оперативной памяти для этого действия. "
        "Закройте другие программы или уменьшите слишком большие файлы настроек и повторите");
  return QString::fromLocal8Bit(error.what());
}
