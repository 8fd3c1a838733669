/*
 * Splits one body width into the widths of the page's rows, each with a minimum.
 */
#include "ui/overview/page_layout.hpp"

#include <algorithm>

namespace korvane::ui::overview {

OverviewLayout overview_layout(float body_width) {
  OverviewLayout layout;
  layout.tile_width = std::max((body_width - 3 * kTileSpacing) / 4, 160.0f);
  layout.row_span = std::max(body_width, 640.0f) - kColumnSpacing;
  // For W = 768, Q is 756, the ladder 317.52 and the scope 438.48.
  layout.ladder_width = std::max(0.42f * layout.row_span, 280.0f);
  layout.scope_width = std::max(layout.row_span - layout.ladder_width, 320.0f);
  layout.half_width = std::max(layout.row_span / 2, 280.0f);
  return layout;
}

}  // namespace korvane::ui::overview
