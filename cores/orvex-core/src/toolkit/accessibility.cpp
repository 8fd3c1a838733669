/*
 * Holds the accessibility nodes of a pass and translates widget descriptions into them. AccessTree
 * keeps the nodes by id and, beside them, the order in which they were first added; listings
 * follow that order. fill_node writes what a widget reports about itself, while bounds, focus and
 * actions are set elsewhere.
 */
#include "toolkit/accessibility.hpp"

namespace korvane::orvex {

const char* access_role_name(AccessRole role) {
  switch (role) {
    case AccessRole::unknown: return "unknown";
    case AccessRole::window: return "window";
    case AccessRole::group: return "group";
    case AccessRole::label: return "label";
    case AccessRole::button: return "button";
    case AccessRole::radio_button: return "radio button";
    case AccessRole::combo_box: return "combo box";
    case AccessRole::text_input: return "text input";
    case AccessRole::progress_indicator: return "progress indicator";
    case AccessRole::slider: return "slider";
    case AccessRole::chart: return "chart";
    case AccessRole::dialog: return "dialog";
  }
  return "unknown";
}

// A selectable item takes the button role and shows its state through toggled.
void fill_node(AccessNode& node, const WidgetAccessInfo& info) {
  switch (info.kind) {
    case WidgetKind::label: node.role = AccessRole::label; break;
    case WidgetKind::text_input: node.role = AccessRole::text_input; break;
    case WidgetKind::button: node.role = AccessRole::button; break;
    case WidgetKind::radio_button: node.role = AccessRole::radio_button; break;
    case WidgetKind::selectable_item: node.role = AccessRole::button; break;
    case WidgetKind::combo_box: node.role = AccessRole::combo_box; break;
    case WidgetKind::progress_indicator: node.role = AccessRole::progress_indicator; break;
    case WidgetKind::slider: node.role = AccessRole::slider; break;
    case WidgetKind::chart: node.role = AccessRole::chart; break;
  }
  node.disabled = !info.enabled;
  // A label's text is its content, so it goes into value; for other kinds the text names the
  // widget.
  if (info.kind == WidgetKind::label) {
    node.value = info.label;
  } else {
    node.label = info.label;
  }
  // Comes after the label case, so a current text replaces a label's own text. When absent, value
  // stays as it was.
  if (info.current_text) node.value = info.current_text;
  node.numeric_value = info.numeric_value;
  node.minimum_value = info.minimum_value;
  node.maximum_value = info.maximum_value;
  node.toggled = info.selected;
  node.placeholder = info.placeholder;
}

AccessTree::AccessTree(Id root, Rect bounds) : root_(root) {
  // The root is added first and has no parent.
  AccessNode& window = node(root, Id());
  window.role = AccessRole::window;
  window.bounds = bounds;
}

// Finds or creates: for a known id the parent argument is ignored and the node keeps its first
// parent and its place in the order.
AccessNode& AccessTree::node(Id id, Id parent) {
  auto [it, inserted] = nodes_.try_emplace(id);
  if (inserted) {
    it->second.id = id;
    it->second.parent = parent;
    order_.push_back(id);
  }
  return it->second;
}

AccessNode* AccessTree::find(Id id) {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

const AccessNode* AccessTree::find(Id id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<const AccessNode*> AccessTree::children(Id parent) const {
  std::vector<const AccessNode*> result;
  for (Id id : order_) {
    // at() throws for an id without a node, so whatever removes nodes must also remove their ids
    // from order_.
    const AccessNode& n = nodes_.at(id);
    // The root's own parent is the empty id, so without the second test a query for that id would
    // list the root as a child.
    if (n.parent == parent && id != root_) result.push_back(&n);
  }
  return result;
}

std::vector<const AccessNode*> AccessTree::nodes() const {
  std::vector<const AccessNode*> result;
  result.reserve(order_.size());
  for (Id id : order_) result.push_back(&nodes_.at(id));
  return result;
}

}  // namespace korvane::orvex
