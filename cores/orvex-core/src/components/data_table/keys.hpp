#pragma once
// The data table from the keyboard. The table is one Tab stop: Tab enters it at the row that
// holds the focus while the table has it, else at the selected row, else at the first; the
// arrow keys, Page Up and Page Down, Home and End move the focus from the focused row, and the
// body scrolls to show it.
#include <cstddef>
#include <optional>

#include "toolkit/input_state.hpp"

namespace korvane::orvex::data_table {

// What the table remembers between frames under (table key, "focus-row").
struct TableFocus {
  std::size_t row = 0;   // the row Tab enters the table at
  bool held = false;     // whether that row held the focus at the end of the frame
  float offset = 0.0f;   // the body's scroll offset as the next frame finds it
};

// The row Tab enters the table at: the focused one, else the selected one, else the first.
std::size_t entry_row(std::optional<std::size_t> focused, std::optional<std::size_t> selected, std::size_t row_count);

// How far Page Up and Page Down move: the rows the viewport shows whole, at least one.
std::size_t page_rows(float viewport_height, float stride);

// Consumes the first of Arrow Down, Arrow Up, Page Down, Page Up, Home and End pressed without
// Ctrl or Command, and returns the row it moves the focus to from `focused` (which may be
// `focused` itself at either end); none when no such key was pressed. Needs a row.
std::optional<std::size_t> key_step(InputState& input, std::size_t focused, std::size_t row_count, std::size_t page);

// The scroll offset that shows row `row` whole, moving as little as it can.
float offset_showing_row(float offset, float viewport_height, float stride, float row_height, std::size_t row);

}  // namespace korvane::orvex::data_table
