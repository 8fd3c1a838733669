/*
 * Holds the latest accessibility tree and presents it to Qt as accessible objects. When a client
 * starts listening, the activation watch asks for a frame; update() swaps a new tree in and
 * compares it with the previous one to send Qt's events. Node objects are created on first demand
 * in interface_for() and recorded in registered_, so that map decides which nodes get change
 * events and which objects must be deleted once their node is gone.
 */
#include "accessibility/access_bridge.hpp"

#include "accessibility/access_interfaces.hpp"
#include "accessibility/node_changes.hpp"

#include <QWidget>

#include <utility>

namespace korvane::platform {
namespace {

using orvex::AccessNode;
using orvex::Id;

// Null for an object that is not an AccessibleWindow tells Qt to try its other factories, so
// ordinary widgets keep their standard interfaces.
QAccessibleInterface* make_window_interface(const QString&, QObject* object) {
  auto* window = dynamic_cast<AccessibleWindow*>(object);
  if (window == nullptr) return nullptr;
  // The cast is unchecked: whatever implements AccessibleWindow must also be a QWidget.
  return new AccessWindowInterface(static_cast<QWidget*>(object), window->access_bridge());
}

// Asks for a frame whenever an assistive client starts listening: the tree is only built while
// someone listens, so the first frame after that fills it.
class ActivationWatch final : public QAccessible::ActivationObserver {
 public:
  explicit ActivationWatch(std::function<void()> wanted) : wanted_(std::move(wanted)) {
    QAccessible::installActivationObserver(this);
  }
  // Qt keeps the raw pointer given at installation, so the observer has to be removed before it
  // dies.
  ~ActivationWatch() override { QAccessible::removeActivationObserver(this); }
  void accessibilityActiveChanged(bool active) override {
    if (active) wanted_();
  }

