#pragma once
// The program's window: a top-level QOpenGLWidget (Qt exposes widget windows to AT-SPI, bare
// QOpenGLWindows not) that draws one ImGui frame per paint. It paints only when asked (input,
// a repaint request, a resize or expose), so an idle window draws nothing.
#include "accessibility/access_bridge.hpp"
#include "appearance/color_scheme.hpp"
#include "input/input_collector.hpp"
#include "render/imgui_gl_renderer.hpp"
#include "runner/frame_client.hpp"
#include "runner/imgui_glue.hpp"
#include "runner/repaint_scheduler.hpp"
#include "runner/window_options.hpp"
#include "runner/window_services.hpp"

#include <QElapsedTimer>
#include <QOpenGLWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvane::platform {

class GlView final : public QOpenGLWidget, public WindowServices, public AccessibleWindow {
 public:
  GlView(const WindowOptions& options, ClientFactory factory);
  // Drops the client first (it joins its threads), then the renderer, then the ImGui context.
  ~GlView() override;

  // Frames drawn since the window opened.
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // Set when the OpenGL context or the renderer could not be created.
  const std::optional<std::string>& failure() const { return failure_; }

  // WindowServices
  void minimize() override;
  void set_maximized(bool maximized) override;
  bool maximized() const override;
  bool focused() const override;
  void start_system_move() override;
  void start_system_resize(std::uint8_t edges) override;
  void close() override;
  std::string clipboard_text() const override;
  void set_clipboard_text(std::string_view text) override;
  float screen_scale() const override;
  ColorScheme color_scheme() const override;
  std::shared_ptr<RepaintHandle> repaint() const override;

  AccessBridge& access_bridge() override { return bridge_; }

 protected:
  void initializeGL() override;
  void paintGL() override;
  bool event(QEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void after_frame();
  void fail(std::string reason);

  ClientFactory factory_;
  ImGuiContextOwner imgui_;
  RepaintScheduler scheduler_;
  ColorSchemeWatcher scheme_;
  AccessBridge bridge_;
  InputCollector input_;
  std::unique_ptr<ImGuiGlRenderer> renderer_;
  std::unique_ptr<FrameClient> client_;
  QElapsedTimer clock_;
  std::uint64_t frames_drawn_ = 0;
  std::optional<std::string> failure_;
  std::optional<QRectF> text_cursor_;
};

}  // namespace korvane::platform
