#pragma once
// Widget state kept between frames in the context's temporary per-id memory: table column
// widths and follow state, and stored flags.
#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/context.hpp"

namespace korvane::orvex {

struct ColumnWidths {
  std::vector<float> widths;
  float available = 0.0f;
};

struct AutoFollowState {
  std::uint64_t row_count = 0;
  std::uint64_t scroll_area_id = 0;
  float scroll_offset = 0.0f;
  bool following = false;
  bool follow_option = false;
};

namespace data_table {
std::optional<ColumnWidths> load_column_widths(const Context& ctx, Id id);
void store_column_widths(Context& ctx, Id id, std::vector<float> widths, float available);
void store_column_widths_with_width(Context& ctx, Id id, ColumnWidths widths);
std::optional<ColumnWidths> forget_column_widths(Context& ctx, Id id);
// Resets the follow state: no rows, no scroll bar, offset 0, following as the option says.
void store_auto_follow(Context& ctx, Id id, bool follow);
void store_follow_state(Context& ctx, Id id, const AutoFollowState& state);
std::optional<AutoFollowState> load_auto_follow(const Context& ctx, Id id);
}  // namespace data_table

// none when nothing (or another type) is stored.
std::optional<bool> load_bool_flag(const Context& ctx, Id id);
// false when nothing is stored.
bool load_stored_bool(const Context& ctx, Id id);
void store_bool_flag(Context& ctx, Id id, bool value);

}  // namespace korvane::orvex
