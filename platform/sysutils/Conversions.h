#pragma once
#include <QString>
#include <cstdint>

// Strict: an optional sign and decimal digits that fit 32 bits; anything else, blanks included,
// raises EConvertError quoting the text.
int StrToInt(const QString& text);
// Lenient: the default wherever the strict conversion would raise.
int StrToIntDef(const QString& text, int defaultValue);
QString IntToStr(std::int64_t value);
// Lower case as the user's locale does it, so Cyrillic letters are lowered too.
QString AnsiLowerCase(const QString& text);
