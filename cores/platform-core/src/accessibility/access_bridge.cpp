#include "accessibility/access_bridge.hpp"

#include "accessibility/access_interfaces.hpp"

#include <QWidget>

#include <memory>

namespace korvane::platform {
namespace {

QAccessibleInterface* make_window_interface(const QString&, QObject* object) {
  auto* window = dynamic_cast<AccessibleWindow*>(object);
  if (window == nullptr) return nullptr;
  return new AccessWindowInterface(static_cast<QWidget*>(object), window->access_bridge());
}

// Asks for a frame whenever an assistive client starts listening: the tree is only built while
// someone listens, so the first frame after that fills it.
class ActivationWatch final : public QAccessible::ActivationObserver {
 public:
  explicit ActivationWatch(std::function<void()> wanted) : wanted_(std::move(wanted)) {
    QAccessible::installActivationObserver(this);
  }
  ~ActivationWatch() override { QAccessible::removeActivationObserver(this); }
  void accessibilityActiveChanged(bool active) override {
    if (active) wanted_();
  }

 private:
  std::function<void()> wanted_;
};

void send(QAccessibleEvent& event) { QAccessible::updateAccessibility(&event); }

}  // namespace

void AccessBridge::install_factory() { QAccessible::installFactory(make_window_interface); }

AccessBridge::AccessBridge(QWidget* widget, std::function<void()> wanted)
    : widget_(widget), activation_(std::make_unique<ActivationWatch>(std::move(wanted))) {}

AccessBridge::~AccessBridge() {
  for (const auto& [id, qt_id] : registered_) QAccessible::deleteAccessibleInterface(qt_id);
}

const AccessNode* AccessBridge::node(std::uint64_t id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? nullptr : &tree_.nodes[it->second];
}

std::span<const std::uint64_t> AccessBridge::children_of(std::uint64_t id) const {
  const auto it = children_.find(id);
  if (it == children_.end()) return {};
  return it->second;
}

QAccessibleInterface* AccessBridge::interface_for(std::uint64_t id) {
  if (id == 0) return QAccessible::queryAccessibleInterface(widget_);
  if (node(id) == nullptr) return nullptr;
  if (const auto it = registered_.find(id); it != registered_.end()) {
    return QAccessible::accessibleInterface(it->second);
  }
  auto* created = new AccessNodeInterface(*this, id);
  registered_.emplace(id, QAccessible::registerAccessibleInterface(created));
  return created;
}

std::uint64_t AccessBridge::focused_node() const {
  for (const AccessNode& node : tree_.nodes) {
    if (node.focused) return node.id;
  }
  return 0;
}

void AccessBridge::update(AccessTree tree) {
  AccessTree before = std::move(tree_);
  tree_ = std::move(tree);
  index_.clear();
  children_.clear();
  for (std::size_t i = 0; i < tree_.nodes.size(); ++i) {
    const AccessNode& node = tree_.nodes[i];
    // A node whose id repeats or whose parent is not (yet) known hangs nowhere: the toolkit
    // reports parents first, so anything else is a fault of that frame's tree.
    if (node.id == 0 || index_.contains(node.id)) continue;
    if (node.parent != 0 && !index_.contains(node.parent)) continue;
    index_.emplace(node.id, i);
    children_[node.parent].push_back(node.id);
  }
  announce_changes(before);
}

void AccessBridge::forget(std::uint64_t id) {
  const auto it = registered_.find(id);
  if (it == registered_.end()) return;
  const QAccessible::Id qt_id = it->second;
  registered_.erase(it);
  QAccessible::deleteAccessibleInterface(qt_id);
}

void AccessBridge::announce_changes(const AccessTree& before) {
  std::unordered_map<std::uint64_t, const AccessNode*> old_nodes;
  for (const AccessNode& node : before.nodes) old_nodes.emplace(node.id, &node);

  bool structure_changed = false;
  std::vector<std::uint64_t> gone;
  for (const auto& [id, qt_id] : registered_) {
    if (!index_.contains(id)) gone.push_back(id);
  }
  for (const std::uint64_t id : gone) {
    if (QAccessible::isActive()) {
      QAccessibleEvent event(QAccessible::accessibleInterface(registered_.at(id)),
                             QAccessible::ObjectDestroyed);
      send(event);
    }
    forget(id);
    structure_changed = true;
  }
  if (!QAccessible::isActive()) return;

  for (const AccessNode& node : tree_.nodes) {
    if (!index_.contains(node.id) || &tree_.nodes[index_.at(node.id)] != &node) continue;
    const auto old = old_nodes.find(node.id);
    if (old == old_nodes.end()) {
      structure_changed = true;
      if (node.focused) {
        QAccessibleEvent focus(interface_for(node.id), QAccessible::Focus);
        send(focus);
      }
      continue;
    }
    const AccessNode& previous = *old->second;
    if (previous.parent != node.parent) structure_changed = true;
    if (!registered_.contains(node.id) && !(node.focused && !previous.focused)) continue;
    QAccessibleInterface* iface = interface_for(node.id);
    if (previous.name != node.name) {
      QAccessibleEvent event(iface, QAccessible::NameChanged);
      send(event);
    }
    if (previous.value != node.value || previous.numeric_value != node.numeric_value) {
      QAccessibleValueChangeEvent event(iface, iface->text(QAccessible::Value));
      send(event);
    }
    const QAccessible::State old_state = qt_state(previous);
    const QAccessible::State new_state = qt_state(node);
    if (!(old_state == new_state)) {
      QAccessible::State changed;
      changed.disabled = old_state.disabled != new_state.disabled;
      changed.checked = old_state.checked != new_state.checked;
      changed.pressed = old_state.pressed != new_state.pressed;
      changed.selected = old_state.selected != new_state.selected;
      changed.focused = old_state.focused != new_state.focused;
      QAccessibleStateChangeEvent event(iface, changed);
      send(event);
    }
    if (node.focused && !previous.focused) {
      QAccessibleEvent focus(iface, QAccessible::Focus);
      send(focus);
    }
    if (previous.rect != node.rect) {
      QAccessibleEvent event(iface, QAccessible::LocationChanged);
      send(event);
    }
  }
  if (structure_changed) {
    QAccessibleEvent event(interface_for(0), QAccessible::ObjectReorder);
    send(event);
  }
}

}  // namespace korvane::platform
