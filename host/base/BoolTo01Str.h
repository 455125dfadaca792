#pragma once
// Booleans as the server keeps them in user properties.
#include <QString>

QString BoolTo01Str(bool value);  // "1" or "0"
