#pragma once
// ImGui's OpenGL 3 renderer bound to the lifetime of one object. Constructing and destroying it
// need the window's GL context and the ImGui context to be current; so does every call. The
// font atlas goes up as it is built, one byte of coverage a pixel, read by the shaders as white
// with that alpha: a quarter of the memory of ImGui's four-byte texture, and no copy to make.
struct ImDrawData;

namespace korvane::platform {

class ImGuiGlRenderer {
 public:
  ImGuiGlRenderer();  // GL 3.3 core, shaders "#version 150"
  ~ImGuiGlRenderer();
  ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
  ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

  bool ready() const { return ready_; }
  // Uploads the font atlas when it has no texture yet (it was built since); call before NewFrame.
  void begin_frame();
  // Uploads the font atlas's pixels again after it was rebuilt, into the texture it names when
  // it kept its texture id (glyphs added between passes), so this frame's draw commands find them.
  void reload_fonts();
  // Clears the target to `clear_rgba` (straight alpha) and draws the frame.
  void render(ImDrawData* draw_data, const float clear_rgba[4]);

 private:
  bool ready_ = false;
  unsigned int font_texture_ = 0;
};

}  // namespace korvane::platform
