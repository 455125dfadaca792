#pragma once
// What XML 1.0 can carry. A character outside its repertoire (most control characters, U+FFFE,
// U+FFFF, half of a surrogate pair) cannot be written into a document in any form, so it is refused
// before it gets into one rather than cutting the text short on the reading side.
#include <QByteArrayView>
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

// UTF-16 index of the first character that XML cannot carry, or -1 when there is none.
USERPROP_RUNTIME_EXPORT qsizetype FindNonXmlChar(const QString& text);
// Raises EDOMError naming the character and its position; `what` says whose text it is.
USERPROP_RUNTIME_EXPORT void CheckXmlChars(const QString& text, const QString& what);
// The XML 1.0 Name production: element and attribute names.
USERPROP_RUNTIME_EXPORT bool IsXmlName(const QString& name);

// The first place in UTF-8 text that XML cannot carry: a character outside its repertoire (a
// surrogate written out as three bytes among them), or bytes that are no UTF-8 at all.
struct Utf8XmlFlaw {
  qsizetype offset = -1;      // in bytes; -1 when there is none
  qsizetype utf16Index = -1;  // where the character would stand in UTF-16 text
  char32_t code = 0;          // the character; kNotUtf8 (Utf8.h) for bytes that are not UTF-8
};
USERPROP_RUNTIME_EXPORT Utf8XmlFlaw FindNonXmlUtf8(QByteArrayView text);
// CheckXmlChars for UTF-8 text, in the same words, the position counted in UTF-16 units as there.
USERPROP_RUNTIME_EXPORT void CheckXmlCharsUtf8(QByteArrayView text, const QString& what);
