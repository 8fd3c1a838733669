#include "accessibility/access_interfaces.hpp"

#include "accessibility/access_bridge.hpp"

#include <QWidget>
#include <QWindow>

namespace korvane::platform {
namespace {

QRect screen_rect(const AccessBridge& bridge, const AccessRect& rect) {
  const QPointF top_left = bridge.widget()->mapToGlobal(QPointF(rect.x, rect.y));
  return QRectF(top_left, QSizeF(rect.width, rect.height)).toAlignedRect();
}

int index_in(std::span<const std::uint64_t> ids, std::uint64_t id) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == id) return static_cast<int>(i);
  }
  return -1;
}

QAccessibleInterface* child_by_index(AccessBridge& bridge, std::uint64_t parent_id, int index) {
  const auto ids = bridge.children_of(parent_id);
  if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) return nullptr;
  return bridge.interface_for(ids[static_cast<std::size_t>(index)]);
}

int index_of_node(const AccessBridge& bridge, std::uint64_t parent_id,
                  const QAccessibleInterface* child) {
  const auto* node = dynamic_cast<const AccessNodeInterface*>(child);
  if (node == nullptr) return -1;
  return index_in(bridge.children_of(parent_id), node->id());
}

}  // namespace

QAccessibleInterface* child_at(AccessBridge& bridge, std::uint64_t parent_id, int x, int y) {
  const auto ids = bridge.children_of(parent_id);
  // Later siblings are drawn on top, so they win where rectangles overlap.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const AccessNode* node = bridge.node(*it);
    if (node != nullptr && screen_rect(bridge, node->rect).contains(x, y)) {
      return bridge.interface_for(*it);
    }
  }
  return nullptr;
}

QAccessible::Role qt_role(const AccessNode& node) {
  switch (node.role) {
    case AccessRole::group: return QAccessible::Grouping;
    case AccessRole::label: return QAccessible::StaticText;
    case AccessRole::button: return QAccessible::Button;
    case AccessRole::toggle_button: return QAccessible::Button;
    case AccessRole::check_box: return QAccessible::CheckBox;
    case AccessRole::radio_button: return QAccessible::RadioButton;
    case AccessRole::combo_box: return QAccessible::ComboBox;
    case AccessRole::text_input: return QAccessible::EditableText;
    case AccessRole::password_input: return QAccessible::EditableText;
    case AccessRole::progress_indicator: return QAccessible::ProgressBar;
    case AccessRole::list: return QAccessible::List;
    case AccessRole::list_item: return QAccessible::ListItem;
    case AccessRole::tab_list: return QAccessible::PageTabList;
    case AccessRole::tab: return QAccessible::PageTab;
    case AccessRole::menu_bar: return QAccessible::MenuBar;
    case AccessRole::menu: return QAccessible::PopupMenu;
    case AccessRole::menu_item: return QAccessible::MenuItem;
    case AccessRole::dialog: return QAccessible::Dialog;
    case AccessRole::table: return QAccessible::Table;
    case AccessRole::row: return QAccessible::Row;
    case AccessRole::cell: return QAccessible::Cell;
    case AccessRole::column_header: return QAccessible::ColumnHeader;
    case AccessRole::image: return QAccessible::Graphic;
    case AccessRole::link: return QAccessible::Link;
    case AccessRole::separator: return QAccessible::Separator;
    case AccessRole::status_bar: return QAccessible::StatusBar;
    case AccessRole::tooltip: return QAccessible::ToolTip;
  }
  return QAccessible::Grouping;
}

QAccessible::State qt_state(const AccessNode& node) {
  QAccessible::State state;
  state.disabled = node.disabled;
  state.focusable = node.focusable;
  state.focused = node.focused;
  state.passwordEdit = node.role == AccessRole::password_input;
  state.editable = node.role == AccessRole::text_input || node.role == AccessRole::password_input;
  state.readOnly = node.role == AccessRole::label;
  if (node.toggled.has_value()) {
    state.checkable = true;
    state.checked = *node.toggled;
    if (node.role == AccessRole::toggle_button) state.pressed = *node.toggled;
    if (node.role == AccessRole::list_item || node.role == AccessRole::tab) {
      state.selectable = true;
      state.selected = *node.toggled;
    }
  }
  return state;
}

