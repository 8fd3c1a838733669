#pragma once
// The frame the overview's diagrams share (handshake ladder, telemetry scope, GOP chart): an
// exact allocation of at least a minimum width, a chart background and a 1-px border inside it
// with corner radius 8, and a painter clipped to it for what the diagram draws on top.
#include "toolkit/color.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::kit {

struct ChartFrame {
  orvex::Response response;
  orvex::Painter painter;
};

// Allocates max(available width, `min_width`) × `height` with `sense`.
ChartFrame chart_frame(orvex::Ui& ui, float min_width, float height, orvex::Sense sense, orvex::Color background);

}  // namespace korvane::ui::kit
