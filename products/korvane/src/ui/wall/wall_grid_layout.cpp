/*
 * Turns a wall layout, the room on screen and a few counts into plain sizes, rectangles and texts,
 * without drawing. The layout's column count from layout_columns sets both its label and its
 * number of camera slots. The same kind of count goes into grid_geometry, whose cell size
 * visible_slots then needs, with a scroll offset, to tell which slots show. The remaining
 * functions size the empty wall and lay out the viewfinder lines. Nothing is kept between calls,
 * so each result depends on the arguments alone.
 */
#include "ui/wall/wall_grid_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvane::ui::wall {

using orvex::Rect;
using orvex::Vec2;

// The clamp turns a value outside the enum's range into the nearest layout, which keeps
// layout_label's index within its four entries.
int layout_columns(WallLayout layout) { return std::clamp(int(layout), 0, 3) + 1; }

std::string_view layout_label(WallLayout layout) {
  static constexpr std::array<std::string_view, 4> labels = {"1\u00D71", "2\u00D72", "3\u00D73", "4\u00D74"};
  return labels[std::size_t(layout_columns(layout) - 1)];
}

WallColors wall_colors(bool dark) {
  using orvex::Color;
  if (dark) return {Color::from_hex(0x0B0E13), Color::from_hex(0x1D2430), Color::from_hex(0xF87171)};
  return {Color::from_hex(0xF1F5F9), Color::from_hex(0xD6DEE8), Color::from_hex(0xDC2626)};
}

std::size_t live_count(const std::unordered_map<std::string, LiveStatus>& statuses) {
  return std::size_t(std::count_if(statuses.begin(), statuses.end(),
                                   [](const auto& entry) { return entry.second.state == LiveState::Live; }));
}

std::string live_badge_text(const orvex::i18n::Catalog& catalog, std::size_t live) {
  const std::string count = std::to_string(live);
  const orvex::i18n::FormatArg args[] = {{"count", count}};
  return catalog.lookup_format("status.live_badge", args);
}

// With the 2 × 2 layout and a live badge of "3 LIVE" this gives "2×2 · 3 LIVE".
std::string layout_badge_text(WallLayout layout, std::string_view live_badge) {
  std::string text(layout_label(layout));
  text += " \u00B7 ";
  text += live_badge;
  return text;
}

orvex::Tone layout_badge_tone(std::size_t live) { return live > 0 ? orvex::Tone::success : orvex::Tone::neutral; }

// Two columns in 400 × 600 with a bar of 10: the first round gives cells of 220 × 295, and 2 * 220
// + 10 = 450 is wider than 400, so the grid scrolls across. The second round has 590 of height
// left, which makes the cells 220 × 290, and stops because no flag changes. The content is then
// 450 × 590.
GridGeometry grid_geometry(int columns, Vec2 available, float scroll_bar_space) {
  // A count below one is taken as one, so the division in share never meets zero and the gaps
  // never turn negative.
  const float n = float(std::max(columns, 1));
  const float gaps = kGridGap * (n - 1.0f);
  auto share = [&](float space, float least) { return std::max((space - gaps) / n, least); };
  auto overflows = [&](float cell, float space) { return n * cell + gaps > space + 0.5f; };  // not on a rounding error
  // A bar in one direction takes room from the other, which may then need a bar too. Bars only
  // ever take room away, so once both directions agree the grid is settled (three rounds at most).
  GridGeometry grid;
  for (int round = 0; round < 3; ++round) {
    const float width = available.x - (grid.scrolls_down ? scroll_bar_space : 0.0f);
    const float height = available.y - (grid.scrolls_across ? scroll_bar_space : 0.0f);
    grid.cell = {share(width, kMinCellWidth), share(height, kMinCellHeight)};
    const bool down = overflows(grid.cell.y, height);
    const bool across = overflows(grid.cell.x, width);
    // Leaving here means the cell just computed already allows for the bars in the flags. After a
    // change, another round must run to size the cell again.
    if (down == grid.scrolls_down && across == grid.scrolls_across) break;
    grid.scrolls_down = grid.scrolls_down || down;
    grid.scrolls_across = grid.scrolls_across || across;
  }
  grid.content = {n * grid.cell.x + gaps, n * grid.cell.y + gaps};
  return grid;
}

// The cell must be the one grid_geometry returned for the same column count, since positions are
// rebuilt here from the cell size and kGridGap. A count of zero or less gives no slots.
std::vector<std::size_t> visible_slots(int columns, Vec2 cell, Vec2 view_size, Vec2 offset) {
  const Rect view = Rect::from_min_size(offset, view_size);
  std::vector<std::size_t> slots;
  for (int r = 0; r < columns; ++r) {
    for (int c = 0; c < columns; ++c) {
      const Rect rect = Rect::from_min_size({float(c) * (cell.x + kGridGap), float(r) * (cell.y + kGridGap)}, cell);
      // The comparisons are strict, so a cell that merely touches the view's edge is left out: a
      // first column 220 wide is skipped once the view starts at x = 220.
      if (rect.min.x < view.max.x && rect.max.x > view.min.x && rect.min.y < view.max.y && rect.max.y > view.min.y) {
        slots.push_back(std::size_t(r * columns + c));
      }
    }
  }
  return slots;
}

