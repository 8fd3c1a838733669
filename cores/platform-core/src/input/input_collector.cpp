/*
 * Queues window input as toolkit events and hands it out in batches that one frame can process
 * without losing the order of actions. take() translates a Qt event, appends zero or more toolkit
 * events and keeps the modifiers last seen. take_events() then walks the queue from the front and
 * cuts it at the first event that must not share a frame with those before it. What lies behind
 * the cut stays queued for the next call, so a busy queue drains over several frames.
 */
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

#include <algorithm>
#include <iterator>
#include <optional>

namespace korvane::platform {
namespace {

using orvex::Vec2;

// Qt reports one wheel notch as 120 eighths of a degree; the toolkit scrolls 40 points a notch.
constexpr float angle_per_notch = 120.0f;
constexpr float points_per_notch = 40.0f;

std::optional<orvex::PointerButton> button_from_qt(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return orvex::PointerButton::Primary;
    case Qt::RightButton: return orvex::PointerButton::Secondary;
    case Qt::MiddleButton: return orvex::PointerButton::Middle;
    case Qt::BackButton: return orvex::PointerButton::Extra1;
    case Qt::ForwardButton: return orvex::PointerButton::Extra2;
    default: return std::nullopt;
  }
}

// Control characters come with Ctrl shortcuts and editing keys; they are keys, not text.
bool is_typed_text(const QString& text) {
  // One control character rejects the whole text: Enter's 0x0d and Delete's 0x7f stay keys without
  // text.
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

// A key press or text that goes to whichever editor or widget has the focus.
bool is_typing(const orvex::Event& event) {
  // A key release does not count as typing, so it can share a batch with a click.
  if (const auto* key = std::get_if<orvex::KeyEvent>(&event)) return key->pressed;
  return std::holds_alternative<orvex::TextEvent>(event) || std::holds_alternative<orvex::ImeEvent>(event);
}

using EventAt = std::vector<orvex::Event>::const_iterator;

// A typed key's text follows its press straight away.
bool is_press_with_text(const std::vector<orvex::Event>& events, EventAt at) {
  // `at` must point at an event, not at the end; the event after it may be missing, as when a
  // press is the last in the queue.
  const auto* key = std::get_if<orvex::KeyEvent>(&*at);
  const auto next = std::next(at);
  return key != nullptr && key->pressed && next != events.end() && std::holds_alternative<orvex::TextEvent>(*next);
}

// Text, or the press of the key that types it.
bool is_text(const std::vector<orvex::Event>& events, EventAt at) {
  // A preedit is not text here, though is_typing() counts it, so it may share a batch with an
  // editing key but not with a click.
  if (const auto* ime = std::get_if<orvex::ImeEvent>(&*at)) return ime->kind == orvex::ImeEvent::Kind::Commit;
  return std::holds_alternative<orvex::TextEvent>(*at) || is_press_with_text(events, at);
}

// A key press that types nothing: an arrow, Backspace, Enter, Tab, a shortcut.
bool is_editing_key(const std::vector<orvex::Event>& events, EventAt at) {
  const auto* key = std::get_if<orvex::KeyEvent>(&*at);
  return key != nullptr && key->pressed && !is_press_with_text(events, at);
}

Vec2 position_of(const QPointF& position) {
  return Vec2{static_cast<float>(position.x()), static_cast<float>(position.y())};
}

// Remote URLs are skipped and null data gives an empty list, so a drag without local files is
// still reported, with no paths.
std::vector<std::string> local_files(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

bool InputCollector::take(QEvent* event, float pixels_per_point) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool pressed = event->type() == QEvent::KeyPress;
      modifiers_ = modifiers_from_qt(key->modifiers());
      if (const auto code = key_from_qt(key->key())) {
        events_.push_back(orvex::KeyEvent{*code, pressed, key->isAutoRepeat(), modifiers_});
      }
      // Printable text under Ctrl belongs to a shortcut, so only its key event is queued. The text
      // is pushed right behind its press because is_press_with_text() looks just one event ahead.
      if (pressed && !modifiers_.ctrl && is_typed_text(key->text())) {
        events_.push_back(orvex::TextEvent{key->text().toStdString()});
      }
      event->accept();
      return true;
    }
    case QEvent::InputMethod: {
      const auto* ime = static_cast<QInputMethodEvent*>(event);
      using Kind = orvex::ImeEvent::Kind;
      // The commit goes first because the preedit in the same Qt event belongs to the composition
      // after it. The preedit is queued even when empty, so the end of a composition is reported
      // too.
      if (!ime->commitString().isEmpty()) {
        events_.push_back(orvex::ImeEvent{Kind::Commit, ime->commitString().toStdString()});
      }
      events_.push_back(orvex::ImeEvent{Kind::Preedit, ime->preeditString().toStdString()});
      event->accept();
      return true;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      modifiers_ = modifiers_from_qt(mouse->modifiers());
      events_.push_back(orvex::PointerMoved{position_of(mouse->position())});
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto button = button_from_qt(mouse->button());
      // A button without a counterpart queues nothing, leaves the modifiers alone and is reported
      // as not taken.
      if (!button) return false;
      modifiers_ = modifiers_from_qt(mouse->modifiers());
      const Vec2 position = position_of(mouse->position());
      // The toolkit counts double and triple clicks itself from the presses.
      events_.push_back(orvex::PointerMoved{position});
      events_.push_back(orvex::PointerButtonEvent{
          position, *button, event->type() != QEvent::MouseButtonRelease, modifiers_});
      return true;
    }
    case QEvent::Leave:
      events_.push_back(orvex::PointerGone{});
      return true;
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      modifiers_ = modifiers_from_qt(wheel->modifiers());
      const QPoint pixels = wheel->pixelDelta();
      const QPoint angle = wheel->angleDelta();
      Vec2 delta;
      // Pixel deltas win when the device gives them: 30 pixels at 2 pixels per point scroll 15
      // points. Otherwise the angle counts: 120 gives 40 points, and a half notch of 60 gives 20,
      // since the division is in floats. pixels_per_point must be above zero.
      if (!pixels.isNull()) {
        delta = Vec2{pixels.x() / pixels_per_point, pixels.y() / pixels_per_point};
      } else {
        delta = Vec2{angle.x() / angle_per_notch * points_per_notch, angle.y() / angle_per_notch * points_per_notch};
      }
      events_.push_back(orvex::WheelEvent{delta, modifiers_});
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      events_.push_back(orvex::WindowFocus{event->type() == QEvent::FocusIn});
      // Keys released while another window had the keyboard never reach us.
      if (event->type() == QEvent::FocusOut) modifiers_ = {};
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Qt's drag-enter event derives from its drag-move event, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      events_.push_back(orvex::FileDragOver{position_of(drag->position()), local_files(drag->mimeData())});
      // Qt delivers the drop only if the drag was accepted while over the window.
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::DragLeave:
      events_.push_back(orvex::FileDragLeave{});
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      events_.push_back(orvex::FileDrop{position_of(drop->position()), local_files(drop->mimeData())});
      drop->acceptProposedAction();
      return true;
    }
    default: return false;
  }
}

