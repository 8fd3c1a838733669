#pragma once
// Turns the window's Qt events into the toolkit's input events, in arrival order, until the
// next frame takes them.
#include "toolkit/input.hpp"

#include <vector>

class QEvent;

namespace korvane::platform {

class InputCollector {
 public:
  // True when the event was input and has been taken (and accepted where Qt asks for it).
  // `pixels_per_point` converts touch-pad pixels to points.
  bool take(QEvent* event, float pixels_per_point);
  // The events since the previous frame; the modifiers held after the last of them.
  std::vector<orvex::Event> take_events();
  const orvex::Modifiers& modifiers() const { return modifiers_; }

 private:
  std::vector<orvex::Event> events_;
  orvex::Modifiers modifiers_;
};

}  // namespace korvane::platform
