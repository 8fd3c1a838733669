/*
 * Saves and loads small widget records between frames by putting them in the context's memory
 * under the caller's id, with the type of the value as part of the lookup.
 */
#include "components/state/widget_state.hpp"

namespace korvane::orvex {
namespace data_table {

std::optional<ColumnWidths> load_column_widths(const Context& ctx, Id id) { return ctx.memory().get<ColumnWidths>(id); }

void store_column_widths(Context& ctx, Id id, std::vector<float> widths, float available) {
  ctx.memory().insert(id, ColumnWidths{std::move(widths), available});
}

void store_column_widths_with_width(Context& ctx, Id id, ColumnWidths widths) { ctx.memory().insert(id, std::move(widths)); }

std::optional<ColumnWidths> forget_column_widths(Context& ctx, Id id) { return ctx.memory().remove<ColumnWidths>(id); }

void store_auto_follow(Context& ctx, Id id, bool follow) {
  // The option goes into both following and follow_option, so the current state can later change
  // while the option it started from is still known.
  ctx.memory().insert(id, AutoFollowState{0, 0, 0.0f, follow, follow});
}

void store_follow_state(Context& ctx, Id id, const AutoFollowState& state) { ctx.memory().insert(id, state); }

std::optional<AutoFollowState> load_auto_follow(const Context& ctx, Id id) { return ctx.memory().get<AutoFollowState>(id); }

}  // namespace data_table

std::optional<bool> load_bool_flag(const Context& ctx, Id id) { return ctx.memory().get<bool>(id); }

// Folds missing and false into one answer; load_bool_flag keeps them apart.
bool load_stored_bool(const Context& ctx, Id id) { return ctx.memory().get_or(id, false); }

void store_bool_flag(Context& ctx, Id id, bool value) { ctx.memory().insert(id, value); }

}  // namespace korvane::orvex