// Takes the longest run from the front of the queue that one frame can handle. The flags describe
// the events already in the run, and each test compares them with the next event before it joins.
// With no events before it, the first event passes every test, so a queue that is not empty always
// gives at least one event and cannot stall.
std::vector<orvex::Event> InputCollector::take_events() {
  std::vector<orvex::Key> pressed;
  std::optional<orvex::Modifiers> press_modifiers;
  bool typed = false;
  bool clicked = false;
  bool has_text = false;
  bool has_editing_key = false;
  bool released = false;
  auto end = events_.begin();
  for (; end != events_.end(); ++end) {
    const bool typing = is_typing(*end);
    const auto* button = std::get_if<orvex::PointerButtonEvent>(&*end);
    const bool click = button != nullptr;
    // Typing goes to the focused widget and a click may move the focus, so the two never share a
    // batch, whichever comes first.
    if ((typing && clicked) || (click && typed)) break;
    // A frame reads the pointer where it ends: a move after a release waits for the next frame,
    // or the release would land where the pointer went and the click be lost.
    if (released && std::holds_alternative<orvex::PointerMoved>(*end)) break;
    // Set after the test above, so the move queued just before a release stays with it. A double
    // click is queued as move, press, move, release, twice over; the second group starts with a
    // move after a release, so it becomes the next batch.
    released = released || (button != nullptr && !button->pressed);
    const bool text = is_text(events_, end);
    const bool editing_key = is_editing_key(events_, end);
    // Text may follow text, but an editing key shares a batch with neither text nor another
    // editing key. Typing "a" and then Backspace gives the press of A with its text first and
    // Backspace in the next batch. In the reverse order the cut falls before the press of A, so
    // the press and its text stay together.
    if ((text && has_editing_key) || (editing_key && (has_text || has_editing_key))) break;
    has_text = has_text || text;
    has_editing_key = has_editing_key || editing_key;
    typed = typed || typing;
    clicked = clicked || click;
    const auto* key = std::get_if<orvex::KeyEvent>(&*end);
    if (key == nullptr || !key->pressed) continue;
    // A key is pressed at most once in a batch: typing "aa" takes two, the second starting at the
    // second press.
    if (std::find(pressed.begin(), pressed.end(), key->key) != pressed.end()) break;
    // The presses of one batch share the same modifiers: a plain A followed by Shift+B is cut
    // before the B.
    if (press_modifiers && *press_modifiers != key->modifiers) break;
    pressed.push_back(key->key);
    press_modifiers = key->modifiers;
  }
  // Moved out before the erase, which invalidates `end`. An empty queue gives an empty vector.
  std::vector<orvex::Event> taken(std::make_move_iterator(events_.begin()), std::make_move_iterator(end));
  events_.erase(events_.begin(), end);
  return taken;
}

}  // namespace korvane::platform
