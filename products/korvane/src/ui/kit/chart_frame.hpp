#pragma once
// The frame the overview's diagrams share (handshake ladder, telemetry scope, GOP chart): an
// exact allocation of at least a minimum width, a chart background and a 1-px border inside it
// with corner radius 8, and a painter clipped to it for what the diagram draws on top.
#include <cstdint>

#include "toolkit/color.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::kit {

// What a click or a key picked in a chart of units: the unit's index, and whether it was chosen
// (a click, Space or Enter) or only stepped to (the arrow keys, Home, End).
struct ChartPick {
  std::uint64_t index = 0;
  bool chosen = false;
  friend bool operator==(const ChartPick&, const ChartPick&) = default;
};

struct ChartFrame {
  orvex::Response response;
  orvex::Painter painter;
};

// Allocates max(available width, `min_width`) × `height` with `sense`.
ChartFrame chart_frame(orvex::Ui& ui, float min_width, float height, orvex::Sense sense, orvex::Color background);

}  // namespace korvane::ui::kit
