/*
 * Wraps an ImGui context for one window and translates its state for Qt. Clipboard requests arrive
 * through static callbacks, which find their owner by the user-data pointer and pass the request
 * to the window. The two free functions read whichever context is current, so the right one must
 * be made current first.
 */
#include "runner/imgui_glue.hpp"

#include "runner/window_services.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace korvane::platform {

ImGuiContextOwner::ImGuiContextOwner(WindowServices& window)
    : context_(ImGui::CreateContext()), window_(window) {
  // CreateContext puts back a context that was already current, so the settings below would
  // otherwise land in that one.
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendPlatformName = "korvane-qt";
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  io.ClipboardUserData = this;
  io.GetClipboardTextFn = &ImGuiContextOwner::get_clipboard;
  io.SetClipboardTextFn = &ImGuiContextOwner::set_clipboard;
}

ImGuiContextOwner::~ImGuiContextOwner() { ImGui::DestroyContext(context_); }

void ImGuiContextOwner::make_current() const { ImGui::SetCurrentContext(context_); }

const char* ImGuiContextOwner::get_clipboard(void* user_data) {
  auto* owner = static_cast<ImGuiContextOwner*>(user_data);
  // Each read overwrites the stored string, so a pointer returned earlier holds only until the
  // next call.
  owner->clipboard_ = owner->window_.clipboard_text();
  return owner->clipboard_.c_str();
}

void ImGuiContextOwner::set_clipboard(void* user_data, const char* text) {
  static_cast<ImGuiContextOwner*>(user_data)->window_.set_clipboard_text(text == nullptr ? "" : text);
}

std::optional<Qt::CursorShape> cursor_for_imgui() {
  // Nothing means leave the pointer alone, unlike the blank shape below, which hides it.
  if (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange) return std::nullopt;
  switch (ImGui::GetMouseCursor()) {
    case ImGuiMouseCursor_None: return Qt::BlankCursor;
    case ImGuiMouseCursor_TextInput: return Qt::IBeamCursor;
    case ImGuiMouseCursor_ResizeAll: return Qt::SizeAllCursor;
    case ImGuiMouseCursor_ResizeNS: return Qt::SizeVerCursor;
    case ImGuiMouseCursor_ResizeEW: return Qt::SizeHorCursor;
    case ImGuiMouseCursor_ResizeNESW: return Qt::SizeBDiagCursor;
    case ImGuiMouseCursor_ResizeNWSE: return Qt::SizeFDiagCursor;
    case ImGuiMouseCursor_Hand: return Qt::PointingHandCursor;
    case ImGuiMouseCursor_NotAllowed: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

std::optional<QRectF> text_cursor_rect() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  // FLT_MAX marks a position not set. With a position of (40, 25) and a font size of 0, the result
  // is a 1 by 16 rectangle at (40, 25).
  if (!ImGui::GetIO().WantTextInput || g.PlatformImePos.x == FLT_MAX) return std::nullopt;
  return QRectF(g.PlatformImePos.x, g.PlatformImePos.y, 1.0, g.FontSize > 0 ? g.FontSize : 16.0f);
}

}  // namespace korvane::platform
