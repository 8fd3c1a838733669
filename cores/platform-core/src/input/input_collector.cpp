#include "input/input_collector.hpp"

#include "input/qt_keys.hpp"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

namespace korvane::platform {
namespace {

// Qt reports one wheel notch as 120 eighths of a degree.
constexpr float notch = 120.0f;
// Touchpads report pixels; this many make one line.
constexpr float pixels_per_line = 20.0f;

std::optional<PointerButton> button_from_qt(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return PointerButton::primary;
    case Qt::RightButton: return PointerButton::secondary;
    case Qt::MiddleButton: return PointerButton::middle;
    case Qt::BackButton: return PointerButton::back;
    case Qt::ForwardButton: return PointerButton::forward;
    default: return std::nullopt;
  }
}

// Control characters come with Ctrl shortcuts and editing keys; they are keys, not text.
bool is_typed_text(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

FileDrag file_drag(const QDropEvent& event) {
  FileDrag drag;
  drag.x = static_cast<float>(event.position().x());
  drag.y = static_cast<float>(event.position().y());
  if (event.mimeData() == nullptr) return drag;
  for (const QUrl& url : event.mimeData()->urls()) {
    if (url.isLocalFile()) drag.paths.push_back(url.toLocalFile().toStdString());
  }
  return drag;
}

}  // namespace

bool InputCollector::take(QEvent* event) {
  auto& events = batch_.events;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool pressed = event->type() == QEvent::KeyPress;
      const Modifiers modifiers = modifiers_from_qt(key->modifiers());
      batch_.modifiers = modifiers;
      events.push_back(KeyEvent{key_from_qt(key->key()), pressed, key->isAutoRepeat(), modifiers});
      if (pressed && !modifiers.ctrl && !modifiers.super && is_typed_text(key->text())) {
        events.push_back(TextEvent{key->text().toStdString()});
      }
      event->accept();
      return true;
    }
    case QEvent::InputMethod: {
      const auto* ime = static_cast<QInputMethodEvent*>(event);
      if (!ime->commitString().isEmpty()) events.push_back(TextEvent{ime->commitString().toStdString()});
      events.push_back(PreeditEvent{ime->preeditString().toStdString()});
      event->accept();
      return true;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      batch_.modifiers = modifiers_from_qt(mouse->modifiers());
      events.push_back(PointerMoveEvent{static_cast<float>(mouse->position().x()),
                                        static_cast<float>(mouse->position().y())});
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto button = button_from_qt(mouse->button());
      if (!button) return false;
      batch_.modifiers = modifiers_from_qt(mouse->modifiers());
      const float x = static_cast<float>(mouse->position().x());
      const float y = static_cast<float>(mouse->position().y());
      events.push_back(PointerMoveEvent{x, y});
      events.push_back(PointerButtonEvent{x, y, *button, event->type() != QEvent::MouseButtonRelease,
                                          batch_.modifiers});
      return true;
    }
    case QEvent::Leave:
      events.push_back(PointerLeftEvent{});
      return true;
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      const Modifiers modifiers = modifiers_from_qt(wheel->modifiers());
      batch_.modifiers = modifiers;
      const QPoint pixels = wheel->pixelDelta();
      const QPoint angle = wheel->angleDelta();
      if (!pixels.isNull()) {
        events.push_back(WheelEvent{pixels.x() / pixels_per_line, pixels.y() / pixels_per_line, modifiers});
      } else {
        events.push_back(WheelEvent{angle.x() / notch, angle.y() / notch, modifiers});
      }
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      events.push_back(FocusEvent{event->type() == QEvent::FocusIn});
      if (event->type() == QEvent::FocusOut) batch_.modifiers = {};
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      batch_.has_drag_over = true;
      batch_.drag_over = file_drag(*drag);
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::DragLeave:
      batch_.has_drag_over = false;
      batch_.drag_over = {};
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      batch_.has_drag_over = false;
      batch_.drag_over = {};
      batch_.drops.push_back(file_drag(*drop));
      drop->acceptProposedAction();
      return true;
    }
    default: return false;
  }
}

PlatformInput InputCollector::take_batch() {
  PlatformInput batch;
  batch.modifiers = batch_.modifiers;
  batch.has_drag_over = batch_.has_drag_over;
  batch.drag_over = batch_.drag_over;
  std::swap(batch.events, batch_.events);
  std::swap(batch.drops, batch_.drops);
  return batch;
}

}  // namespace korvane::platform
