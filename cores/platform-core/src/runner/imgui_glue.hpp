#pragma once
// What ties ImGui to the Qt window: the context's platform settings, the clipboard callbacks,
// the pointer shape ImGui asks for, and where an input method should show its candidates.
#include <QRectF>
#include <Qt>

#include <optional>
#include <string>

struct ImGuiContext;

namespace korvane::platform {

class WindowServices;

// An ImGui context set up for the window: nothing written to disk (no imgui.ini, no log),
// the clipboard through `window`, pointer shapes honoured. Current while it lives.
class ImGuiContextOwner {
 public:
  explicit ImGuiContextOwner(WindowServices& window);
  ~ImGuiContextOwner();
  ImGuiContextOwner(const ImGuiContextOwner&) = delete;
  ImGuiContextOwner& operator=(const ImGuiContextOwner&) = delete;

  void make_current() const;

 private:
  static const char* get_clipboard(void* user_data);
  static void set_clipboard(void* user_data, const char* text);

  ImGuiContext* context_;
  WindowServices& window_;
  std::string clipboard_;  // ImGui reads the text after the call returns
};

// The Qt pointer shape for ImGui's current one; nothing when the application changes the
// pointer itself.
std::optional<Qt::CursorShape> cursor_for_imgui();

// Where the text being edited is (logical points, window coordinates), for the input method's
// candidate window; nothing while no text field has the keyboard.
std::optional<QRectF> text_cursor_rect();

}  // namespace korvane::platform
