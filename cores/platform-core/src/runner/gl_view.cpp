#include "runner/gl_view.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <imgui.h>

namespace korvane::platform {
namespace {

// ImGui refuses a zero time step; the first frame and a clock that did not move get this one.
constexpr double shortest_step_s = 1.0 / 1000.0;

Qt::Edges qt_edges(std::uint8_t edges) {
  Qt::Edges result;
  if (edges & resize_left) result |= Qt::LeftEdge;
  if (edges & resize_top) result |= Qt::TopEdge;
  if (edges & resize_right) result |= Qt::RightEdge;
  if (edges & resize_bottom) result |= Qt::BottomEdge;
  return result;
}

}  // namespace

GlView::GlView(const WindowOptions& options, ClientFactory factory)
    : factory_(std::move(factory)),
      imgui_(*this),
      scheduler_([this] { update(); }),
      scheme_([this](ColorScheme) { update(); }),
      bridge_(this, [this] { update(); }) {
  setWindowTitle(QString::fromStdString(options.title));
  if (!options.decorations) setWindowFlag(Qt::FramelessWindowHint);
  if (!options.icon_png.empty()) {
    QPixmap icon;
    if (icon.loadFromData(options.icon_png.data(), static_cast<uint>(options.icon_png.size()), "PNG")) {
      setWindowIcon(icon);
    }
  }
  setMinimumSize(options.min_inner_size.width, options.min_inner_size.height);
  resize(options.inner_size.width, options.inner_size.height);
  if (options.centred && QGuiApplication::primaryScreen() != nullptr) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - QPoint(options.inner_size.width / 2, options.inner_size.height / 2));
  }
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  // QOpenGLWidget would otherwise repaint the whole window on every partial update anyway.
  setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
}

GlView::~GlView() {
  makeCurrent();
  imgui_.make_current();
  client_.reset();
  renderer_.reset();
  doneCurrent();
}

void GlView::fail(std::string reason) {
  failure_ = std::move(reason);
  QMetaObject::invokeMethod(this, [this] { QOpenGLWidget::close(); }, Qt::QueuedConnection);
}

void GlView::initializeGL() {
  const QSurfaceFormat format = context()->format();
  if (!context()->isValid() || format.version() < qMakePair(3, 3)) {
    fail("OpenGL 3.3 is not available");
    return;
  }
  imgui_.make_current();
  renderer_ = std::make_unique<ImGuiGlRenderer>();
  if (!renderer_->ready()) {
    fail("the OpenGL renderer could not be set up");
    return;
  }
  client_ = factory_(*this);
  clock_.start();
}

void GlView::paintGL() {
  if (!client_ || !renderer_) return;
  imgui_.make_current();
  ImGuiIO& io = ImGui::GetIO();
  const float scale = screen_scale();
  io.DisplaySize = ImVec2(static_cast<float>(width()), static_cast<float>(height()));
  io.DisplayFramebufferScale = ImVec2(scale, scale);
  const double elapsed = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
  clock_.restart();
  const double step = frames_drawn_ == 0 ? shortest_step_s : std::max(elapsed, shortest_step_s);
  io.DeltaTime = static_cast<float>(step);

  Frame frame(*this);
  frame.input = input_.take_batch();
  frame.delta_seconds = step;
  frame.width = io.DisplaySize.x;
  frame.height = io.DisplaySize.y;
  frame.screen_scale = scale;
  frame.color_scheme = scheme_.scheme();
  frame.accessibility_active = AccessBridge::active();
  renderer_->begin_frame();
  client_->frame(frame);
  if (frame.fonts_changed) renderer_->reload_fonts();
  ImDrawData* draw_data = ImGui::GetDrawData();
  renderer_->render(draw_data != nullptr && draw_data->Valid ? draw_data : nullptr,
                    frame.clear_color.data());
  ++frames_drawn_;
  if (frame.accessibility_active) bridge_.update(std::move(frame.accessibility));
  after_frame();
}

void GlView::after_frame() {
  if (const auto shape = cursor_for_imgui(); shape && cursor().shape() != *shape) setCursor(*shape);
  const std::optional<QRectF> text_cursor = text_cursor_rect();
  const bool editing = text_cursor.has_value();
  if (testAttribute(Qt::WA_InputMethodEnabled) != editing) {
    setAttribute(Qt::WA_InputMethodEnabled, editing);
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  }
  if (text_cursor != text_cursor_) {
    text_cursor_ = text_cursor;
    if (editing) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  }
}

bool GlView::event(QEvent* event) {
  if (input_.take(event)) {
    update();
    return true;
  }
  switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::ActivationChange:
      update();
      break;
    default: break;
  }
  return QOpenGLWidget::event(event);
}

QVariant GlView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return text_cursor_.has_value();
    case Qt::ImCursorRectangle:
      return text_cursor_ ? QVariant(text_cursor_->toAlignedRect()) : QVariant(QRect());
    default: return QOpenGLWidget::inputMethodQuery(query);
  }
}

void GlView::minimize() { showMinimized(); }

void GlView::set_maximized(bool maximized) {
  if (maximized) {
    showMaximized();
  } else {
    showNormal();
  }
}

bool GlView::maximized() const { return isMaximized(); }

bool GlView::focused() const { return isActiveWindow(); }

void GlView::start_system_move() {
  if (windowHandle() != nullptr) windowHandle()->startSystemMove();
}

void GlView::start_system_resize(std::uint8_t edges) {
  if (windowHandle() != nullptr && edges != 0) windowHandle()->startSystemResize(qt_edges(edges));
}

void GlView::close() {
  // The frame that asks is still running; the window closes once it has been drawn.
  QMetaObject::invokeMethod(this, [this] { QOpenGLWidget::close(); }, Qt::QueuedConnection);
}

std::string GlView::clipboard_text() const {
  return QGuiApplication::clipboard()->text().toStdString();
}

void GlView::set_clipboard_text(std::string_view text) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

float GlView::screen_scale() const { return static_cast<float>(devicePixelRatioF()); }

ColorScheme GlView::color_scheme() const { return scheme_.scheme(); }

std::shared_ptr<RepaintHandle> GlView::repaint() const { return scheduler_.handle(); }

}  // namespace korvane::platform
