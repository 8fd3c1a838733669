#pragma once
// What each widget of the library reports to the accessibility tree: the descriptions, and the
// builders that write a description into the widget's node when no interaction event carries it.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/context.hpp"

namespace korvane::orvex {

namespace describe {
WidgetAccessInfo header_cell(std::string_view title, bool sortable, bool region_enabled);
WidgetAccessInfo toggle_button(std::string_view label, bool region_enabled, bool selected);
WidgetAccessInfo caption_button(std::string_view caption);
WidgetAccessInfo tab(std::string_view label, bool active, bool selected);
WidgetAccessInfo icon_button(std::string_view label, bool region_enabled);
WidgetAccessInfo select(std::string_view shown_text, bool region_enabled);
WidgetAccessInfo progress(std::optional<std::string_view> label, double fraction, bool indeterminate);
WidgetAccessInfo menu_row(std::string_view label, bool region_enabled, bool checked);
WidgetAccessInfo status_label(std::string_view text);
WidgetAccessInfo text_edit(std::string_view label, bool region_enabled, std::string_view query,
                           std::optional<std::string_view> previous_query, std::string_view placeholder);
WidgetAccessInfo option(std::string_view label, bool option_enabled, bool current);
WidgetAccessInfo plain_label(std::string_view text, bool region_enabled);
}  // namespace describe

// The progress value: fraction × 100, rounded half away from zero.
double progress_percent(double fraction);

enum class FieldMessage : std::uint8_t { normal = 0, highlighted = 1, success = 2, error = 3 };

namespace accessibility {
// Each fills the widget's node from its description; false when accessibility output is off.
bool header_cell_info(Context& ctx, Id id, std::string_view title, bool sortable, bool region_enabled);
bool toggle_button_info(Context& ctx, Id id, std::string_view label, bool region_enabled, bool selected);
bool button_info(Context& ctx, Id id, std::string_view caption);
bool tab_info(Context& ctx, Id id, std::string_view label, bool active, bool selected);
bool icon_button_info(Context& ctx, Id id, std::string_view label, bool region_enabled);
bool select_info(Context& ctx, Id id, std::string_view shown_text, bool region_enabled);
bool progress_info(Context& ctx, Id id, std::optional<std::string_view> label, double fraction, bool indeterminate);
bool formatted_button_info(Context& ctx, Id id, std::string_view label, bool region_enabled, bool checked);
bool label_info(Context& ctx, Id id, std::string_view text);
bool text_edit_info(Context& ctx, Id id, std::string_view label, bool region_enabled, std::string_view query,
                    std::optional<std::string_view> previous_query, std::string_view placeholder);
bool option_info(Context& ctx, Id id, std::string_view label, bool option_enabled, bool current);
bool plain_label_info(Context& ctx, Id id, std::string_view text, bool region_enabled);
// Writes a description the widget built itself (the push button).
bool text_button_info(Context& ctx, Id id, const WidgetAccessInfo& info);

// The text fields' extra node update: label, then description and invalid mark by message.
bool text_input_node(Context& ctx, Id id, std::string_view label, FieldMessage state, std::string_view message);
// A plain field's text as its node's value, so that a screen reader can read back what was
// typed. Secret fields never publish theirs.
bool text_input_value(Context& ctx, Id id, std::string_view value);
}  // namespace accessibility

}  // namespace korvane::orvex
