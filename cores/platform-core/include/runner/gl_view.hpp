#pragma once
// The program's window: a top-level QOpenGLWidget (Qt exposes widget windows to AT-SPI, bare
// QOpenGLWindows not) that runs one toolkit frame per paint and draws it with ImGui's OpenGL 3
// renderer. It paints only when asked (input, a repaint request, a resize or an expose), so an
// idle window draws nothing.
#include "accessibility/access_bridge.hpp"
#include "appearance/color_scheme.hpp"
#include "input/input_collector.hpp"
#include "runner/app.hpp"
#include "runner/clipped_text_log.hpp"
#include "runner/repaint_scheduler.hpp"
#include "runner/window_options.hpp"
#include "runner/window_services.hpp"
#include "toolkit/context.hpp"

#include <QElapsedTimer>
#include <QOpenGLWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvane::platform {

class ImGuiGlRenderer;

class GlView final : public QOpenGLWidget, public WindowServices, public AccessibleWindow {
 public:
  GlView(const WindowOptions& options, AppFactory factory);
  // Drops the application first (it joins its threads), then the renderer, then the toolkit
  // context; Qt goes last with the widget itself.
  ~GlView() override;

  // Frames drawn since the window opened.
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // Set when the OpenGL context or the renderer could not be created.
  const std::optional<std::string>& failure() const { return failure_; }
  orvex::Context& context() { return context_; }

  // WindowServices
  bool maximized() const override;
  bool focused() const override;
  float screen_scale() const override;
  ColorScheme color_scheme() const override;
  std::shared_ptr<RepaintHandle> repaint() const override;
  void reload_fonts() override { fonts_changed_ = true; }

  AccessBridge& access_bridge() override { return bridge_; }

 protected:
  void initializeGL() override;
  void paintGL() override;
  bool event(QEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  orvex::InputFrame next_input();
  void apply(orvex::FrameOutput& output);
  void run_command(const orvex::WindowCommand& command);
  void fail(std::string reason);

  AppFactory factory_;
  std::chrono::milliseconds frame_cost_;
  orvex::Context context_;
  RepaintScheduler scheduler_;
  ColorSchemeWatcher scheme_;
  AccessBridge bridge_;
  InputCollector input_;
  ClippedTextLog clipped_log_ = ClippedTextLog::from_environment();
  std::unique_ptr<ImGuiGlRenderer> renderer_;
  std::unique_ptr<App> app_;
  QElapsedTimer clock_;
  double last_frame_time_ = 0;
  std::uint64_t frames_drawn_ = 0;
  bool fonts_changed_ = false;
  std::optional<std::string> failure_;
  std::optional<QRectF> ime_caret_;
};

}  // namespace korvane::platform
