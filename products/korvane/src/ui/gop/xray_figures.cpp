/*
 * Pure arithmetic and texts for the x-ray page's chart window and navigation row. Values are
 * unsigned, so the functions compare before they subtract. paging() derives the window, step and
 * last start that the previous, next and position functions then share.
 */
#include "ui/gop/xray_figures.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::ui::gop {

float chart_height(float available_height) {
  return std::round(std::min(std::max(std::max(available_height, 480.0f) * 0.21f, 112.0f), 170.0f));
}

// With 10 units and a zoom of 64 the result is 16, more than there are units; paging() caps its
// window at 10 in that case.
std::uint64_t chart_window_length(std::uint64_t zoom, std::uint64_t unit_count) {
  if (zoom < kMinWindow) return kMinWindow;
  return std::min(zoom, std::max(unit_count, kMinWindow));
}

// The comparison is strict so that a preset equal to the count does not appear beside All: 48
// units give 24 and All.
std::vector<ZoomOption> zoom_options(std::uint64_t unit_count) {
  std::vector<ZoomOption> options;
  for (const std::uint64_t preset : kZoomPresets) {
    if (preset < unit_count) options.push_back({preset, false});
  }
  options.push_back({unit_count, true});
  return options;
}

std::string zoom_label(const ZoomOption& option, const orvex::i18n::Catalog& catalog) {
  if (!option.all) return std::to_string(option.value) + "f";
  const std::string count = std::to_string(option.value);
  const orvex::i18n::FormatArg args[] = {{"count", count}};
  return catalog.lookup_format("gop.zoom_all", args);
}

// With 100 units and a zoom of 48, a start of 80 moves back to 52. A zoom covering all units gives
// 0.
std::uint64_t start_after_zoom(std::uint64_t start, std::uint64_t unit_count, std::uint64_t zoom) {
  return std::min(start, unit_count > zoom ? unit_count - zoom : 0);
}

// 100 units at zoom 48 give window 48, step 24 and last start 52. The step is at least 1, so
// paging always moves.
Paging paging(std::uint64_t unit_count, std::uint64_t zoom) {
  const std::uint64_t window = zoom < kMinWindow ? kMinWindow : std::min(zoom, unit_count);
  return {window, std::max<std::uint64_t>(window / 2, 1), unit_count > window ? unit_count - window : 0};
}

bool prev_enabled(std::uint64_t start) { return start != 0; }

std::uint64_t start_after_prev(std::uint64_t start, const Paging& paging) {
  return start > paging.step ? start - paging.step : 0;
}

bool next_enabled(std::uint64_t start, const Paging& paging) { return start < paging.last_start; }

// From 40 with step 24 and last start 52 this lands on 52, not 64, which keeps the last page full.
std::uint64_t start_after_next(std::uint64_t start, const Paging& paging) {
  return std::min(paging.last_start, start + paging.step);
}

// The end is inclusive: start 52, window 48 and 100 units read "#52–#99 / 100". Requires at least
// one unit because of the minus one.
std::string position_text(std::uint64_t start, const Paging& paging, std::uint64_t unit_count) {
  return "#" + std::to_string(start) + "\u2013#" + std::to_string(std::min(unit_count, start + paging.window) - 1) + " / " +
         std::to_string(unit_count);
}

// With start 10 and length 16, unit 30 moves the start to 15, making it the last one shown.
// Testing `unit < start` first keeps the subtraction from wrapping.
std::uint64_t start_showing(std::uint64_t start, std::uint64_t window_len, std::uint64_t unit) {
  const std::uint64_t len = std::max<std::uint64_t>(window_len, 1);
  if (unit < start) return unit;
  if (unit - start >= len) return unit - len + 1;
  return start;
}

std::string extract_label(const orvex::i18n::Catalog& catalog, std::string_view codec_family) {
  return std::string(catalog.lookup("gop.extract")) + " (." + std::string(codec_family) + ")";
}

bool extract_enabled(std::size_t annex_b_bytes) { return annex_b_bytes > 0; }

std::array<LegendItem, 5> legend(const GopColors& colors) {
  return {{{colors.idr, "gop.legend_idr"},
           {colors.p, "gop.legend_p"},
           {colors.b, "gop.legend_b"},
           {colors.parameter_set, "gop.legend_ps"},
           {colors.loss, "gop.legend_loss"}}};
}

}  // namespace korvane::ui::gop
