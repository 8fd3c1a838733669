/*
 * Computes the geometry, navigation, colours and texts of a bar chart of access units, without
 * drawing or keeping state. window cuts the visible slice out of the full list, plot_area sets the
 * drawing bounds, and column places one unit within them, scaled by max_bytes. hit_offset reverses
 * the horizontal part of column to find the unit under a point. Column and hit offsets count from
 * the start of the window, whereas key_target and position_of deal in places in the whole list, so
 * a caller has to add or subtract the window start between them.
 */
#include "ui/gop/chart_layout.hpp"

#include <algorithm>
#include <cmath>

#include "common/decimal.hpp"

namespace korvane::ui::gop {

using orvex::Color;
using orvex::Rect;
using orvex::Vec2;

// The end is exclusive. Needs total to be at least 1, because total - 1 would wrap at zero. A
// start past the list moves to the last unit, and a length of 0 counts as 1: total 100, start 250
// and length 30 give 99 to 100.
Window window(std::size_t total, std::uint64_t window_start, std::uint64_t window_len) {
  Window w;
  w.start = std::size_t(std::min<std::uint64_t>(window_start, total - 1));
  const std::uint64_t len = std::max<std::uint64_t>(window_len, 1);
  // Capping the length at total first keeps the sum from overflowing when a huge length is passed.
  w.end = std::size_t(std::min<std::uint64_t>(total, w.start + std::min<std::uint64_t>(len, total)));
  return w;
}

// With nothing selected, an arrow key picks the first unit of the window instead of stepping: from
// window start 40, right gives 40 and the next press 41. A selection beyond the list is pulled
// back to the last unit. Needs total to be at least 1.
std::size_t key_target(ChartKey key, std::optional<std::size_t> selected, std::size_t total, std::size_t window_start) {
  const std::size_t last = total - 1;
  const std::size_t from = std::min(selected.value_or(window_start), last);
  switch (key) {
    case ChartKey::left: return selected && from > 0 ? from - 1 : from;
    case ChartKey::right: return selected ? std::min(from + 1, last) : from;
    case ChartKey::home: return 0;
    case ChartKey::end: return last;
  }
  return from;
}

std::optional<std::size_t> position_of(std::span<const domain::AccessUnitFrame> units, std::uint64_t index) {
  // The session numbers its units by their place in the list.
  if (index < units.size() && units[std::size_t(index)].index == index) return std::size_t(index);
  // Lists whose numbering does not match their places are searched from the front; the first match
  // wins.
  const auto found = std::find_if(units.begin(), units.end(), [&](const auto& unit) { return unit.index == index; });
  if (found == units.end()) return std::nullopt;
  return std::size_t(found - units.begin());
}

Plot plot_area(const Rect& chart) { return {chart.min.x + 44, chart.min.y + 14, chart.max.x - 12, chart.max.y - 32}; }

// Only the units passed in count, so bars scale to the tallest one in view. The result is at least
// 1 because column divides by it.
std::uint64_t max_bytes(std::span<const domain::AccessUnitFrame> window_units) {
  std::uint64_t largest = 0;
  for (const auto& unit : window_units) largest = std::max(largest, unit.total_bytes);
  return largest == 0 ? 1 : largest;
}

std::string top_label(std::uint64_t max_bytes) { return common::fixed(double(max_bytes) / 1024, 0) + "KB"; }

// Needs a count above 0. A 4 px slot holds a 2.5 px bar inset by 0.75. In slots under 2.5 px the
// inset turns negative and the bar spills evenly over both sides.
Column column(const Plot& plot, std::size_t count, std::size_t offset, std::uint64_t total_bytes, std::uint64_t max_bytes) {
  const float slot = (plot.right - plot.left) / float(count);
  const float bar_w = std::max(slot - 2, 2.5f);
  const float inset = (slot - bar_w) / 2;
  Column c;
  c.sx0 = plot.left + slot * float(offset);
  c.sx1 = plot.left + slot * float(offset + 1);
  c.bx0 = c.sx0 + inset;
  c.bx1 = c.bx0 + bar_w;
  // The 5 px minimum keeps tiny and zero-byte units visible.
  const float h = std::max(float(double(total_bytes) / double(max_bytes)) * plot.height(), 5.0f);
  c.bar_top = plot.bottom - h;
  return c;
}

// The clickable area reaches 14 px below the plot. With the left edge at 44 and 10 px slots, x =
// 64 lies on a shared edge: the guess is 2, slot 3 is tried and fails, and slot 2 wins over slot
// 1.
std::optional<std::size_t> hit_offset(const Plot& plot, std::size_t count, Vec2 point) {
  if (count == 0 || point.y < plot.top || point.y > plot.bottom + 14) return std::nullopt;
  const float slot = (plot.right - plot.left) / float(count);
  // Written as a negation so that a NaN width is rejected too.
  if (!(slot > 0)) return std::nullopt;
  // The arithmetic guess may be one off at an edge; test the neighbours with the columns' own
  // edges, the later column first, so a shared edge belongs to the right-hand unit.
  const double guess = std::floor(double(point.x - plot.left) / double(slot));
  const long long first = std::clamp<long long>((long long)guess + 1, 0, (long long)count - 1);
  for (long long i = first; i >= 0 && i >= first - 2; --i) {
    const float sx0 = plot.left + slot * float(i);
    const float sx1 = plot.left + slot * float(i + 1);
    if (sx0 <= point.x && point.x <= sx1) return std::size_t(i);
  }
  return std::nullopt;
}

// Filled by position, so this list must follow the member order of GopColors.
GopColors gop_colors(bool dark) {
  const kit::PagePalette p = kit::page_palette(dark);
  return {p.amber, p.sky, p.violet, p.green, p.red, p.chart_background, p.grid};
}

Color kind_color(domain::FrameKind kind, const GopColors& colors, const orvex::Theme& theme) {
  switch (kind) {
    case domain::FrameKind::KeyframeIdr: return colors.idr;
    case domain::FrameKind::ParameterSet: return colors.parameter_set;
    case domain::FrameKind::PredictedP: return colors.p;
    case domain::FrameKind::BidirectionalB: return colors.b;
    case domain::FrameKind::AudioOrOther: break;
  }
  return theme.text_muted;
}

// Loss in the unit itself outranks corruption of its GOP, which outranks the frame kind; a unit
// with both flags gets the full loss colour.
Color bar_color(const domain::AccessUnitFrame& unit, const GopColors& colors, const orvex::Theme& theme) {
  if (unit.local_loss) return colors.loss;
  if (unit.gop_corrupted) return colors.loss.with_alpha(165);
  return kind_color(unit.kind, colors, theme);
}

Color column_tint(const GopColors& colors) { return colors.loss.with_alpha(22); }

Color selection_color(const orvex::Theme& theme) { return theme.dark ? Color::white() : theme.text; }

std::string_view kind_label(domain::FrameKind kind) {
  switch (kind) {
    case domain::FrameKind::KeyframeIdr: return "IDR";
    case domain::FrameKind::ParameterSet: return "PS";
    case domain::FrameKind::PredictedP: return "P";
    case domain::FrameKind::BidirectionalB: return "B";
    case domain::FrameKind::AudioOrOther: break;
  }
  return "AU";
}

// The badge uses the same precedence as bar_color, so text and bar agree. Sizes are in units of
// 1024 bytes: 1536 reads "1.5 KB".
std::string hover_text(const domain::AccessUnitFrame& unit, const orvex::i18n::Catalog& catalog) {
  std::string suffix;
  if (unit.local_loss) {
    suffix = " · " + std::string(catalog.lookup("gop.badge_loss"));
  } else if (unit.gop_corrupted) {
    suffix = " · " + std::string(catalog.lookup("gop.badge_cascade"));
  }
  return "Frame #" + std::to_string(unit.index) + " [" + std::string(kind_label(unit.kind)) + "] · " +
         common::fixed(double(unit.total_bytes) / 1024, 1) + " KB · " + std::to_string(unit.packet_count) + " RTP pkts · +" +
         common::fixed_half_away(unit.offset_ms, 0) + " ms" + suffix;
}

// The window's end is exclusive, so 0 to 120 is captioned as 0 and 119. An empty window starting
// at 0 would wrap here.
std::string caption_text(const Window& window, std::size_t total, const orvex::i18n::Catalog& catalog) {
  const std::string start = std::to_string(window.start);
  const std::string end = std::to_string(window.end - 1);
  const std::string all = std::to_string(total);
  const orvex::i18n::FormatArg args[] = {{"start", start}, {"end", end}, {"total", all}};
  return catalog.lookup_format("gop.chart_caption", args);
}

}  // namespace korvane::ui::gop
