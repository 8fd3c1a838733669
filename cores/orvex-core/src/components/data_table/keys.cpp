/*
 * Turns the focused row, the selection and the pressed keys into a target row, and that row into a
 * scroll offset; the functions keep no state, so the caller stores the focus and applies the
 * offset.
 */
#include "components/data_table/keys.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::orvex::data_table {

std::size_t entry_row(std::optional<std::size_t> focused, std::optional<std::size_t> selected, std::size_t row_count) {
  if (focused && *focused < row_count) return *focused;
  if (selected && *selected < row_count) return *selected;
  return 0;
}

std::size_t page_rows(float viewport_height, float stride) {
  // The negated comparisons also send NaN to one row, before the division and the cast.
  if (!(stride > 0.0f) || !(viewport_height >= stride)) return 1;
  return std::size_t(std::floor(viewport_height / stride));
}

std::optional<std::size_t> key_step(InputState& input, std::size_t focused, std::size_t row_count, std::size_t page) {
  if (row_count == 0) return std::nullopt;
  const std::size_t last = row_count - 1;
  const std::size_t from = std::min(focused, last);
  const auto pressed = [&](Key key) { return input.consume_key(key, ModifierRule::no_ctrl_or_command); };
  if (pressed(Key::ArrowDown)) return std::min(from + 1, last);
  if (pressed(Key::ArrowUp)) return from == 0 ? 0 : from - 1;
  // Comparing distances keeps the sum from overflowing: from row 7 with last row 9 and page 5, 2 <
  // 5 gives 9.
  if (pressed(Key::PageDown)) return last - from < page ? last : from + page;
  if (pressed(Key::PageUp)) return from < page ? 0 : from - page;
  if (pressed(Key::Home)) return std::size_t(0);
  if (pressed(Key::End)) return last;
  return std::nullopt;
}

float offset_showing_row(float offset, float viewport_height, float stride, float row_height, std::size_t row) {
  const float top = float(row) * stride;
  const float bottom = top + row_height;
  if (top < offset) return top;
  // Row 10 at stride and height 28 ends at 308, so a 200 high viewport at offset 0 moves to 108.
  if (bottom > offset + viewport_height) return std::max(bottom - viewport_height, 0.0f);
  return offset;
}

}  // namespace korvane::orvex::data_table
