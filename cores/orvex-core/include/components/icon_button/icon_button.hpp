#pragma once
// A square button showing one icon: hover fade, pressed look, optional status dot, selected
// look, focus ring, and its tooltip as its accessible label.
#include <string_view>

#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct IconButton {
  std::string_view tooltip{};
  std::uint8_t icon = 230;
  std::uint8_t dot = 5;      // 0 neutral … 4 danger, 5 none
  std::uint8_t variant = 2;  // as the button tones
  std::uint8_t size = 0;     // 0 default, 1 small, 2 medium, 3 wide 30 × 26, 4 large 34 × 34
  bool selected = false;
};

struct IconButtonMetrics {
  Vec2 size;
  float icon_side = 0.0f;
  friend bool operator==(const IconButtonMetrics&, const IconButtonMetrics&) = default;
};

namespace icon_button {
IconButtonMetrics metrics(std::uint8_t size, bool comfortable);
float corner_radius(float height);
Response show(const IconButton& options, Ui& ui);
inline Response show_shim(const IconButton& options, Ui& ui) { return show(options, ui); }
}  // namespace icon_button

}  // namespace korvane::orvex
