#pragma once
// Class, interface and library identifiers with the platform's layout, and their braced text form
// "{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}".
#include <QString>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  friend constexpr std::strong_ordering operator<=>(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16, "GUID must keep the platform's 16-byte layout");

using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

namespace guid_detail {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Exactly the braced form: 38 characters, dashes where the platform puts them, hex digits in
// either case. Nothing around it, not even blanks.
constexpr std::optional<GUID> Parse(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::uint8_t bytes[16] = {};
  std::size_t byteIndex = 0;
  for (std::size_t pos = 1; pos < 37;) {
    if (pos == 9 || pos == 14 || pos == 19 || pos == 24) {
      if (text[pos] != '-') return std::nullopt;
      ++pos;
      continue;
    }
    const int high = HexDigit(text[pos]);
    const int low = HexDigit(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
    pos += 2;
  }
  // The first three groups are numbers written most significant digit first; the last two are
  // the eight bytes of Data4 in order.
  GUID guid{};
  guid.Data1 =
      (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

}  // namespace guid_detail

// Identifiers written in source: "{...}"_guid. A malformed literal does not compile.
consteval GUID operator""_guid(const char* text, std::size_t size) {
  const std::optional<GUID> guid = guid_detail::Parse(std::string_view(text, size));
  if (!guid) throw "malformed GUID literal";
  return *guid;
}

// Upper-case braced form.
USERPROP_RUNTIME_EXPORT QString GUIDToString(const GUID& guid);
// Raises EConvertError quoting the text unless it is exactly the braced form.
USERPROP_RUNTIME_EXPORT GUID StringToGUID(const QString& text);
USERPROP_RUNTIME_EXPORT std::optional<GUID> TryStringToGUID(const QString& text);

USERPROP_RUNTIME_EXPORT std::size_t HashGUID(const GUID& guid) noexcept;
inline std::size_t qHash(const GUID& guid, std::size_t seed = 0) noexcept { return HashGUID(guid) ^ seed; }

template <>
struct USERPROP_RUNTIME_EXPORT std::hash<GUID> {
  std::size_t operator()(const GUID& guid) const noexcept { return HashGUID(guid); }
};
