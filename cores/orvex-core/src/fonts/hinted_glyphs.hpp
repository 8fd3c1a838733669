#pragma once
// Glyphs rasterised and hinted by FreeType at an exact pixel size. ImGui's stb_truetype
// builder does not hint, so small text straddles pixel columns and reads faint; its FreeType
// builder would replace the builder of the whole atlas (and every Inter and CJK metric with it)
// and takes whole pixel sizes only. The monospace faces are rasterised here instead and placed
// into the atlas as custom glyphs.
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/result.hpp"

struct FT_LibraryRec_;
struct FT_FaceRec_;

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

// One font, open in FreeType for as long as the object lives; `font_data` must outlive it.
class HintedFont {
 public:
  static Result<HintedFont> open(std::span<const std::uint8_t> font_data);

  // The whole pixels an em that hinting gives a font sized as ImGui sizes fonts: `pixels` from
  // its ascender to its descender. Sizes with the same em rasterise alike.
  Result<int> em_pixels(float pixels);
  // The characters of `ranges` (zero-terminated pairs, as ImGui takes them) that the font holds.
  Result<HintedFace> rasterise(float pixels, const ImWchar* ranges);

 private:
  struct LibraryCloser {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct FaceCloser {
    void operator()(FT_FaceRec_* face) const;
  };
  Result<int> set_size(float pixels);

  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library_;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face_;  // declared after the library: closed first
};

}  // namespace korvane::orvex::fonts
