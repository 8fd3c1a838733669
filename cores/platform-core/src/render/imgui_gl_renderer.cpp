#include "render/imgui_gl_renderer.hpp"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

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
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

void ImGuiGlRenderer::render(ImDrawData* draw_data, const float clear_rgba[4]) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glClearColor(clear_rgba[0], clear_rgba[1], clear_rgba[2], clear_rgba[3]);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  if (ready_ && draw_data != nullptr) ImGui_ImplOpenGL3_RenderDrawData(draw_data);
}

}  // namespace korvane::platform
