/*
 * Maps true to 1 and false to 0, as text.
 */
#include "host/base/BoolTo01Str.h"

QString BoolTo01Str(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
