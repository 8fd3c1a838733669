/*
 * Answers Qt's questions about the window and its nodes from the bridge's current tree. A node
 * object stores only an id and looks the node up on each call, so its answers follow the latest
 * frame and turn empty or invalid once the id is gone. Window and nodes share the same child
 * helpers, the window passing the root's id. Children are handed out through the bridge's
 * interface_for(), which creates them on demand, and rectangles pass through device_screen_rect()
 * on their way to the client.
 */
#include "accessibility/access_interfaces.hpp"

#include "accessibility/access_bridge.hpp"
#include "accessibility/node_changes.hpp"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace korvane::platform {

using orvex::AccessNode;
using orvex::AccessRole;
using orvex::Id;

namespace {

QRect screen_rect(const AccessBridge& bridge, const orvex::Rect& rect) {
  return device_screen_rect(bridge.widget(), QRectF(rect.min.x, rect.min.y, rect.width(), rect.height()));
}

// Null for an index outside the list: with three children, -1 and 3 both give null.
QAccessibleInterface* child_by_index(AccessBridge& bridge, Id parent, int index) {
  const auto ids = bridge.children_of(parent);
  if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) return nullptr;
  return bridge.interface_for(ids[static_cast<std::size_t>(index)]);
}

// Compares ids, not pointers. A null child, or an object that is not a node's (such as the
// window's), gives -1.
int index_of_node(const AccessBridge& bridge, Id parent, const QAccessibleInterface* child) {
  const auto* node = dynamic_cast<const AccessNodeInterface*>(child);
  if (node == nullptr) return -1;
  const auto ids = bridge.children_of(parent);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == node->id()) return static_cast<int>(i);
  }
  return -1;
}

// Takes device pixels, the unit screen_rect() returns, and looks at direct children only; a caller
// that wants the deepest object asks the result in turn.
QAccessibleInterface* child_at(AccessBridge& bridge, Id parent, int x, int y) {
  const auto ids = bridge.children_of(parent);
  // Later siblings are drawn on top, so they win where rectangles overlap.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const AccessNode* node = bridge.node(*it);
    if (node != nullptr && screen_rect(bridge, node->bounds).contains(x, y)) return bridge.interface_for(*it);
  }
  return nullptr;
}

}  // namespace

QRect device_screen_rect(const QWidget* widget, const QRectF& local) {
  // AT-SPI places objects in the X server's pixels. Qt scales a window's position and size by the
  // screen's factor about the screen's top-left corner, which is the same point in both units.
  const QPointF global = widget->mapToGlobal(local.topLeft());
  const QScreen* screen = widget->screen();
  const QPointF origin = screen != nullptr ? QPointF(screen->geometry().topLeft()) : QPointF();
  const qreal factor = widget->devicePixelRatioF();
  // Only the distance from the screen's corner is scaled. With the corner at (1920, 0) and a
  // factor of 2, a 50 × 30 rectangle at global (2030, 120) lies 110 and 120 from it and lands at
  // (2140, 240), sized 100 × 60. toAlignedRect() rounds outward, so fractional edges stay inside
  // the result.
  return QRectF(origin + (global - origin) * factor, local.size() * factor).toAlignedRect();
}

// Without a default case, a compiler that warns about incomplete switches points out a role added
// without a mapping. The return at the end covers values outside the enum.
QAccessible::Role qt_role(const AccessNode& node) {
  switch (node.role) {
    case AccessRole::unknown: return QAccessible::Client;
    case AccessRole::window: return QAccessible::Window;
    case AccessRole::group: return QAccessible::Grouping;
    case AccessRole::label: return QAccessible::StaticText;
    case AccessRole::button: return QAccessible::Button;
    case AccessRole::radio_button: return QAccessible::RadioButton;
    case AccessRole::combo_box: return QAccessible::ComboBox;
    case AccessRole::text_input: return QAccessible::EditableText;
    case AccessRole::progress_indicator: return QAccessible::ProgressBar;
    case AccessRole::slider: return QAccessible::Slider;
    case AccessRole::chart: return QAccessible::Chart;
    case AccessRole::dialog: return QAccessible::Dialog;
  }
  return QAccessible::Client;
}

