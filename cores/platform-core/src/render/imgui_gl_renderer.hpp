#pragma once
// ImGui's OpenGL 3 renderer bound to the lifetime of one object. Constructing and destroying it
// need the window's GL context and the ImGui context to be current; so does every call.
struct ImDrawData;

namespace korvane::platform {

class ImGuiGlRenderer {
 public:
  ImGuiGlRenderer();  // GL 3.3 core, shaders "#version 150"
  ~ImGuiGlRenderer();
  ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
  ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

  bool ready() const { return ready_; }
  // Creates the shaders and the font texture when they are missing; call before NewFrame.
  void begin_frame();
  // Uploads the font atlas again after it was rebuilt: into the same texture when the atlas
  // kept its texture id (glyphs added between passes), else into a new one.
  void reload_fonts();
  // Clears the target to `clear_rgba` (straight alpha) and draws the frame.
  void render(ImDrawData* draw_data, const float clear_rgba[4]);

 private:
  bool ready_ = false;
};

}  // namespace korvane::platform
