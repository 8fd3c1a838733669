#pragma once
// The UI's monospace faces: DejaVu Sans Mono and DejaVu Sans Mono Bold from Debian's
// fonts-dejavu-core, copied at set-up. Both have hinting-friendly outlines and the same advance
// (1233 of the 2048 units an em), so bold figures stay in the regular ones' columns.
#include <cstdint>
#include <span>

namespace korvane::orvex::fonts {

enum class MonoWeight : std::uint8_t { Regular, Bold };

std::span<const std::uint8_t> mono_font(MonoWeight weight);

}  // namespace korvane::orvex::fonts
