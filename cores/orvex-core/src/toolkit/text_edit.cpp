#include "toolkit/text_edit.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "toolkit/imgui_bridge.hpp"

namespace korvane::orvex {
TextEditOutput text_edit_singleline(Ui& ui, std::string& text, const TextEditOptions& options) {
  Context& ctx = ui.ctx();
  const FontBook& fonts = ctx.fonts();
  const ResolvedFont font = fonts.resolve(options.font);
  const float height = font.size + options.margin.y * 2.0f;
  const Response allocated = ui.allocate_exact_size({options.width, height}, Sense::focusable_only());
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
  if (interactive && (options.request_focus || (ctx.has_focus(id) && output.response.gained_focus))) {
    ImGui::SetKeyboardFocusHere(0);
  }
  const ImGuiID imgui_id = ImGui::GetID("##edit");
  // The toolkit's focus leads: when it moved elsewhere (Tab, a click on another widget, a
  // request), the editor stops editing.
  if (imgui_bridge::active_id() == imgui_id && !ctx.focused_id().is_none() && !ctx.has_focus(id)) {
    imgui_bridge::clear_active_id();
  }
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
  if (options.password) flags |= ImGuiInputTextFlags_Password;
  const bool enter = ImGui::InputTextWithHint("##edit", options.hint.c_str(), &text, flags);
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

  if (active && !ctx.has_focus(id)) ctx.request_focus(id);
  if (active && options.lock_focus) ctx.input().consume_key(Key::Tab, ModifierRule::any);
  if (deactivated && ctx.has_focus(id)) ctx.surrender_focus(id);
  if (options.password && deactivated) imgui_bridge::wipe_text_edit_state(imgui_id);
  output.enter_pressed = enter || (deactivated && ctx.input().key_pressed(Key::Enter));
  output.response.has_focus = active;
  output.response.lost_focus = deactivated;
  output.response.changed = edited;
  return output;
}

}  // namespace korvane::orvex
