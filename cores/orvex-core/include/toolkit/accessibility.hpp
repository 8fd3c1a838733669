#pragma once
// The accessibility tree of one frame: a node per reported widget (id → role, label, value,
// states, rectangle, parent), built while the frame runs, handed to the platform bridge after
// it, together with the interaction events that carried widget descriptions.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/geometry.hpp"
#include "toolkit/id.hpp"

namespace korvane::orvex {

enum class AccessRole : std::uint8_t {
  unknown,
  window,
  group,
  label,
  button,
  radio_button,
  combo_box,
  text_input,
  progress_indicator,
  slider,
  chart,
  // A modal dialog, named by its title, holding the dialog's widgets.
  dialog,
};

const char* access_role_name(AccessRole role);

enum class AccessAction : std::uint8_t { focus = 1, click = 2 };

struct AccessNode {
  Id id;
  Id parent;
  AccessRole role = AccessRole::unknown;
  std::optional<std::string> label;
  std::optional<std::string> value;
  std::optional<double> numeric_value;
  // The range of a numeric value that has one (a slider's).
  std::optional<double> minimum_value;
  std::optional<double> maximum_value;
  // Absent: the widget has no on/off state at all.
  std::optional<bool> toggled;
  std::optional<std::string> placeholder;
  std::optional<std::string> description;
  bool disabled = false;
  bool focused = false;
  bool invalid = false;
  Rect bounds;
  std::uint8_t actions = 0;  // AccessAction bits

  bool has_action(AccessAction action) const { return (actions & std::uint8_t(action)) != 0; }
};

// The kinds of widget description the component library reports.
enum class WidgetKind : std::uint8_t {
  label,
  button,
  radio_button,
  selectable_item,
  combo_box,
  text_input,
  progress_indicator,
  slider,
  chart,
};

struct WidgetAccessInfo {
  WidgetKind kind = WidgetKind::label;
  bool enabled = true;
  std::optional<std::string> label;
  std::optional<std::string> current_text;
  std::optional<std::string> previous_text;
  std::optional<bool> selected;
  std::optional<double> numeric_value;
  std::optional<double> minimum_value;
  std::optional<double> maximum_value;
  std::optional<std::string> placeholder;
};

// Writes a description into a node by the toolkit's rules: a label's text becomes the node's
// value, a selectable item is a button with a toggled state, the previous text stays off the node.
void fill_node(AccessNode& node, const WidgetAccessInfo& info);

enum class AccessEventKind : std::uint8_t { clicked, double_clicked, triple_clicked, focus_gained, value_changed };

struct AccessEvent {
  AccessEventKind kind;
  Id id;
  WidgetAccessInfo info;
};

class AccessTree {
 public:
  AccessTree() = default;
  explicit AccessTree(Id root, Rect bounds);

  Id root() const { return root_; }
  // The node for the id, made (under `parent`) when missing.
  AccessNode& node(Id id, Id parent);
  AccessNode* find(Id id);
  const AccessNode* find(Id id) const;
  // Children of a node in the order they were first reported.
  std::vector<const AccessNode*> children(Id parent) const;
  // All nodes in report order, the root first.
  std::vector<const AccessNode*> nodes() const;
  std::size_t size() const { return order_.size(); }
  // Drops every node but the root and those `keep` holds to, keeping the report order.
  template <typename Keep>
  void retain(Keep keep) {
    std::erase_if(order_, [&](Id id) {
      if (id == root_ || keep(id)) return false;
      nodes_.erase(id);
      return true;
    });
  }

 private:
  Id root_;
  std::map<Id, AccessNode> nodes_;
  std::vector<Id> order_;
};

}  // namespace korvane::orvex
