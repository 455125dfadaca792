#pragma once
// Booleans as the server keeps them in user properties.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

USERPROP_RUNTIME_EXPORT QString BoolTo01Str(bool value);  // "1" or "0"
