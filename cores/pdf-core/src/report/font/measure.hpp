#pragma once
// Measuring, wrapping and encoding text with the prepared report fonts. Every character
// given here must be in the set the fonts were prepared for.
#include <string>
#include <string_view>
#include <vector>

#include "report/font/report_font.hpp"

namespace korvane::pdf::report::font {

// The entry of a character in the first font that holds it, with that font.
struct GlyphLookup {
  const ReportFont* font;
  const GlyphEntry* entry;
};
GlyphLookup lookup_glyph(const std::vector<ReportFont>& fonts, char32_t character);

// Width in points of one character at `size`: width x size / 1000 in 32-bit floats.
float character_width(const std::vector<ReportFont>& fonts, char32_t character, float size);
float text_width(const std::vector<ReportFont>& fonts, std::u32string_view text, float size);

// One line (no line feed) cut into runs of one font each.
std::vector<FontRun> split_runs(const std::vector<ReportFont>& fonts, std::u32string_view line);

// Lines of at most `max_width` points, broken after spaces and, inside an over-long word,
// between characters; line feeds force breaks; trailing U+0020 are trimmed.
std::vector<std::u32string> wrap_text(std::u32string_view text, const std::vector<ReportFont>& fonts,
                                      float size, float max_width);

}  // namespace korvane::pdf::report::font
