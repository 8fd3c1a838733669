#pragma once
// The tab strip: a row of tabs of which one is current, segmented (a rounded track with a
// raised current segment) or underline (flat tabs over a baseline, the current one underlined);
// click or ArrowLeft/ArrowRight/Home/End while a tab has focus to choose.
#include <string_view>
#include <vector>

#include "components/button/metrics.hpp"
#include "components/text/text_layout.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

enum class TabStyle : std::uint8_t { Underline = 0, Segmented = 1 };

struct Tabs {
  std::vector<TabItem> tabs{};
  std::string_view id = "tabs";
  std::size_t selected = 0;  // the caller's current index, written back
  SizeVariant size = SizeVariant::Default;
  TabStyle style = TabStyle::Segmented;
  bool fill_width = false;
};

struct TabMetrics {
  float height = 0.0f;
  float font_size = 0.0f;
  float icon_size = 0.0f;
  float gap = 0.0f;
  float inset = 0.0f;
  friend bool operator==(const TabMetrics&, const TabMetrics&) = default;
};

namespace tabs {
TabMetrics metrics(TabStyle style, SizeVariant size, bool comfortable);
// The strip's width for the tabs' natural total.
float strip_width(float natural_total, float available, bool fill_width);
// Each tab's width: equal shares with fill_width, else natural widths shrunk to fit.
std::vector<float> tab_widths(const std::vector<float>& natural, float strip, const TabMetrics& m, bool fill_width);
std::vector<TabMeasure> measure(const Ui& ui, const std::vector<TabItem>& tabs, float font_size, float icon_size);
void paint_text(const Painter& painter, Vec2 position, const Galley& galley, Color color);
Response show(Ui& ui, Tabs& options);
}  // namespace tabs

}  // namespace korvane::orvex
