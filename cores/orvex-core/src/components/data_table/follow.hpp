#pragma once
// Whether a live table's body follows its last row: on while the user stays at the bottom, off
// at once on a wheel step up, back on when the user returns to within 1.5 rows of the bottom.
#include <cstddef>
#include <optional>

#include "components/state/widget_state.hpp"

namespace korvane::orvex::data_table {

// Following before this frame scrolls.
bool following_at_start(bool auto_follow, const std::optional<AutoFollowState>& stored);

struct FollowFrame {
  bool auto_follow = false;
  bool following = false;        // after the wheel-up check of this frame
  bool bar_interaction = false;  // the scroll bar pressed or dragged
  bool wheel_down = false;
  std::optional<AutoFollowState> stored;
  std::size_t row_count = 0;
  float row_height = 0.0f;
  float offset = 0.0f;           // after scrolling
  float max_offset = 0.0f;       // content height − viewport height, at least 0
  float viewport_height = 0.0f;
};

// Following after the body scrolled.
bool following_after_scroll(const FollowFrame& frame);

// The offset that shows the last row: the rows' content height less the viewport (at least 64).
float bottom_offset(std::size_t row_count, float row_height, float body_height, float available_height);

}  // namespace korvane::orvex::data_table