// The bridge also calls this for the previous frame's node and compares the two results to decide
// on a state event, so it must depend on the node alone.
QAccessible::State qt_state(const AccessNode& node) {
  QAccessible::State state;
  state.disabled = node.disabled;
  state.focusable = node.has_action(orvex::AccessAction::focus);
  state.focused = node.focused;
  state.editable = node.role == AccessRole::text_input;
  state.readOnly = node.role == AccessRole::label;
  // An absent toggled means there is no on/off state, which differs from off: an unticked box is
  // checkable but not checked.
  if (node.toggled.has_value()) {
    state.checkable = true;
    state.checked = *node.toggled;
    // A button with an on/off state is a toggle button: AT-SPI reads "pressed".
    if (node.role == AccessRole::button) state.pressed = *node.toggled;
  }
  return state;
}

AccessWindowInterface::AccessWindowInterface(QWidget* widget, AccessBridge& bridge)
    : QAccessibleWidget(widget, QAccessible::Window), bridge_(bridge) {}

int AccessWindowInterface::childCount() const {
  return static_cast<int>(bridge_.children_of(bridge_.root()).size());
}

QAccessibleInterface* AccessWindowInterface::child(int index) const {
  return child_by_index(bridge_, bridge_.root(), index);
}

int AccessWindowInterface::indexOfChild(const QAccessibleInterface* child) const {
  return index_of_node(bridge_, bridge_.root(), child);
}

QAccessibleInterface* AccessWindowInterface::childAt(int x, int y) const {
  return child_at(bridge_, bridge_.root(), x, y);
}

// The widget's size leaves out the system's frame, so this is the inner area, the same area that
// node rectangles are relative to.
QRect AccessWindowInterface::rect() const {
  return device_screen_rect(widget(), QRectF(QPointF(), QSizeF(widget()->size())));
}

// Gives the focused node at any depth, unlike a node's focusChild(), which answers only for its
// direct children.
QAccessibleInterface* AccessWindowInterface::focusChild() const {
  const Id focused = bridge_.focused_node();
  return focused.is_none() ? nullptr : bridge_.interface_for(focused);
}

// Turns false as soon as update() swaps in a tree without this id, which is before the bridge
// deletes the object.
bool AccessNodeInterface::isValid() const { return bridge_.node(id_) != nullptr; }

QWindow* AccessNodeInterface::window() const { return bridge_.widget()->windowHandle(); }

QAccessibleInterface* AccessNodeInterface::childAt(int x, int y) const {
  return child_at(bridge_, id_, x, y);
}

QAccessibleInterface* AccessNodeInterface::parent() const {
  const AccessNode* node = bridge_.node(id_);
  // A node that has gone passes an empty id, for which the bridge returns the window, so a client
  // walking upwards still reaches the root.
  return bridge_.interface_for(node == nullptr ? Id() : node->parent);
}

QAccessibleInterface* AccessNodeInterface::child(int index) const {
  return child_by_index(bridge_, id_, index);
}

int AccessNodeInterface::childCount() const {
  return static_cast<int>(bridge_.children_of(id_).size());
}

int AccessNodeInterface::indexOfChild(const QAccessibleInterface* child) const {
  return index_of_node(bridge_, id_, child);
}

QAccessibleInterface* AccessNodeInterface::focusChild() const {
  const Id focused = bridge_.focused_node();
  const AccessNode* node = bridge_.node(focused);
  // Focus further down gives null here: if a button inside a group has the focus, the group
  // returns it, but the group's own parent does not.
  return node != nullptr && node->parent == id_ ? bridge_.interface_for(focused) : nullptr;
}

