/*
 * Converts identifiers to braced text and back, and hashes them. Both parsing functions end in
 * guid_detail::Parse, the same routine the _guid literal runs at compile time, so run-time text
 * and source literals obey one grammar.
 */
#include "platform/com/Guid.h"

#include <cstring>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

QString GUIDToString(const GUID& guid) {
  // Successive arg calls fill the lowest-numbered marker left, so the calls must follow the order
  // of the groups.
  return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
      .arg(guid.Data1, 8, 16, QLatin1Char('0'))
      .arg(guid.Data2, 4, 16, QLatin1Char('0'))
      .arg(guid.Data3, 4, 16, QLatin1Char('0'))
      .arg(guid.Data4[0], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[1], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[2], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[3], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[4], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[5], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[6], 2, 16, QLatin1Char('0'))
      .arg(guid.Data4[7], 2, 16, QLatin1Char('0'))
      .toUpper();
}

std::optional<GUID> TryStringToGUID(const QString& text) {
  // Anything outside ASCII cannot be part of the form; refuse it before narrowing.
  for (QChar c : text)
    if (c.unicode() > 0x7F) return std::nullopt;
  const QByteArray latin = text.toLatin1();
  return guid_detail::Parse(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

GUID StringToGUID(const QString& text) {
  if (auto guid = TryStringToGUID(text)) return *guid;
  throw EConvertError(QStringLiteral("%1 — не GUID").arg(QuotedInput(text)));
}

std::size_t HashGUID(const GUID& guid) noexcept {
  std::uint64_t halves[2];
  static_assert(sizeof(halves) == sizeof(GUID));
  std::memcpy(halves, &guid, sizeof(GUID));
  // Multiplying one half first keeps equal halves from cancelling: a plain XOR would give 0 for
  // every such identifier.
  return std::hash<std::uint64_t>{}(halves[0] * 0x9E3779B97F4A7C15ull ^ halves[1]);
}
