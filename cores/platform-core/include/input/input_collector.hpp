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
  // The events since the previous frame, up to a key's second press: widgets ask whether a
  // key was pressed in a frame, so two quick presses in one frame (a loaded machine, key
  // repeat) would read as one. A press with other modifiers than the frame's earlier presses
  // ends the frame too: the text editor knows one modifier state a frame, so typed text and
  // a following Ctrl+A must not share one. Typing and a click never share a frame either: the
  // click may move the focus to another editor, and the frame's text would go to whichever of
  // the two editors runs first in that frame, whether it was typed before or after the click.
  // Nor do typed text and keys that type nothing (arrows, Backspace, Enter, Tab): the editor
  // inserts a frame's text before it acts on its keys, so "ab", Backspace, "c" would give "ac"
  // only in three frames, and text typed after a Tab belongs to the next field. Nor do two keys
  // that type nothing: the editor acts on one of them a frame, so Ctrl+A and Ctrl+C in one frame
  // would select and never copy, and Left then Right would move once.
  // What is left waits for the next frame.
  std::vector<orvex::Event> take_events();
  // True while events wait for a frame.
  bool has_events() const { return !events_.empty(); }
  // The modifiers held after the last event that arrived.
  const orvex::Modifiers& modifiers() const { return modifiers_; }

 private:
  std::vector<orvex::Event> events_;
  orvex::Modifiers modifiers_;
};

}  // namespace korvane::platform
