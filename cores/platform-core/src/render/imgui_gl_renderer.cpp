#include "render/imgui_gl_renderer.hpp"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdint>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

namespace korvane::platform {

ImGuiGlRenderer::ImGuiGlRenderer() : ready_(ImGui_ImplOpenGL3_Init("#version 150")) {}

ImGuiGlRenderer::~ImGuiGlRenderer() {
  if (ready_) ImGui_ImplOpenGL3_Shutdown();
}

void ImGuiGlRenderer::begin_frame() {
  if (ready_) ImGui_ImplOpenGL3_NewFrame();
}

void ImGuiGlRenderer::reload_fonts() {
  if (!ready_) return;
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(atlas.TexID));
  if (texture == 0) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    return;
  }
  // The atlas kept its texture id, which this frame's draw commands name: new pixels go into
  // the same texture, at the atlas's new size.
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  GLint bound = 0;
  gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  gl->glBindTexture(GL_TEXTURE_2D, texture);
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void ImGuiGlRenderer::render(ImDrawData* draw_data, const float clear_rgba[4]) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glClearColor(clear_rgba[0], clear_rgba[1], clear_rgba[2], clear_rgba[3]);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  if (ready_ && draw_data != nullptr) ImGui_ImplOpenGL3_RenderDrawData(draw_data);
}

}  // namespace korvane::platform
