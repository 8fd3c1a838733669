#pragma once
// A filled, outlined, rounded frame around content with margins per side: the full available
// width or a given one, the content's height or a given one. Its surface is painted behind the
// content once the content is laid out. The content's region ends the bottom margin above the
// room available, so content that fills the room still leaves the margin inside the frame.
#include <functional>
#include <optional>

#include "toolkit/ui.hpp"

namespace korvane::ui::kit {

struct FrameBox {
  std::optional<float> width{};
  std::optional<float> height{};
  orvex::Color fill;
  orvex::Color border;
  float corner_radius = 0;
  float left = 0, right = 0, top = 0, bottom = 0;
  // Whether the frame takes the pointer's hover as one item; frames inside panes whose
  // content scrolls or is clicked leave it to that content.
  bool senses_hover = true;
};

// Returns the frame's rectangle.
orvex::Rect frame_box(orvex::Ui& ui, const FrameBox& box, const std::function<void(orvex::Ui&)>& content);

}  // namespace korvane::ui::kit
