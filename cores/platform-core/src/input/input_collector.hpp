#pragma once
// Turns the window's Qt events into platform input, in arrival order, until the next frame
// takes them.
#include "input/platform_input.hpp"

class QEvent;

namespace korvane::platform {

class InputCollector {
 public:
  // True when the event was input and has been taken (and accepted where Qt asks for it).
  bool take(QEvent* event);
  // Hands the batch to a frame. A drag in progress stays until it leaves or drops.
  PlatformInput take_batch();

 private:
  PlatformInput batch_;
};

}  // namespace korvane::platform
