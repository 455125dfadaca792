#pragma once
// How client.ini spells the values of each store type. A parse gives nullopt for a text that is not
// of the type; the text comes with the file's blanks around it already taken off.
#include <QString>
#include <optional>

#include "platform/sysutils/Color.h"
#include "platform/sysutils/RuntimeExport.h"

USERPROP_RUNTIME_EXPORT QString FormatIniBool(bool value);  // true, false
// true/false, 1/0, yes/no, on/off, letter case ignored.
USERPROP_RUNTIME_EXPORT std::optional<bool> ParseIniBool(const QString& text);

USERPROP_RUNTIME_EXPORT QString FormatIniInt(int value);  // decimal
USERPROP_RUNTIME_EXPORT std::optional<int> ParseIniInt(
    const QString& text);  // an optional sign and decimal digits, 32 bits

// 0x and eight hexadecimal digits. Read: 0x and one to eight digits, or a decimal number, unsigned
// or as the platform's signed 32-bit colour (-16777201 is 0xFF00000F).
USERPROP_RUNTIME_EXPORT QString FormatIniColor(TColor value);
USERPROP_RUNTIME_EXPORT std::optional<TColor> ParseIniColor(const QString& text);
