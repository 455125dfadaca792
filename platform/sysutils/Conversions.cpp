/*
 * Converts between integers and text; StrToInt and StrToIntDef share ParseInt32 and differ only in
 * answering its nullopt with an exception or the default.
 */
#include "platform/sysutils/Conversions.h"

#include <QLocale>
#include <limits>
#include <optional>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

std::optional<int> ParseInt32(const QString& text) {
  qsizetype pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    negative = text[pos] == u'-';
    ++pos;
  }
  // Empty text or a lone sign stops here; otherwise it would come out as 0.
  if (pos == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  // The negative side reaches one further: 2147483648 passes after a minus, not without. Negating
  // it needs 64 bits.
  const std::int64_t limit =
      negative ? -std::int64_t{std::numeric_limits<int>::min()} : std::int64_t{std::numeric_limits<int>::max()};
  for (; pos < text.size(); ++pos) {
    const char16_t c = text[pos].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    // Checking after each digit keeps magnitude far from 64-bit overflow, however long the text.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

int StrToInt(const QString& text) {
  if (auto value = ParseInt32(text)) return *value;
  throw EConvertError(
      QStringLiteral("%1 — не целое число: нужно целое число от -2147483648 до 2147483647").arg(QuotedInput(text)));
}

int StrToIntDef(const QString& text, int defaultValue) { return ParseInt32(text).value_or(defaultValue); }

QString IntToStr(std::int64_t value) { return QString::number(static_cast<qlonglong>(value)); }

QString AnsiLowerCase(const QString& text) { return text.toLower(); }
