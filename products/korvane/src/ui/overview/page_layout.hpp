#pragma once
// The overview body's widths for a given body width W: the KPI tiles, the ladder and scope
// columns and the findings and recipes columns. Below the minimums the rows grow wider than
// the page; nothing wraps.
namespace korvane::ui::overview {

struct OverviewLayout {
  float tile_width = 0;     // each of the four KPI tiles
  float row_span = 0;       // Q: the width the two-column rows share
  float ladder_width = 0;   // left column of the ladder row
  float scope_width = 0;    // right column of the ladder row
  float half_width = 0;     // each column of the findings and recipes row
};

inline constexpr float kPageItemSpacing = 10;
inline constexpr float kTileSpacing = 10;
inline constexpr float kColumnSpacing = 12;
inline constexpr float kTileHeight = 94;
inline constexpr float kLadderRowHeight = 378;
inline constexpr float kFindingsRowHeight = 280;

OverviewLayout overview_layout(float body_width);

}  // namespace korvane::ui::overview
