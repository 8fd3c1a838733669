#pragma once
// Size variants shared by the button, the icon button, the tabs and the fields, and the
// button's metrics per variant and density.
#include <cstdint>

namespace korvane::orvex {

// 0 default (comfortable density as medium, compact as small with a 14.5 icon), 1 small,
// 2 medium, 3 large.
enum class SizeVariant : std::uint8_t { Default = 0, Small = 1, Medium = 2, Large = 3 };

struct ButtonMetrics {
  float height = 28.0f;
  float font_size = 13.0f;
  float icon_side = 16.0f;
  float padding = 12.0f;
  float corner_radius = 5.0f;
  friend bool operator==(const ButtonMetrics&, const ButtonMetrics&) = default;
};

namespace button {
ButtonMetrics metrics(SizeVariant size, bool comfortable);
}  // namespace button

}  // namespace korvane::orvex
