#pragma once
// A prepared report font: the subset program, its PDF name and metrics, and what each
// character of the document is in it.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace korvane::pdf::report::font {

struct GlyphEntry {
  std::int64_t width = 0;    // advance in 1/1000 em, rounded half away from zero
  std::uint16_t code = 0;    // 1 for the font's lowest code point, 2 for the next, ...
  // The glyph's CID in the embedded program. For the TrueType font that is its id in the
  // subset (CIDToGIDMap Identity); for the CID-keyed CFF font it is the CID that the subset's
  // charset gives the glyph, which the subsetter keeps from the source font.
  std::uint16_t glyph = 0;
};

struct ReportFont {
  std::string_view resource_name;  // "Latin" or "CJK"
  std::string base_font;           // "TVIMYO+Inter"
  std::string program;             // whole TrueType subset, or the bare CFF table
  bool is_cff = false;
  std::array<float, 4> bbox{};     // 1/1000 em, not rounded
  float ascent = 0;
  float descent = 0;
  float cap_height = 0;
  std::map<char32_t, GlyphEntry> glyphs;
};

// A piece of a drawn line in one font: two bytes per character, the code's high byte first.
struct FontRun {
  std::string_view font;
  std::string bytes;
};

}  // namespace korvane::pdf::report::font
