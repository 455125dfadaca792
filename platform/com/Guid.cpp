#include "platform/com/Guid.h"

#include <cstring>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

QString GUIDToString(const GUID& guid) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} in capitals, digit by digit: the registry's keys and a
  // class's name are written with it at every start.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[38];
  int at = 0;
  const auto put = [&](std::uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text[at++] = kDigits[(value >> shift) & 0xF];
  };
  text[at++] = '{';
  put(guid.Data1, 8);
  text[at++] = '-';
  put(guid.Data2, 4);
  text[at++] = '-';
  put(guid.Data3, 4);
  text[at++] = '-';
  put(guid.Data4[0], 2);
  put(guid.Data4[1], 2);
  text[at++] = '-';
  for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
  text[at++] = '}';
  return QString::fromLatin1(text, at);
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
