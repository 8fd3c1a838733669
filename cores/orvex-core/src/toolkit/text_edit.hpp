#pragma once
// The single-line text editor: ImGui's InputText placed in a region, editing a std::string in
// place, with a hint, password masking and keyboard focus kept in step with the toolkit's.
#include <optional>
#include <string>

#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct TextEditOptions {
  Id id;
  std::string hint;
  FontId font;
  Color text_color;
  Color hint_color;
  float width = 200.0f;
  // Space between the frame and the text, in points.
  Vec2 margin{0.0f, 0.0f};
  bool password = false;
  bool interactive = true;
  // Give the editor keyboard focus in this frame.
  bool request_focus = false;
  // Keep the focus while editing: Tab presses stay with the editor instead of moving the focus.
  bool lock_focus = false;
};

struct TextEditOutput {
  Response response;  // has_focus, gained_focus, lost_focus and changed set from the editor
  bool enter_pressed = false;
};

TextEditOutput text_edit_singleline(Ui& ui, std::string& text, const TextEditOptions& options);

}  // namespace korvane::orvex
