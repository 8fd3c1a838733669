#pragma once
// What runs inside the select's dropdown: the search field, the filter, the arrow keys that move
// the selection itself, and the option rows or the no-match text.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/select/widget.hpp"

namespace korvane::orvex::select {

using FilteredOption = std::pair<std::size_t, const SelectItem*>;

struct PopupState {
  Id select_id;
  float popup_width = 220.0f;
  const std::optional<SelectSearch>* search = nullptr;
  std::string_view clear_label;
  std::string_view empty_text;
  const std::vector<SelectItem>* items = nullptr;
  std::optional<std::size_t>* selected = nullptr;
  bool opened_this_frame = false;
  Theme theme;
  bool changed = false;
};

// Trimmed of Unicode white space and lower-cased with full Unicode case mapping.
std::string normalize_query(std::string_view query);
std::string lower_case(std::string_view text);
bool option_matches(std::string_view lower_query, const SelectItem& item);
std::vector<FilteredOption> filter_options(const std::vector<SelectItem>& items, std::string_view lower_query);
std::vector<std::size_t> enabled_options(const std::vector<FilteredOption>& filtered);
// The target of one arrow step (+1 down, −1 up) among the enabled options; none when E is empty.
std::optional<std::size_t> step_target(const std::vector<std::size_t>& enabled, std::optional<std::size_t> selected,
                                       int step);
bool keyboard_navigate(Ui& ui, const std::vector<FilteredOption>& filtered, std::optional<std::size_t>& selected);
void popup_body(PopupState& state, Ui& ui);

}  // namespace korvane::orvex::select
