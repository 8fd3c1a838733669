/*
 * Describes widgets for the accessibility tree and writes the descriptions into their nodes. The
 * describe functions are pure builders that turn a widget's state into a WidgetAccessInfo; most
 * accessibility functions pass such a description to one shared helper that fills the node of the
 * given id. The two text input functions at the end instead change single fields of a node that
 * they look up with find_access_node. Each accessibility function returns false, changing no node,
 * when the context gives none for the id.
 */
#include "components/accessibility/widget_access.hpp"

#include <cmath>

namespace korvane::orvex {
namespace {

WidgetAccessInfo info(WidgetKind kind, bool enabled, std::string_view label) {
  WidgetAccessInfo i;
  i.kind = kind;
  i.enabled = enabled;
  i.label = std::string(label);
  return i;
}

// The description is already built when this runs, so its strings are copied even if there turns
// out to be no node.
bool fill(Context& ctx, Id id, const WidgetAccessInfo& description) {
  AccessNode* node = ctx.access_node(id);
  if (node == nullptr) return false;
  fill_node(*node, description);
  return true;
}

}  // namespace

// Rounds to whole percent, halves away from zero: 0.256 gives 26 and 0.125 gives 13. Nothing is
// clamped, so 1.2 gives 120.
double progress_percent(double fraction) { return std::round(fraction * 100.0); }

namespace describe {

// Only a sortable header can be pressed, so a plain one is reported as a label.
WidgetAccessInfo header_cell(std::string_view title, bool sortable, bool region_enabled) {
  return info(sortable ? WidgetKind::button : WidgetKind::label, region_enabled, title);
}

// The selected field is written only when it is on; otherwise it keeps its default, unlike in a
// tab, menu row or option, which write false as well.
WidgetAccessInfo toggle_button(std::string_view label, bool region_enabled, bool selected) {
  WidgetAccessInfo i = info(WidgetKind::button, region_enabled, label);
  if (selected) i.selected = true;
  return i;
}

WidgetAccessInfo caption_button(std::string_view caption) { return info(WidgetKind::button, true, caption); }

// A tab is reported as a radio button; `active` becomes its enabled flag, and `selected` alone
// tells whether it is the chosen one.
WidgetAccessInfo tab(std::string_view label, bool active, bool selected) {
  WidgetAccessInfo i = info(WidgetKind::radio_button, active, label);
  i.selected = selected;
  return i;
}

WidgetAccessInfo icon_button(std::string_view label, bool region_enabled) {
  return info(WidgetKind::button, region_enabled, label);
}

WidgetAccessInfo select(std::string_view shown_text, bool region_enabled) {
  return info(WidgetKind::combo_box, region_enabled, shown_text);
}

// Built without the shared helper because the label may be absent, in which case the field keeps
// its default. An indeterminate bar gets no numeric value, so its fraction is ignored.
WidgetAccessInfo progress(std::optional<std::string_view> label, double fraction, bool indeterminate) {
  WidgetAccessInfo i;
  i.kind = WidgetKind::progress_indicator;
  i.enabled = true;
  if (label) i.label = std::string(*label);
  if (!indeterminate) i.numeric_value = progress_percent(fraction);
  return i;
}

WidgetAccessInfo menu_row(std::string_view label, bool region_enabled, bool checked) {
  WidgetAccessInfo i = info(WidgetKind::button, region_enabled, label);
  i.selected = checked;
  return i;
}

WidgetAccessInfo status_label(std::string_view text) { return info(WidgetKind::label, true, text); }

WidgetAccessInfo text_edit(std::string_view label, bool region_enabled, std::string_view query,
                           std::optional<std::string_view> previous_query, std::string_view placeholder) {
  WidgetAccessInfo i = info(WidgetKind::text_input, region_enabled, label);
  i.current_text = std::string(query);
  // The previous text is reported only for a real edit: going from "a" to "ab" sets it to "a",
  // while an unchanged query leaves it unset.
  if (previous_query && *previous_query != query) i.previous_text = std::string(*previous_query);
  i.placeholder = std::string(placeholder);
  return i;
}

WidgetAccessInfo option(std::string_view label, bool option_enabled, bool current) {
  WidgetAccessInfo i = info(WidgetKind::selectable_item, option_enabled, label);
  i.selected = current;
  return i;
}

WidgetAccessInfo plain_label(std::string_view text, bool region_enabled) {
  return info(WidgetKind::label, region_enabled, text);
}

}  // namespace describe

namespace accessibility {

bool header_cell_info(Context& ctx, Id id, std::string_view title, bool sortable, bool region_enabled) {
  return fill(ctx, id, describe::header_cell(title, sortable, region_enabled));
}
bool toggle_button_info(Context& ctx, Id id, std::string_view label, bool region_enabled, bool selected) {
  return fill(ctx, id, describe::toggle_button(label, region_enabled, selected));
}
bool button_info(Context& ctx, Id id, std::string_view caption) { return fill(ctx, id, describe::caption_button(caption)); }
bool tab_info(Context& ctx, Id id, std::string_view label, bool active, bool selected) {
  return fill(ctx, id, describe::tab(label, active, selected));
}
bool icon_button_info(Context& ctx, Id id, std::string_view label, bool region_enabled) {
  return fill(ctx, id, describe::icon_button(label, region_enabled));
}
bool select_info(Context& ctx, Id id, std::string_view shown_text, bool region_enabled) {
  return fill(ctx, id, describe::select(shown_text, region_enabled));
}
bool progress_info(Context& ctx, Id id, std::optional<std::string_view> label, double fraction, bool indeterminate) {
  return fill(ctx, id, describe::progress(label, fraction, indeterminate));
}
// Shares the menu row description, so the checked state is written as selected whether it is on or
// off.
bool formatted_button_info(Context& ctx, Id id, std::string_view label, bool region_enabled, bool checked) {
  return fill(ctx, id, describe::menu_row(label, region_enabled, checked));
}
bool label_info(Context& ctx, Id id, std::string_view text) { return fill(ctx, id, describe::status_label(text)); }
bool text_edit_info(Context& ctx, Id id, std::string_view label, bool region_enabled, std::string_view query,
                    std::optional<std::string_view> previous_query, std::string_view placeholder) {
  return fill(ctx, id, describe::text_edit(label, region_enabled, query, previous_query, placeholder));
}
bool option_info(Context& ctx, Id id, std::string_view label, bool option_enabled, bool current) {
  return fill(ctx, id, describe::option(label, option_enabled, current));
}
bool plain_label_info(Context& ctx, Id id, std::string_view text, bool region_enabled) {
  return fill(ctx, id, describe::plain_label(text, region_enabled));
}
// The caller brings a finished description, which is written as it stands.
bool text_button_info(Context& ctx, Id id, const WidgetAccessInfo& description) { return fill(ctx, id, description); }

// Sets role, label and message state but leaves the value alone; text_input_value writes that, so
// the two can run in either order once the node exists.
bool text_input_node(Context& ctx, Id id, std::string_view label, FieldMessage state, std::string_view message) {
  AccessNode* node = ctx.find_access_node(id);
  if (node == nullptr) return false;
  node->role = AccessRole::text_input;
  node->label = std::string(label);
  // Both fields are cleared first so that a message from an earlier call can't outlive its state.
  node->invalid = false;
  node->description.reset();
  if (state == FieldMessage::success && !message.empty()) node->description = std::string(message);
  // An error marks the field invalid even with an empty message; it then has no description. A
  // success message sets only the description.
  if (state == FieldMessage::error) {
    node->invalid = true;
    if (!message.empty()) node->description = std::string(message);
  }
  return true;
}

// Replaces the value with a copy of the text, an empty one included, and touches no other field.
bool text_input_value(Context& ctx, Id id, std::string_view value) {
  AccessNode* node = ctx.find_access_node(id);
  if (node == nullptr) return false;
  node->value = std::string(value);
  return true;
}

}  // namespace accessibility
}  // namespace korvane::orvex
