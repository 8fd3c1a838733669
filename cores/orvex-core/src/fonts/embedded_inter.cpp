/*
 * Maps a weight to its embedded Inter face, returned as a view of the linked-in bytes without
 * copying them.
 */
#include "fonts/embedded_inter.hpp"

extern "C" {
// Only the addresses matter: each end symbol lies one past its face's last byte, so end minus
// begin is the size.
extern const std::uint8_t korvane_ui_font_inter_regular_begin[];
extern const std::uint8_t korvane_ui_font_inter_regular_end[];
extern const std::uint8_t korvane_ui_font_inter_medium_begin[];
extern const std::uint8_t korvane_ui_font_inter_medium_end[];
extern const std::uint8_t korvane_ui_font_inter_semibold_begin[];
extern const std::uint8_t korvane_ui_font_inter_semibold_end[];
}

namespace korvane::orvex::fonts {

std::span<const std::uint8_t> inter_instance(InterWeight weight) {
  switch (weight) {
    case InterWeight::Medium:
      return {korvane_ui_font_inter_medium_begin, korvane_ui_font_inter_medium_end};
    case InterWeight::SemiBold:
      return {korvane_ui_font_inter_semibold_begin, korvane_ui_font_inter_semibold_end};
    case InterWeight::Regular:
      break;
  }
  // Regular breaks out to here, as does a value outside the enumerators.
  return {korvane_ui_font_inter_regular_begin, korvane_ui_font_inter_regular_end};
}

}  // namespace korvane::orvex::fonts
