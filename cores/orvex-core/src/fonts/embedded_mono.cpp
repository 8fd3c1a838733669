/*
 * Picks the embedded monospace face for a weight and returns a view of its linked-in bytes without
 * copying them.
 */
#include "fonts/embedded_mono.hpp"

extern "C" {
extern const std::uint8_t korvane_ui_font_mono_regular_begin[];
extern const std::uint8_t korvane_ui_font_mono_regular_end[];
extern const std::uint8_t korvane_ui_font_mono_bold_begin[];
extern const std::uint8_t korvane_ui_font_mono_bold_end[];
}

namespace korvane::orvex::fonts {

std::span<const std::uint8_t> mono_font(MonoWeight weight) {
  if (weight == MonoWeight::Bold) return {korvane_ui_font_mono_bold_begin, korvane_ui_font_mono_bold_end};
  // Any value other than Bold gets the regular face.
  return {korvane_ui_font_mono_regular_begin, korvane_ui_font_mono_regular_end};
}

}  // namespace korvane::orvex::fonts
