#pragma once
// Glyphs rasterised and hinted by FreeType at an exact pixel size. ImGui's stb_truetype
// builder does not hint, so small text straddles pixel columns and reads faint; its FreeType
// builder would replace the builder of the whole atlas (and every Inter and CJK metric with it)
// and takes whole pixel sizes only. The monospace faces are rasterised here instead and placed
// into the atlas as custom glyphs.
#include <imgui.h>

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.hpp"

namespace korvane::orvex::fonts {

struct HintedGlyph {
  ImWchar codepoint = 0;
  int width = 0;  // 0 for glyphs that draw nothing, such as spaces
  int height = 0;
  int left = 0;  // from the pen position to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top edge
  std::vector<std::uint8_t> coverage;  // width × height bytes, row by row
};

struct HintedFace {
  float advance = 0;  // the hinted advance of '0', which every glyph takes
  std::vector<HintedGlyph> glyphs;
};

// The characters of `ranges` (zero-terminated pairs, as ImGui takes them) that the font holds,
// sized as ImGui sizes a font: `pixels` from its ascender to its descender.
Result<HintedFace> rasterise_hinted(std::span<const std::uint8_t> font_data, float pixels, const ImWchar* ranges);

}  // namespace korvane::orvex::fonts
