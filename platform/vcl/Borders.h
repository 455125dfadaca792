#pragma once
// How containers draw their edges: a border line and the bevels (the raised or sunken edges).
// Shared by every control that a description gives BorderStyle or Bevel* values.
#include <cstdint>

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };
