#pragma once
#include <QString>
#include <cstdint>

#include "platform/sysutils/RuntimeExport.h"

// Strict: an optional sign and decimal digits that fit 32 bits; anything else, blanks included,
// raises EConvertError quoting the text.
USERPROP_RUNTIME_EXPORT int StrToInt(const QString& text);
// Lenient: the default wherever the strict conversion would raise.
USERPROP_RUNTIME_EXPORT int StrToIntDef(const QString& text, int defaultValue);
USERPROP_RUNTIME_EXPORT QString IntToStr(std::int64_t value);
// Lower case as the user's locale does it, so Cyrillic letters are lowered too.
USERPROP_RUNTIME_EXPORT QString AnsiLowerCase(const QString& text);
