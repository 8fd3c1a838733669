#pragma once
// Choosing the font of every report character and preparing the subset fonts.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "report/font/report_font.hpp"
#include "report/pdf_result.hpp"

namespace korvane::pdf::report::font {

// One font the report may draw with, in order of preference.
struct FontSource {
  std::string_view resource_name;  // "Latin"
  std::string_view font_name;      // "Inter"
  std::span<const std::uint8_t> data;
  unsigned face_index = 0;
};

// The built-in fonts: Inter for "Latin", then Noto Sans CJK SC for "CJK".
std::vector<FontSource> report_font_sources();

// `characters` is the document's set, ascending and without duplicates. Each goes to the
// first source whose character map has it; the result holds the fonts that got characters,
// in source order.
PdfResult<std::vector<ReportFont>> prepare_fonts(std::span<const char32_t> characters,
                                                 std::span<const FontSource> sources);
PdfResult<std::vector<ReportFont>> prepare_fonts(std::span<const char32_t> characters);

}  // namespace korvane::pdf::report::font