 private:
  std::function<void()> wanted_;
};

void send(QAccessibleEvent& event) { QAccessible::updateAccessibility(&event); }

// Marks which flags differ, not their new values: a toggle button going from off to on yields
// checked and pressed set, and so does going back to off.
QAccessible::State changed_states(const QAccessible::State& a, const QAccessible::State& b) {
  QAccessible::State changed;
  changed.disabled = a.disabled != b.disabled;
  changed.checked = a.checked != b.checked;
  changed.pressed = a.pressed != b.pressed;
  changed.focused = a.focused != b.focused;
  return changed;
}

}  // namespace

void AccessBridge::install_factory() { QAccessible::installFactory(make_window_interface); }

AccessBridge::AccessBridge(QWidget* widget, std::function<void()> wanted)
    : widget_(widget), activation_(std::make_unique<ActivationWatch>(std::move(wanted))) {}

// The registered objects hold a reference to this bridge, so they must not outlive it. The
// window's own object is not in the map and is left to Qt.
AccessBridge::~AccessBridge() {
  for (const auto& [id, qt_id] : registered_) QAccessible::deleteAccessibleInterface(qt_id);
}

const AccessNode* AccessBridge::node(Id id) const { return tree_.find(id); }

std::vector<Id> AccessBridge::children_of(Id id) const {
  std::vector<Id> ids;
  for (const AccessNode* child : tree_.children(id)) ids.push_back(child->id);
  return ids;
}

QAccessibleInterface* AccessBridge::interface_for(Id id) {
  if (id == tree_.root() || id.is_none()) return QAccessible::queryAccessibleInterface(widget_);
  if (node(id) == nullptr) return nullptr;
  if (const auto it = registered_.find(id); it != registered_.end()) {
    return QAccessible::accessibleInterface(it->second);
  }
  // Registering hands the object to Qt's cache, which owns it from then on; only the id is kept
  // here, for lookup and for deletion in forget().
  auto* created = new AccessNodeInterface(*this, id);
  registered_.emplace(id, QAccessible::registerAccessibleInterface(created));
  return created;
}

Id AccessBridge::focused_node() const {
  for (const AccessNode* node : tree_.nodes()) {
    if (node->focused && node->id != tree_.root()) return node->id;
  }
  return Id();
}

// The new tree is in place before any event goes out, because a client may answer an event by
// querying an object, and objects read their node from tree_.
void AccessBridge::update(orvex::AccessTree tree) {
  // The previous tree is handed over, not copied: a frame's tree can hold thousands of nodes.
  const orvex::AccessTree before = std::exchange(tree_, std::move(tree));
  announce_changes(before);
}

void AccessBridge::forget(Id id) {
  const auto it = registered_.find(id);
  if (it == registered_.end()) return;
  const QAccessible::Id qt_id = it->second;
  registered_.erase(it);
  QAccessible::deleteAccessibleInterface(qt_id);
}

void AccessBridge::announce_changes(const orvex::AccessTree& before) {
  bool structure_changed = false;
  // Ids are collected first because forget() erases from registered_, which must not happen while
  // the loop above walks it.
  std::vector<Id> gone;
  for (const auto& [id, qt_id] : registered_) {
    if (node(id) == nullptr) gone.push_back(id);
  }
  for (const Id id : gone) {
    if (QAccessible::isActive()) {
      // The event needs the live object, so it goes out before forget() deletes it. Without a
      // listener the object is still deleted, just silently.
      QAccessibleEvent event(QAccessible::accessibleInterface(registered_.at(id)), QAccessible::ObjectDestroyed);
      send(event);
    }
    forget(id);
    structure_changed = true;
  }
  if (!QAccessible::isActive()) return;

  for (const AccessNode* node : tree_.nodes()) {
    if (node->id == tree_.root()) continue;
    const AccessNode* old = before.find(node->id);
    // A new node gets no events of its own except the focus; the reorder event at the end makes
    // its arrival known.
    if (old == nullptr) {
      structure_changed = true;
      if (node->focused) {
        QAccessibleEvent focus(interface_for(node->id), QAccessible::Focus);
        send(focus);
      }
      continue;
    }
    const AccessNode& previous = *old;
    if (previous.parent != node->parent) structure_changed = true;
    const bool gained_focus = node->focused && !previous.focused;
    // Objects that no client has asked for yet need no events, except the focus.
    if (!registered_.contains(node->id) && !gained_focus) continue;
    QAccessibleInterface* iface = interface_for(node->id);
    // Each change goes out as the event the node's interfaces carry: a label's new text is a
    // new name and new text, never a value change, which AT-SPI drops with a warning.
    const NodeChanges changes = node_changes(previous, *node);
    if (changes.name) {
      QAccessibleEvent event(iface, QAccessible::NameChanged);
      send(event);
    }
    if (changes.text) {
      QAccessibleTextUpdateEvent event(iface, changes.text->position, changes.text->removed, changes.text->inserted);
      send(event);
    }
    // Set only when the new node has a number, so numeric_value can be dereferenced.
    if (changes.value) {
      QAccessibleValueChangeEvent event(iface, *node->numeric_value);
      send(event);
    }
    const QAccessible::State old_state = qt_state(previous);
    const QAccessible::State new_state = qt_state(*node);
    if (!(old_state == new_state)) {
      QAccessibleStateChangeEvent event(iface, changed_states(old_state, new_state));
      send(event);
    }
    if (gained_focus) {
      QAccessibleEvent focus(iface, QAccessible::Focus);
      send(focus);
    }
    if (previous.bounds != node->bounds) {
      QAccessibleEvent event(iface, QAccessible::LocationChanged);
      send(event);
    }
  }
  // One reorder event on the window covers the whole frame, however many nodes came, went or
  // changed parent.
  if (structure_changed) {
    QAccessibleEvent event(interface_for(tree_.root()), QAccessible::ObjectReorder);
    send(event);
  }
}

}  // namespace korvane::platform
