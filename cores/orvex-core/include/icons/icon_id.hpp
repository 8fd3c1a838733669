#pragma once

#include <cstdint>

namespace korvane::orvex {

// One of the 230 vector icons, 0 to 229. Option records use kNoIcon for "no icon";
// the painter draws nothing for it or for any larger value.
using IconId = std::uint8_t;

inline constexpr IconId kIconCount = 230;
inline constexpr IconId kNoIcon = 230;

}  // namespace korvane::orvex
