#pragma once
// The CID of every glyph of a CFF program. A CID-keyed program names its glyphs by CID in
// its charset (the subsetter keeps the source font's CIDs there, so they are not the new
// glyph ids); a name-keyed program is addressed by glyph id.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane::pdf::report::font {

// Index = glyph id, value = CID. Empty when the CFF table cannot be read.
std::optional<std::vector<std::uint16_t>> cff_glyph_cids(std::span<const std::uint8_t> cff);

}  // namespace korvane::pdf::report::font
