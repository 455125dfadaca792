#pragma once
// The plain ASCII shapes that stored names and numbers must have (identifiers, digit runs). Checked
// by hand: a regular expression would bring its engine's compiler into every start for a handful of
// one-line checks.
#include <QStringView>

#include "platform/sysutils/RuntimeExport.h"

// A letter or underscore, then letters, digits and underscores.
USERPROP_RUNTIME_EXPORT bool IsAsciiIdentifier(QStringView text);
// Only letters, digits and underscores, at least one.
USERPROP_RUNTIME_EXPORT bool IsAsciiWord(QStringView text);
// Only the decimal digits 0-9, between minLength and maxLength of them.
USERPROP_RUNTIME_EXPORT bool IsAsciiDigits(QStringView text, qsizetype minLength, qsizetype maxLength);
// Only the hexadecimal digits 0-9, a-f and A-F, between minLength and maxLength of them.
USERPROP_RUNTIME_EXPORT bool IsAsciiHexDigits(QStringView text, qsizetype minLength, qsizetype maxLength);
