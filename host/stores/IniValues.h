#pragma once
// How client.ini spells the values of each store type. A parse gives nullopt for a text that is not
// of the type; the text comes with the file's blanks around it already taken off.
#include <QString>
#include <optional>

#include "platform/sysutils/Color.h"

QString FormatIniBool(bool value);  // true, false
// true/false, 1/0, yes/no, on/off, letter case ignored.
std::optional<bool> ParseIniBool(const QString& text);

QString FormatIniInt(int value);  // decimal
std::optional<int> ParseIniInt(const QString& text);  // an optional sign and decimal digits, 32 bits

// 0x and eight hexadecimal digits. Read: 0x and one to eight digits, or a decimal number, unsigned
// or as the platform's signed 32-bit colour (-16777201 is 0xFF00000F).
QString FormatIniColor(TColor value);
std::optional<TColor> ParseIniColor(const QString& text);
