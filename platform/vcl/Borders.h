#pragma once
// How containers draw their edges: a border line and the bevels (the raised or sunken edges).
// Shared by every control that a description gives BorderStyle or Bevel* values.
#include <cstdint>
#include <initializer_list>
#include <utility>

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };

// The values' names in descriptions.
inline constexpr std::initializer_list<std::pair<const char*, TBorderStyle>> kBorderStyleNames = {
    {"bsNone", bsNone}, {"bsSingle", bsSingle}};
inline constexpr std::initializer_list<std::pair<const char*, TBevelCut>> kBevelCutNames = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
inline constexpr std::initializer_list<std::pair<const char*, TBevelKind>> kBevelKindNames = {
    {"bkNone", bkNone}, {"bkTile", bkTile}, {"bkSoft", bkSoft}, {"bkFlat", bkFlat}};
