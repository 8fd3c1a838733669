#pragma once
// Font subsetting through HarfBuzz, and the subset tag of a PDF font name.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace korvane::pdf::report::font {

struct SubsetProgram {
  std::string file;                                  // the complete subset font file
  std::map<std::uint16_t, std::uint16_t> new_glyph;  // source glyph id -> id in the subset
};

// Subsets face `face_index` of `data` to .notdef and `glyphs` (source ids). Layout tables
// (GSUB, GPOS, GDEF) are dropped: the report draws without shaping. Empty on failure.
std::optional<SubsetProgram> subset_glyphs(std::span<const std::uint8_t> data, unsigned face_index,
                                           const std::set<std::uint16_t>& glyphs);

// 64-bit FNV-1a over the characters, each as four bytes, most significant first.
std::uint64_t subset_hash(std::span<const char32_t> characters);

// Six capital letters, the least significant base-26 digit of `hash` first.
std::string subset_tag_letters(std::uint64_t hash);

}  // namespace korvane::pdf::report::font
