#pragma once
// The GOP chart's numbers: the window of units drawn, the plot area, each unit's column and
// bar, bar colours, hit-testing (an edge shared by two columns belongs to the right one) and
// the info line under the plot.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/session_records.hpp"
#include "i18n/catalog.hpp"
#include "theme/theme.hpp"
#include "ui/kit/page_palette.hpp"

namespace korvane::ui::gop {

inline constexpr float kMinWidth = 260;

struct Window {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the last unit
  std::size_t count() const { return end - start; }
};
// Requires at least one unit. A window length of 0 counts as 1.
Window window(std::size_t total, std::uint64_t window_start, std::uint64_t window_len);

// The keys that move the selection on a focused chart.
enum class ChartKey : std::uint8_t { left, right, home, end };
// The list position `key` moves the selection to among `total` units (at least one): Left and
// Right one unit from the selected position, or to the window's first unit when none is
// selected; Home and End to the first and the last unit.
std::size_t key_target(ChartKey key, std::optional<std::size_t> selected, std::size_t total, std::size_t window_start);
// The list position of the unit with this index, if there is one.
std::optional<std::size_t> position_of(std::span<const domain::AccessUnitFrame> units, std::uint64_t index);

struct Plot {
  float left = 0, top = 0, right = 0, bottom = 0;
  float height() const { return bottom - top; }
};
Plot plot_area(const orvex::Rect& chart);

// The largest size in the window, or 1 when that is 0.
std::uint64_t max_bytes(std::span<const domain::AccessUnitFrame> window_units);
// "{:.0}KB" of max_bytes / 1024.
std::string top_label(std::uint64_t max_bytes);

struct Column {
  float sx0 = 0, sx1 = 0;  // the column (and hit area)
  float bx0 = 0, bx1 = 0;  // the bar
  float bar_top = 0;
};
Column column(const Plot& plot, std::size_t count, std::size_t offset, std::uint64_t total_bytes, std::uint64_t max_bytes);

// The offset in the window of the last column whose hit area (column, top to bottom + 14)
// holds the point.
std::optional<std::size_t> hit_offset(const Plot& plot, std::size_t count, orvex::Vec2 point);

struct GopColors {
  orvex::Color idr, p, b, parameter_set, loss, background, grid;
};
GopColors gop_colors(bool dark);
orvex::Color kind_color(domain::FrameKind kind, const GopColors& colors, const orvex::Theme& theme);
orvex::Color bar_color(const domain::AccessUnitFrame& unit, const GopColors& colors, const orvex::Theme& theme);
orvex::Color column_tint(const GopColors& colors);
orvex::Color selection_color(const orvex::Theme& theme);

std::string_view kind_label(domain::FrameKind kind);
std::string hover_text(const domain::AccessUnitFrame& unit, const orvex::i18n::Catalog& catalog);
std::string caption_text(const Window& window, std::size_t total, const orvex::i18n::Catalog& catalog);

}  // namespace korvane::ui::gop
