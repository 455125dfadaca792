#pragma once
// Errors quote the input they refuse so that a person can find it; a line of a hundred megabytes
// must still give a message that fits a message box, so a long input is cut.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

// The text in single quotes; past kQuotedInputLimit characters only its beginning, an ellipsis and
// how long the whole text is ("всего символов: N").
USERPROP_RUNTIME_EXPORT QString QuotedInput(const QString& text);

inline constexpr qsizetype kQuotedInputLimit = 200;
