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
  // The text is a secret, masked or not: copy and cut never reach the editor, and ImGui's copy
  // of the text and its undo history are wiped when editing ends.
  bool secret = false;
  bool interactive = true;
  // Give the editor keyboard focus in this frame.
  bool request_focus = false;
  // Replace the whole text in this frame, also inside an edit in progress (which keeps the
  // focus), with the cursor at the end. ImGui's own undo does not see it.
  std::optional<std::string> replace_text;
  // Keep the focus while editing: Tab presses stay with the editor instead of moving the focus.
  bool lock_focus = false;
};

struct TextEditOutput {
  Response response;  // has_focus, gained_focus, lost_focus and changed set from the editor
  bool enter_pressed = false;
};

TextEditOutput text_edit_singleline(Ui& ui, std::string& text, const TextEditOptions& options);

// Forgets the text of the editor with this id: when it is being edited the edit ends without
// writing back, and ImGui's copy of the text and its undo history are wiped. The caller's own
// string is not touched. Call inside a frame.
void text_edit_discard(Context& ctx, Id id);

// Whether a text editor is being edited, or holds the toolkit's focus and starts editing when
// it is drawn next.
bool text_edit_holds_focus(const Context& ctx);

}  // namespace korvane::orvex