// The published text wins over the number: a node with the value "50 %" and the number 50 reads
// "50 %". The placeholder serves as description only where the node has none of its own.
QString AccessNodeInterface::text(QAccessible::Text kind) const {
  const AccessNode* node = bridge_.node(id_);
  if (node == nullptr) return {};
  switch (kind) {
    case QAccessible::Name: return accessible_name(*node);
    case QAccessible::Value:
      if (node->value) return QString::fromStdString(*node->value);
      if (node->numeric_value) return QString::number(*node->numeric_value);
      return {};
    case QAccessible::Description:
      if (node->description) return QString::fromStdString(*node->description);
      if (node->placeholder) return QString::fromStdString(*node->placeholder);
      return {};
    default: return {};
  }
}

QRect AccessNodeInterface::rect() const {
  const AccessNode* node = bridge_.node(id_);
  return node == nullptr ? QRect() : screen_rect(bridge_, node->bounds);
}

QAccessible::Role AccessNodeInterface::role() const {
  const AccessNode* node = bridge_.node(id_);
  return node == nullptr ? QAccessible::NoRole : qt_role(*node);
}

QAccessible::State AccessNodeInterface::state() const {
  const AccessNode* node = bridge_.node(id_);
  if (node == nullptr) {
    QAccessible::State gone;
    // Tells a client that still holds this object that nothing stands behind it any more.
    gone.invalid = true;
    return gone;
  }
  return qt_state(*node);
}

// Decides for each node, by its present content, which extra interfaces it offers. This has to
// agree with node_changes(), which reports value and text changes only for nodes that pass the
// same tests.
void* AccessNodeInterface::interface_cast(QAccessible::InterfaceType type) {
  const AccessNode* node = bridge_.node(id_);
  if (type == QAccessible::ValueInterface && node != nullptr && node->numeric_value) {
    // The caller casts the void pointer straight back to the requested interface. With several
    // base classes their addresses differ, so the cast to the exact base must come first.
    return static_cast<QAccessibleValueInterface*>(this);
  }
  if (type == QAccessible::TextInterface && node != nullptr && readable_text(*node)) {
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return nullptr;
}

QVariant AccessNodeInterface::currentValue() const {
  const AccessNode* node = bridge_.node(id_);
  return node != nullptr && node->numeric_value ? QVariant(*node->numeric_value) : QVariant();
}

// A bound given by the node comes first; a progress bar without one falls back to 100, and other
// roles return an empty variant, meaning no known bound.
QVariant AccessNodeInterface::maximumValue() const {
  const AccessNode* node = bridge_.node(id_);
  if (node != nullptr && node->maximum_value) return *node->maximum_value;
  // The toolkit reports progress in percent.
  return role() == QAccessible::ProgressBar ? QVariant(100.0) : QVariant();
}

QVariant AccessNodeInterface::minimumValue() const {
  const AccessNode* node = bridge_.node(id_);
  if (node != nullptr && node->minimum_value) return *node->minimum_value;
  return role() == QAccessible::ProgressBar ? QVariant(0.0) : QVariant();
}

// Both text(start, end) and characterCount() read through here, so offsets and length refer to the
// same string.
std::optional<QString> AccessNodeInterface::text_now() const {
  const AccessNode* node = bridge_.node(id_);
  return node == nullptr ? std::nullopt : readable_text(*node);
}

QString AccessNodeInterface::text(int start, int end) const {
  const QString whole = text_now().value_or(QString());
  // AT-SPI asks for "to the end" with an end of -1.
  if (end < 0 || end > whole.size()) end = int(whole.size());
  // Clamping after the end is fixed keeps the length from going negative. For "hello", 2 to -1
  // becomes 2 to 5 and gives "llo"; 4 to 2 becomes 2 to 2 and gives an empty string.
  start = std::clamp(start, 0, end);
  return whole.mid(start, end - start);
}

// Counts UTF-16 units, as the offsets in text changes do, so a character outside the basic plane
// counts as two.
int AccessNodeInterface::characterCount() const { return int(text_now().value_or(QString()).size()); }

// Both pointers are written without a check and must not be null. A negative offset yields -1 for
// both ends, which marks that there is no run.
QString AccessNodeInterface::attributes(int offset, int* start, int* end) const {
  // One run without attributes over the whole text.
  *start = offset < 0 ? -1 : 0;
  *end = offset < 0 ? -1 : characterCount();
  return {};
}

}  // namespace korvane::platform
