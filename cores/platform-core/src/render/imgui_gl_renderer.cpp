/*
 * Draws ImGui's output with its OpenGL 3 backend, but keeps the font texture in its own hands. The
 * constructor sets up the backend without letting it touch the UI's atlas. Each frame then runs
 * begin_frame(), which uploads an atlas that has no texture, and later render(). reload_fonts()
 * goes between them when the atlas has changed, before the draw commands that use it are run.
 */
#include "render/imgui_gl_renderer.hpp"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdint>
#include <utility>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

namespace korvane::platform {

ImGuiGlRenderer::ImGuiGlRenderer() : ready_(ImGui_ImplOpenGL3_Init("#version 150")) {
  if (!ready_) return;
  // The shaders now. The backend makes a texture of the atlas with them, four bytes a pixel,
  // which the UI's atlas must never be copied into (`reload_fonts` uploads it as it is): it
  // is shown an atlas of ImGui's own small font meanwhile, whose texture then goes again.
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas own_font;
  ImFontAtlas* ui_atlas = std::exchange(io.Fonts, &own_font);
  ready_ = ImGui_ImplOpenGL3_CreateDeviceObjects();
  // Must run while own_font is still installed, since the backend also clears the texture id of
  // the current atlas.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  // Put back even when the set-up failed, because own_font dies at the end of this constructor.
  io.Fonts = ui_atlas;
}

ImGuiGlRenderer::~ImGuiGlRenderer() {
  if (!ready_) return;
  if (font_texture_ != 0) {
    QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &font_texture_);
    // The atlas can outlive this object and must not go on naming a deleted texture.
    ImGui::GetIO().Fonts->SetTexID(nullptr);
  }
  ImGui_ImplOpenGL3_Shutdown();
}

void ImGuiGlRenderer::begin_frame() {
  if (!ready_) return;
  ImGui_ImplOpenGL3_NewFrame();
  if (ImGui::GetIO().Fonts->TexID == nullptr) reload_fonts();
}

void ImGuiGlRenderer::reload_fonts() {
  if (!ready_) return;
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Builds the atlas first if that has not happened yet; the pixels stay the atlas's own.
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  if (font_texture_ == 0) gl->glGenTextures(1, &font_texture_);
  GLint bound = 0;
  GLint alignment = 4;
  // The binding and the alignment are read here and put back after the upload, for other code that
  // draws in this context.
  gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  gl->glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  gl->glBindTexture(GL_TEXTURE_2D, font_texture_);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint white_with_coverage_alpha[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  gl->glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage_alpha);
  // Rows are packed without padding. With an alignment of 4, a row 510 pixels wide would be read
  // as 512 bytes and the glyphs would come out skewed.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Allocates the storage anew, so a rebuilt atlas may have another size under the same texture
  // name.
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_texture_)));
}

void ImGuiGlRenderer::render(ImDrawData* draw_data, const float clear_rgba[4]) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glClearColor(clear_rgba[0], clear_rgba[1], clear_rgba[2], clear_rgba[3]);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  // Without a working backend or draw data, the window still shows the clear colour.
  if (ready_ && draw_data != nullptr) ImGui_ImplOpenGL3_RenderDrawData(draw_data);
}

}  // namespace korvane::platform
