#pragma once
// A framed block of the wire lab: fill, 1-px outline, inner margins and corner radius around
// content that takes the full width.
#include <functional>

#include "toolkit/color.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui_wire {

struct FrameLook {
  orvex::Color fill;
  orvex::Color border;
  orvex::Vec2 margin;
  float bottom_margin = 0;
  float radius = 0;
};

void framed(orvex::Ui& ui, const FrameLook& look, const std::function<void(orvex::Ui&)>& content);

}  // namespace korvane::ui_wire
