#pragma once
// The numbers and texts of the wall's header, layout bar, grid and empty wall, worked out
// apart from drawing so that each can be checked on its own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "theme/tone_colors.hpp"
#include "toolkit/geometry.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {

inline constexpr float kGridGap = 10.0f;
inline constexpr float kMinCellWidth = 220.0f;
inline constexpr float kMinCellHeight = 196.0f;

// Columns (and rows) of a layout: 1 to 4.
int layout_columns(WallLayout layout);
// "1×1" … "4×4".
std::string_view layout_label(WallLayout layout);
WallColors wall_colors(bool dark);

// Watched cameras whose status is live.
std::size_t live_count(const std::unordered_map<std::string, LiveStatus>& statuses);
// "{count} LIVE" from the catalog.
std::string live_badge_text(const orvex::i18n::Catalog& catalog, std::size_t live);
// "{layout} · {live badge}".
std::string layout_badge_text(WallLayout layout, std::string_view live_badge);
orvex::Tone layout_badge_tone(std::size_t live);

// An n × n grid in the space left below the header.
struct GridGeometry {
  orvex::Vec2 cell;     // one cell
  orvex::Vec2 content;  // all cells with the gaps between them
  bool scrolls_across = false;
  bool scrolls_down = false;
  bool operator==(const GridGeometry&) const = default;
};
// Cells share out the space but never go below 220 × 196, so that every tile keeps its
// buttons; a grid larger than the space scrolls that way. A scroll bar takes `scroll_bar_space`
// off the other direction, so no cell is cut by a bar.
GridGeometry grid_geometry(int columns, orvex::Vec2 available, float scroll_bar_space);
// Slots (reading order) whose cells show at least in part through a view of `view_size`
// scrolled by `offset`.
std::vector<std::size_t> visible_slots(int columns, orvex::Vec2 cell, orvex::Vec2 view_size, orvex::Vec2 offset);
// `area` less the rectangles of `covered` (which do not overlap), as rectangles that do not
// overlap either: bands between the covered rectangles' top and bottom edges, cut at their sides.
std::vector<orvex::Rect> uncovered_parts(const orvex::Rect& area, const std::vector<orvex::Rect>& covered);
// Slot i (reading order) holds saved camera i while i < min(slots, saved); the rest are empty.
std::vector<std::optional<std::size_t>> slot_cameras(WallLayout layout, std::size_t saved_count);
// "CAM SLOT {slot} — Add camera in left dock".
std::string empty_slot_text(const orvex::i18n::Catalog& catalog, std::size_t slot_number);

// A default-size button with a leading icon around a label `label_width` wide.
float button_width_for_label(float label_width, bool comfortable);
// The empty wall's panel, at least 360 × 280.
orvex::Vec2 empty_wall_panel_size(orvex::Vec2 available);
// Width of the empty wall's content column.
float empty_wall_column_width(float panel_width);
// Width of each of the empty wall's `count` buttons from the widest estimate.
float empty_wall_button_width(float widest_estimate, int count, float column_width);

struct ViewfinderLine {
  orvex::Vec2 a;
  orvex::Vec2 b;
  float width = 0.0f;
  bool operator==(const ViewfinderLine&) const = default;
};
// The viewfinder motif: four corner brackets (two arms each, 1.5 wide) and four centre ticks
// (1.0 wide), all 16 px inside the rectangle.
std::vector<ViewfinderLine> viewfinder_lines(const orvex::Rect& rect);

}  // namespace korvane::ui::wall
