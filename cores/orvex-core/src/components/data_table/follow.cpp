/*
 * Decides whether a table body stays stuck to its last row, before a frame scrolls from the stored
 * state and afterwards from where the scroll ended, and computes the offset that shows that row.
 */
#include "components/data_table/follow.hpp"

#include <algorithm>

#include "components/data_table/rows.hpp"
#include "toolkit/nan_math.hpp"

namespace korvane::orvex::data_table {

bool following_at_start(bool auto_follow, const std::optional<AutoFollowState>& stored) {
  if (!auto_follow) return false;
  if (!stored || !stored->follow_option) return true;
  return stored->following;
}

bool following_after_scroll(const FollowFrame& f) {
  if (!f.auto_follow) return f.following;
  const float o = f.offset;
  const float m = f.max_offset;
  // With 28 high rows, m at 10000 and a viewport of 212 the tolerance is max(42, 200), so 200.
  const float tolerance = std::max(1.5f * f.row_height, 4.0f * m / std::max(f.viewport_height - 12.0f, 1.0f));
  if (m <= 1.0f) return true;
  if (f.bar_interaction) return o + tolerance >= m;
  const bool near_bottom = o + 1.5f * f.row_height >= m;
  if (f.following) {
    // A smaller offset counts as scrolling up only with an unchanged row count, since removed rows
    // can also pull the offset down.
    const bool scrolled_up = f.stored && f.stored->scroll_offset > o + 2.0f && f.stored->row_count == f.row_count;
    return near_bottom || !scrolled_up;
  }
  const bool moved_down = f.wheel_down || (f.stored && o > f.stored->scroll_offset + 0.5f);
  return near_bottom && moved_down;
}

float bottom_offset(std::size_t row_count, float row_height, float body_height, float available_height) {
  const float viewport = std::max(nan_min(body_height, available_height), 64.0f);
  return std::max(content_height(row_count, row_height) - viewport, 0.0f);
}

}  // namespace korvane::orvex::data_table
