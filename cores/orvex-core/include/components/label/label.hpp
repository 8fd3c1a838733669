#pragma once
// Text labels placed in a region: wrapped to the available width, or cut to one line with
// U+2026 and the whole text as the hover tooltip. Each reports its whole text to the
// accessibility tree as a label.
#include <string_view>

#include "toolkit/ui.hpp"

namespace korvane::orvex::label {
// Wraps at the region's available width (one line in a left-to-right or right-to-left row).
Response show(Ui& ui, std::string_view text, const FontId& font, Color color);
// One line at most the available width; a cut text ends in "…" and shows the full text on hover.
Response truncated(Ui& ui, std::string_view text, const FontId& font, Color color);
// The font family the style gives a text style (its override font first), else the fallback's.
std::string family_of(const Style& style, const char* text_style_name, const char* fallback_style_name);
}  // namespace korvane::orvex::label
