#pragma once
// The platform's colour: 0x00BBGGRR for an RGB colour; a set high byte marks a system colour
// (0xFF0000nn) or the default colour (0x20000000). Every 32-bit value is a valid colour to keep.
#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clNone = 0x1FFFFFFF;
