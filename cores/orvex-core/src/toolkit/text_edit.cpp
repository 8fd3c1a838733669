#include "toolkit/text_edit.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "toolkit/imgui_bridge.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex {
namespace {

// Puts the replacement into ImGui's buffer of the active edit.
int replace_in_active_edit(ImGuiInputTextCallbackData* data) {
  auto* replacement = static_cast<std::optional<std::string>*>(data->UserData);
  if (replacement == nullptr || !*replacement) return 0;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, (*replacement)->c_str(), (*replacement)->c_str() + (*replacement)->size());
  data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
  replacement->reset();
  return 0;
}

}  // namespace

TextEditOutput text_edit_singleline(Ui& ui, std::string& text, const TextEditOptions& options) {
  Context& ctx = ui.ctx();
  const FontBook& fonts = ctx.fonts();
  const ResolvedFont font = fonts.resolve(options.font);
  const float height = font.size + options.margin.y * 2.0f;
  // The editor below is the field's one Tab stop; its allocation only takes the space.
  const Response allocated = ui.allocate_exact_size({options.width, height}, Sense::hover());
  const Id id = options.id.is_none() ? allocated.id : options.id;
  const Rect rect = allocated.rect;

  TextEditOutput output;
  output.response = ui.interact(rect, id, Sense::click_sense());
  const bool interactive = options.interactive && ui.is_enabled();

  ImGui::PushID(int(id.imgui_id()));
  ImGui::PushClipRect(ImVec2(ui.clip_rect().min.x, ui.clip_rect().min.y), ImVec2(ui.clip_rect().max.x, ui.clip_rect().max.y), true);
  if (font.font != nullptr) ImGui::PushFont(font.font);
  if (font.font != nullptr) ImGui::SetWindowFontScale(font.size / font.font->FontSize);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(options.margin.x, options.margin.y));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, options.text_color.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, options.hint_color.to_imgui());
  ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y));
  ImGui::SetNextItemWidth(rect.width());
  if (!interactive) ImGui::BeginDisabled();
  if (interactive && options.request_focus) ctx.request_focus(id);
  const ImGuiID imgui_id = ImGui::GetID("##edit");
  // The toolkit's focus may arrive after the editor ran in an earlier frame (a click beside
  // it, a request from a popup that just opened): the editor starts editing whenever it holds
  // the focus without editing.
  if (interactive && ctx.has_focus(id) && imgui_bridge::active_id() != imgui_id) ImGui::SetKeyboardFocusHere(0);
  // The toolkit's focus leads: when it moved elsewhere (Tab, a click on another widget, a
  // request), the editor stops editing.
  if (imgui_bridge::active_id() == imgui_id && !ctx.focused_id().is_none() && !ctx.has_focus(id)) {
    imgui_bridge::clear_active_id();
  }
  ctx.memory().insert(id.with("imgui-edit"), unsigned(imgui_id));
  if (options.secret && interactive && (ctx.has_focus(id) || imgui_bridge::active_id() == imgui_id)) {
    // ImGui's editor copies and cuts by Ctrl+C and X, Ctrl+Insert and Shift+Delete, and only
    // while it edits; typed letters arrive as text, so hiding these keys costs nothing else.
    // Other chords (the window's Ctrl+Shift+C) stay for the window's shortcuts.
    InputState& input = ctx.input();
    for (const Modifiers& ctrl : {Modifiers{.ctrl = true}, Modifiers{.ctrl = true, .command = true}}) {
      input.consume_shortcut(ctrl, Key::C);
      input.consume_shortcut(ctrl, Key::X);
      input.consume_shortcut(ctrl, Key::Insert);
    }
    input.consume_key(Key::Copy, ModifierRule::any);
    input.consume_key(Key::Cut, ModifierRule::any);
    input.consume_shortcut(Modifiers{.shift = true}, Key::Delete);
  }
  const std::string previous_text = options.replace_text ? text : std::string();
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
  if (options.password) flags |= ImGuiInputTextFlags_Password;
  std::optional<std::string> replacement = options.replace_text;
  const bool editing = imgui_bridge::active_id() == imgui_id;
  // Typed text goes to the editor that edits; one about to start keeps it waiting.
  if (interactive && editing) {
    std::string typed = ctx.take_typed_text();
    ImGui::GetIO().AddInputCharactersUTF8(typed.c_str());
    std::fill(typed.begin(), typed.end(), '\0');
  } else if (interactive && ctx.has_focus(id)) {
    ctx.keep_typed_text();
  }
  if (replacement && !editing) {
    text = std::move(*replacement);
    replacement.reset();
  }
  if (replacement) flags |= ImGuiInputTextFlags_CallbackAlways;
  // ImGui draws the hint cut at the field's edge: a hint too long for the field is elided, and
  // its full text stays in the field's tooltip and its accessible name.
  const std::string hint = fonts.elide_single_line(options.hint, options.font, rect.width() - 2.0f * options.margin.x);
  const bool enter = ImGui::InputTextWithHint("##edit", hint.c_str(), &text, flags,
                                              replacement ? replace_in_active_edit : nullptr, &replacement);
  // The edit ended in this frame before the callback ran: the replacement goes in directly.
  if (replacement) text = std::move(*replacement);
  const bool active = ImGui::IsItemActive();
  const bool deactivated = ImGui::IsItemDeactivated();
  const bool edited = ImGui::IsItemEdited();
  if (!interactive) ImGui::EndDisabled();
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar(2);
  if (font.font != nullptr) {
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
  }
  ImGui::PopClipRect();
  ImGui::PopID();

  if (text.empty() && hint != options.hint) popup::tooltip_text(ui, output.response, options.hint);
  if (active && !ctx.has_focus(id)) ctx.request_focus(id);
  if (active && options.lock_focus) ctx.input().consume_key(Key::Tab, ModifierRule::any);
  if (deactivated && ctx.has_focus(id)) ctx.surrender_focus(id);
  if ((options.password || options.secret) && deactivated) imgui_bridge::wipe_text_edit_state(imgui_id);
  output.enter_pressed = enter || (deactivated && ctx.input().key_pressed(Key::Enter));
  output.response.has_focus = active;
  output.response.lost_focus = deactivated;
  output.response.changed = edited || (options.replace_text && *options.replace_text != previous_text);
  return output;
}

void text_edit_discard(Context& ctx, Id id) {
  const std::optional<unsigned> imgui_id = ctx.memory().get<unsigned>(id.with("imgui-edit"));
  if (!imgui_id) return;
  if (imgui_bridge::active_id() == *imgui_id) imgui_bridge::clear_active_id();
  imgui_bridge::wipe_text_edit_state(*imgui_id);
  if (ctx.has_focus(id)) ctx.surrender_focus(id);
}

bool text_edit_holds_focus(const Context& ctx) {
  if (imgui_bridge::text_edit_active()) return true;
  const Id focus = ctx.focused_id();
  return !focus.is_none() && ctx.memory().get<unsigned>(focus.with("imgui-edit")).has_value();
}

}  // namespace korvane::orvex
