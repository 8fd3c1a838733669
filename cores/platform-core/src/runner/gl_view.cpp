#include "runner/gl_view.hpp"

#include "render/imgui_gl_renderer.hpp"
#include "runner/window_output.hpp"
#include "runner/window_placement.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <imgui.h>

#include <thread>

namespace korvane::platform {
namespace {

// The caret is a thin rectangle; the input method places its candidate window below it.
constexpr float caret_height = 18.0f;

}  // namespace

GlView::GlView(const WindowOptions& options, AppFactory factory)
    : factory_(std::move(factory)),
      frame_cost_(options.frame_cost),
      scheduler_([this] { update(); }),
      scheme_([this](ColorScheme) { update(); }),
      bridge_(this, [this] { update(); }) {
  context_.set_repaint_sink(scheduler_.handle());
  context_.set_clipboard_reader([] { return QGuiApplication::clipboard()->text().toStdString(); });
  setWindowTitle(QString::fromStdString(options.title));
  if (!options.decorations) setWindowFlag(Qt::FramelessWindowHint);
  if (!options.icon_png.empty()) {
    QPixmap icon;
    if (icon.loadFromData(options.icon_png.data(), static_cast<uint>(options.icon_png.size()), "PNG")) {
      setWindowIcon(icon);
    }
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    const QRect area = screen->availableGeometry();
    const WindowPlacement placement = place_window({area.x(), area.y(), area.width(), area.height()}, options.inner_size,
                                                   options.min_inner_size, options.centred);
    setMinimumSize(placement.minimum.width, placement.minimum.height);
    resize(placement.frame.width, placement.frame.height);
    if (options.centred) move(placement.frame.x, placement.frame.y);
  } else {
    setMinimumSize(options.min_inner_size.width, options.min_inner_size.height);
    resize(options.inner_size.width, options.inner_size.height);
  }
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
}

GlView::~GlView() {
  makeCurrent();
  ImGui::SetCurrentContext(context_.imgui());
  app_.reset();
  renderer_.reset();
  doneCurrent();
}

void GlView::fail(std::string reason) {
  failure_ = std::move(reason);
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void GlView::initializeGL() {
  if (!QOpenGLContext::currentContext()->isValid() ||
      QOpenGLContext::currentContext()->format().version() < qMakePair(3, 3)) {
    fail("OpenGL 3.3 is not available");
    return;
  }
  // The application first: it may wait here for fonts baked on another thread while the window
  // opened, and until then ImGui, whose allocations that thread counts in the current context,
  // must not be used, nor its current context switched (the toolkit's is current since it was
  // made, unless another was made after it).
  if (ImGui::GetCurrentContext() != context_.imgui()) ImGui::SetCurrentContext(context_.imgui());
  app_ = factory_(context_, *this);
  renderer_ = std::make_unique<ImGuiGlRenderer>();
  if (!renderer_->ready()) {
    app_.reset();
    fail("the OpenGL renderer could not be set up");
    return;
  }
  clock_.start();
}

orvex::InputFrame GlView::next_input() {
  orvex::InputFrame input;
  input.time = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
  // The first frame has no previous one; the toolkit takes its own step then.
  input.delta_time = frames_drawn_ == 0 ? 0.0f : static_cast<float>(input.time - last_frame_time_);
  last_frame_time_ = input.time;
  input.screen_size = orvex::Vec2{static_cast<float>(width()), static_cast<float>(height())};
  input.pixels_per_point = screen_scale();
  input.focused = isActiveWindow();
  input.modifiers = input_.modifiers();
  input.events = input_.take_events();
  return input;
}

void GlView::paintGL() {
  if (!app_ || !renderer_) return;
  ImGui::SetCurrentContext(context_.imgui());
  context_.set_system_dark(scheme_.scheme() == ColorScheme::dark);
  context_.set_accessibility(AccessBridge::active());
  const orvex::InputFrame input = next_input();
  renderer_->begin_frame();
  orvex::FrameOutput output = context_.run_frame(input, [this](orvex::Ui& ui) { app_->update(ui); });
  if (std::exchange(fonts_changed_, false) || output.fonts_changed) renderer_->reload_fonts();
  const ImVec4 clear = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  const float clear_rgba[4] = {clear.x, clear.y, clear.z, 1.0f};
  renderer_->render(output.draw_data, clear_rgba);
  // The cost is paid inside the paint, so Qt's events wait in its queue as on a busy machine.
  if (frame_cost_.count() > 0) std::this_thread::sleep_for(frame_cost_);
  ++frames_drawn_;
  apply(output);
  if (input_.has_events()) update();
}

void GlView::apply(orvex::FrameOutput& output) {
  if (output.repaint_after) scheduler_.handle()->request_repaint_after(*output.repaint_after);
  clipped_log_.record(output.clipped_texts);
  const Qt::CursorShape shape = qt_cursor(output.cursor);
  if (cursor().shape() != shape) setCursor(shape);
  if (output.copied_text) QGuiApplication::clipboard()->setText(QString::fromStdString(*output.copied_text));

  std::optional<QRectF> caret;
  if (output.text_input_active && output.ime_caret) {
    caret = QRectF(output.ime_caret->min.x, output.ime_caret->min.y, 1.0,
                   output.ime_caret->height() > 0 ? output.ime_caret->height() : caret_height);
  }
  if (testAttribute(Qt::WA_InputMethodEnabled) != output.text_input_active) {
    setAttribute(Qt::WA_InputMethodEnabled, output.text_input_active);
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  }
  if (caret != ime_caret_) {
    ime_caret_ = caret;
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  }
  if (context_.accessibility_active()) bridge_.update(std::move(output.access_tree));
  for (const orvex::WindowCommand& command : output.commands) run_command(command);
}

void GlView::run_command(const orvex::WindowCommand& command) {
  using Kind = orvex::WindowCommand::Kind;
  switch (command.kind) {
    case Kind::minimize: showMinimized(); break;
    case Kind::set_maximized:
      if (command.maximized) {
        showMaximized();
      } else {
        showNormal();
      }
      break;
    case Kind::start_move:
      if (windowHandle() != nullptr) windowHandle()->startSystemMove();
      break;
    case Kind::start_resize:
      if (windowHandle() != nullptr && command.edges != 0) windowHandle()->startSystemResize(qt_edges(command.edges));
      break;
    // Closing tears the window down; not from inside its own paint.
    case Kind::close: QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); break;
    case Kind::focus:
      activateWindow();
      raise();
      break;
  }
}

bool GlView::event(QEvent* event) {
  switch (event->type()) {
    // Qt keeps its own focus and hover bookkeeping for these; the toolkit hears of them too.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Leave:
      input_.take(event, screen_scale());
      update();
      return QOpenGLWidget::event(event);
    case QEvent::WindowStateChange:
    case QEvent::ActivationChange: update(); return QOpenGLWidget::event(event);
    default: break;
  }
  // Everything else that is input is the toolkit's alone (Tab included: focus order is its own).
  if (input_.take(event, screen_scale())) {
    update();
    return true;
  }
  return QOpenGLWidget::event(event);
}

QVariant GlView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return ime_caret_.has_value();
    case Qt::ImCursorRectangle: return ime_caret_ ? QVariant(ime_caret_->toAlignedRect()) : QVariant(QRect());
    default: return QOpenGLWidget::inputMethodQuery(query);
  }
}

bool GlView::maximized() const { return isMaximized(); }

bool GlView::focused() const { return isActiveWindow(); }

float GlView::screen_scale() const { return static_cast<float>(devicePixelRatioF()); }

ColorScheme GlView::color_scheme() const { return scheme_.scheme(); }

std::shared_ptr<RepaintHandle> GlView::repaint() const { return scheduler_.handle(); }

}  // namespace korvane::platform