// An area of 100 × 50 with a hole from x 20 to 60 and y 0 to 30 has the edges 0, 30 and 50. The
// upper band yields 0 to 20 and 60 to 100, and the lower one yields its full width.
std::vector<Rect> uncovered_parts(const Rect& area, const std::vector<Rect>& covered) {
  std::vector<Rect> holes;
  // The area's own top and bottom are always edges, so the strips above and below the holes are
  // kept, and with no holes the whole area comes back as one part.
  std::vector<float> edges{area.min.y, area.max.y};
  for (const Rect& rect : covered) {
    const Rect hole = rect.intersect(area);
    if (!hole.is_positive()) continue;
    holes.push_back(hole);
    edges.push_back(hole.min.y);
    edges.push_back(hole.max.y);
  }
  std::sort(holes.begin(), holes.end(), [](const Rect& a, const Rect& b) { return a.min.x < b.min.x; });
  std::sort(edges.begin(), edges.end());
  // Holes in one row share their edges, and a repeated edge would make a band of no height.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Rect> parts;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const float top = edges[i];
    const float bottom = edges[i + 1];
    float left = area.min.x;
    for (const Rect& hole : holes) {
      // Every hole's top and bottom are band edges, so a hole either spans the whole band or lies
      // outside it. No band is partly covered in height.
      if (hole.min.y > top || hole.max.y < bottom) continue;
      if (hole.min.x > left) parts.push_back(Rect{{left, top}, {hole.min.x, bottom}});
      // The sweep relies on the holes being sorted by left side, and max keeps it from moving
      // back.
      left = std::max(left, hole.max.x);
    }
    if (left < area.max.x) parts.push_back(Rect{{left, top}, {area.max.x, bottom}});
  }
  return parts;
}

// A 2 × 2 layout with three saved cameras fills slots 0 to 2 and leaves slot 3 empty. With six
// saved, cameras 4 and 5 get no slot.
std::vector<std::optional<std::size_t>> slot_cameras(WallLayout layout, std::size_t saved_count) {
  const auto n = std::size_t(layout_columns(layout));
  std::vector<std::optional<std::size_t>> cell_cameras(n * n);
  for (std::size_t i = 0; i < std::min(cell_cameras.size(), saved_count); ++i) cell_cameras[i] = i;
  return cell_cameras;
}

std::string empty_slot_text(const orvex::i18n::Catalog& catalog, std::size_t slot_number) {
  const std::string slot = std::to_string(slot_number);
  const orvex::i18n::FormatArg args[] = {{"slot", slot}};
  return catalog.lookup_format("wall.empty_slot", args);
}

float button_width_for_label(float label_width, bool comfortable) {
  return comfortable ? std::max(label_width + 22.0f + 24.0f, 28.0f) : std::max(label_width + 20.5f + 18.0f, 24.0f);
}

Vec2 empty_wall_panel_size(Vec2 available) { return {std::max(available.x, 360.0f), std::max(available.y, 280.0f)}; }

// A panel of 360 leaves a column of 328, and from 572 upwards the column stays at 540.
float empty_wall_column_width(float panel_width) { return std::min(panel_width - 32.0f, 540.0f); }

// Two buttons in a column of 328 have a share of (328 - 10) / 2 = 159. A widest estimate of 120 is
// raised to 176 and then cut to that share, giving 159. The share itself counts as at least 110,
// however narrow the column is.
float empty_wall_button_width(float widest_estimate, int count, float column_width) {
  const float least = count == 2 ? 176.0f : 152.0f;
  const float share = (column_width - kGridGap * float(count - 1)) / float(count);
  return std::ceil(std::min(std::max(widest_estimate, least), std::max(share, 110.0f)));
}

// In a rectangle of 200 × 100 at the origin the inset corners are 16, 16 and 184, 84. The top left
// arms run from 16 to 32, and the top tick stands at x = 100 from y 16 to 25.
std::vector<ViewfinderLine> viewfinder_lines(const Rect& r) {
  constexpr float inset = 16.0f;
  constexpr float arm = 16.0f;
  constexpr float tick = 9.0f;
  const float l = r.left() + inset, t = r.top() + inset, rt = r.right() - inset, b = r.bottom() - inset;
  const Vec2 c = r.center();
  return {
      {{l, t}, {l + arm, t}, 1.5f},     {{l, t}, {l, t + arm}, 1.5f},
      {{rt, t}, {rt - arm, t}, 1.5f},   {{rt, t}, {rt, t + arm}, 1.5f},
      {{l, b}, {l + arm, b}, 1.5f},     {{l, b}, {l, b - arm}, 1.5f},
      {{rt, b}, {rt - arm, b}, 1.5f},   {{rt, b}, {rt, b - arm}, 1.5f},
      {{c.x, t}, {c.x, t + tick}, 1.0f}, {{c.x, b - tick}, {c.x, b}, 1.0f},
      {{l, c.y}, {l + tick, c.y}, 1.0f}, {{rt - tick, c.y}, {rt, c.y}, 1.0f},
  };
}

}  // namespace korvane::ui::wall
