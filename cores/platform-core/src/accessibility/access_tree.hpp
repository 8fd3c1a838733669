#pragma once
// One frame's accessibility tree as the platform bridge sees it: a flat list of nodes in
// drawing order, each naming its parent (0 is the window itself). The toolkit's own tree is
// turned into this form once per frame while an assistive client listens.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

enum class AccessRole : std::uint8_t {
  group,
  label,
  button,
  toggle_button,  // a button with an on/off state
  check_box,
  radio_button,
  combo_box,
  text_input,
  password_input,
  progress_indicator,
  list,
  list_item,
  tab_list,
  tab,
  menu_bar,
  menu,
  menu_item,
  dialog,
  table,
  row,
  cell,
  column_header,
  image,
  link,
  separator,
  status_bar,
  tooltip,
};

struct AccessRect {
  float x = 0;  // logical points, window coordinates
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const AccessRect&, const AccessRect&) = default;
};

struct AccessNode {
  std::uint64_t id = 0;      // stable across frames for the same widget; never 0
  std::uint64_t parent = 0;  // 0: a child of the window
  AccessRole role = AccessRole::group;
  std::string name;
  std::string value;
  std::string placeholder;
  std::optional<double> numeric_value;
  std::optional<bool> toggled;  // absent: the node has no on/off state
  bool disabled = false;
  bool focusable = false;
  bool focused = false;
  bool clickable = false;
  AccessRect rect;
  friend bool operator==(const AccessNode&, const AccessNode&) = default;
};

struct AccessTree {
  std::vector<AccessNode> nodes;  // parents before their children
};

}  // namespace korvane::platform
