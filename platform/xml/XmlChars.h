#pragma once
// What XML 1.0 can carry. A character outside its repertoire (most control characters, U+FFFE,
// U+FFFF, half of a surrogate pair) cannot be written into a document in any form, so it is refused
// before it gets into one rather than cutting the text short on the reading side.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

// UTF-16 index of the first character that XML cannot carry, or -1 when there is none.
USERPROP_RUNTIME_EXPORT qsizetype FindNonXmlChar(const QString& text);
// Raises EDOMError naming the character and its position; `what` says whose text it is.
USERPROP_RUNTIME_EXPORT void CheckXmlChars(const QString& text, const QString& what);
// The XML 1.0 Name production: element and attribute names.
USERPROP_RUNTIME_EXPORT bool IsXmlName(const QString& name);
