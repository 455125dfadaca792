/*
 * Turns booleans, integers and colours into the text of an INI value and back. The parsers take
 * more spellings than the formatters write, so a value read and then formatted may come out spelt
 * differently but means the same. The functions share no state.
 */
#include "host/stores/IniValues.h"

#include <cstdint>
#include <limits>

#include "platform/sysutils/Conversions.h"
#include "platform/sysutils/Exception.h"

QString FormatIniBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

std::optional<bool> ParseIniBool(const QString& text) {
  // People who edit the file by hand write a switch the way other programs' files taught them.
  static const char16_t* const kTrue[] = {u"true", u"1", u"yes", u"on"};
  static const char16_t* const kFalse[] = {u"false", u"0", u"no", u"off"};
  for (const char16_t* spelling : kTrue)
    if (text.compare(QStringView(spelling), Qt::CaseInsensitive) == 0) return true;
  for (const char16_t* spelling : kFalse)
    if (text.compare(QStringView(spelling), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

QString FormatIniInt(int value) { return IntToStr(value); }

std::optional<int> ParseIniInt(const QString& text) {
  // StrToInt reports a bad text by throwing; only EConvertError becomes nullopt, any other
  // exception goes on to the caller.
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

QString FormatIniColor(TColor value) {
  // Padding and upper case apply to the digits alone, before the prefix is joined: 15 gives
  // 0x0000000F.
  return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

std::optional<TColor> ParseIniColor(const QString& text) {
  if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
    const qsizetype digits = text.size() - 2;
    if (digits < 1 || digits > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (qsizetype i = 2; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      int digit = -1;
      if (c >= u'0' && c <= u'9')
        digit = c - u'0';
      else if (c >= u'a' && c <= u'f')
        digit = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F')
        digit = c - u'A' + 10;
      if (digit < 0) return std::nullopt;
      // Cannot overflow: the eight digits allowed above fill exactly 32 bits.
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
  }
  qsizetype pos = 0;
  const bool negative = text.startsWith(u'-');
  if (negative || text.startsWith(u'+')) pos = 1;
  // An empty text or a lone sign ends here, otherwise it would read as 0.
  if (pos == text.size()) return std::nullopt;
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::int64_t{std::numeric_limits<std::uint32_t>::max()};
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char16_t c = text[pos].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    // Checked after every digit, so a long run of digits is refused before the 64-bit magnitude
    // can overflow.
    if (magnitude > limit) return std::nullopt;
  }
  // A negative number wraps to its 32-bit pattern: -1 becomes 0xFFFFFFFF.
  return static_cast<TColor>(static_cast<std::uint32_t>(negative ? -magnitude : magnitude));
}
