#pragma once
// The GOP x-ray page's numbers and texts: the chart height, the chart window from the zoom,
// the zoom options and paging of the navigation row, the export button and the legend.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog.hpp"
#include "ui/gop/chart_layout.hpp"

namespace korvane::ui::gop {

// Sessions with at least this many units get the navigation row.
inline constexpr std::uint64_t kPagingFrom = 25;
inline constexpr std::uint64_t kMinWindow = 16;
inline constexpr std::array<std::uint64_t, 4> kZoomPresets{24, 48, 96, 128};

// 112 up to a page of about 533, 170 from about 810.
float chart_height(float available_height);

// The window the chart draws: 16 below a zoom of 16, else the zoom within max(units, 16).
std::uint64_t chart_window_length(std::uint64_t zoom, std::uint64_t unit_count);

struct ZoomOption {
  std::uint64_t value = 0;
  bool all = false;
  bool operator==(const ZoomOption&) const = default;
};
// The presets below the unit count, then All with the unit count.
std::vector<ZoomOption> zoom_options(std::uint64_t unit_count);
std::string zoom_label(const ZoomOption& option, const orvex::i18n::Catalog& catalog);
// A zoom click keeps the window start unless the new window would run past the end.
std::uint64_t start_after_zoom(std::uint64_t start, std::uint64_t unit_count, std::uint64_t zoom);

// Paging by half a window over N units with zoom Z from start S.
struct Paging {
  std::uint64_t window = 0;  // W
  std::uint64_t step = 0;    // P
  std::uint64_t last_start = 0;  // M
  bool shown() const { return last_start > 0; }
};
Paging paging(std::uint64_t unit_count, std::uint64_t zoom);
bool prev_enabled(std::uint64_t start);
std::uint64_t start_after_prev(std::uint64_t start, const Paging& paging);
bool next_enabled(std::uint64_t start, const Paging& paging);
std::uint64_t start_after_next(std::uint64_t start, const Paging& paging);
std::string position_text(std::uint64_t start, const Paging& paging, std::uint64_t unit_count);
// The window start after the selection moved to list position `unit`: kept while the window of
// `window_len` from `start` shows the unit, else moved as little as shows it.
std::uint64_t start_showing(std::uint64_t start, std::uint64_t window_len, std::uint64_t unit);

// "{} (.{})" with the catalog text and the codec family.
std::string extract_label(const orvex::i18n::Catalog& catalog, std::string_view codec_family);
bool extract_enabled(std::size_t annex_b_bytes);

struct LegendItem {
  orvex::Color colour;
  std::string_view key;
};
std::array<LegendItem, 5> legend(const GopColors& colors);

}  // namespace korvane::ui::gop