AccessWindowInterface::AccessWindowInterface(QWidget* widget, AccessBridge& bridge)
    : QAccessibleWidget(widget, QAccessible::Window), bridge_(bridge) {}

int AccessWindowInterface::childCount() const {
  return static_cast<int>(bridge_.children_of(0).size());
}

QAccessibleInterface* AccessWindowInterface::child(int index) const {
  return child_by_index(bridge_, 0, index);
}

int AccessWindowInterface::indexOfChild(const QAccessibleInterface* child) const {
  return index_of_node(bridge_, 0, child);
}

QAccessibleInterface* AccessWindowInterface::childAt(int x, int y) const {
  return child_at(bridge_, 0, x, y);
}

QAccessibleInterface* AccessWindowInterface::focusChild() const {
  const std::uint64_t focused = bridge_.focused_node();
  return focused == 0 ? nullptr : bridge_.interface_for(focused);
}

bool AccessNodeInterface::isValid() const { return bridge_.node(id_) != nullptr; }

QWindow* AccessNodeInterface::window() const { return bridge_.widget()->windowHandle(); }

QAccessibleInterface* AccessNodeInterface::childAt(int x, int y) const {
  return child_at(bridge_, id_, x, y);
}

QAccessibleInterface* AccessNodeInterface::parent() const {
  const AccessNode* node = bridge_.node(id_);
  return bridge_.interface_for(node == nullptr ? 0 : node->parent);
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
  const std::uint64_t focused = bridge_.focused_node();
  const AccessNode* node = bridge_.node(focused);
  return node != nullptr && node->parent == id_ ? bridge_.interface_for(focused) : nullptr;
}

QString AccessNodeInterface::text(QAccessible::Text kind) const {
  const AccessNode* node = bridge_.node(id_);
  if (node == nullptr) return {};
  switch (kind) {
    case QAccessible::Name: return QString::fromStdString(node->name);
    case QAccessible::Value:
      if (!node->value.empty() || !node->numeric_value) return QString::fromStdString(node->value);
      return QString::number(*node->numeric_value);
    case QAccessible::Description: return QString::fromStdString(node->placeholder);
    default: return {};
  }
}

QRect AccessNodeInterface::rect() const {
  const AccessNode* node = bridge_.node(id_);
  return node == nullptr ? QRect() : screen_rect(bridge_, node->rect);
}

QAccessible::Role AccessNodeInterface::role() const {
  const AccessNode* node = bridge_.node(id_);
  return node == nullptr ? QAccessible::NoRole : qt_role(*node);
}

QAccessible::State AccessNodeInterface::state() const {
  const AccessNode* node = bridge_.node(id_);
  if (node == nullptr) {
    QAccessible::State gone;
    gone.invalid = true;
    return gone;
  }
  return qt_state(*node);
}

void* AccessNodeInterface::interface_cast(QAccessible::InterfaceType type) {
  const AccessNode* node = bridge_.node(id_);
  if (type == QAccessible::ValueInterface && node != nullptr && node->numeric_value) {
    return static_cast<QAccessibleValueInterface*>(this);
  }
  return nullptr;
}

QVariant AccessNodeInterface::currentValue() const {
  const AccessNode* node = bridge_.node(id_);
  return node != nullptr && node->numeric_value ? QVariant(*node->numeric_value) : QVariant();
}

QVariant AccessNodeInterface::maximumValue() const {
  return role() == QAccessible::ProgressBar ? QVariant(100.0) : QVariant();
}

QVariant AccessNodeInterface::minimumValue() const {
  return role() == QAccessible::ProgressBar ? QVariant(0.0) : QVariant();
}

}  // namespace korvane::platform
