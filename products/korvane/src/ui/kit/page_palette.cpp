/*
 * Returns one of two fixed colour sets, chosen by the dark flag alone.
 */
#include "ui/kit/page_palette.hpp"

namespace korvane::ui::kit {

using orvex::Color;

PagePalette page_palette(bool dark) {
  if (dark) {
    // The values are matched to PagePalette's fields by position, so reordering the fields means
    // reordering both lists.
    return {Color::from_hex(0xF59E0B), Color::from_hex(0x38BDF8), Color::from_hex(0xA78BFA), Color::from_hex(0x34D399),
            Color::from_hex(0xF87171), Color::from_hex(0xFBBF24), Color::from_hex(0x0B0E13), Color::from_hex(0x1D2430)};
  }
  return {Color::from_hex(0xD97706), Color::from_hex(0x0284C7), Color::from_hex(0x7C3AED), Color::from_hex(0x059669),
          Color::from_hex(0xDC2626), Color::from_hex(0xCA8A04), Color::from_hex(0xF1F5F9), Color::from_hex(0xD6DEE8)};
}

}  // namespace korvane::ui::kit
