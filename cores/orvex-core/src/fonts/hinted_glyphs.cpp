#include "fonts/hinted_glyphs.hpp"

#include <ft2build.h>
#include FT_DRIVER_H
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cmath>
#include <memory>

namespace korvane::orvex::fonts {

namespace {

struct FreeTypeLibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The font's own TrueType instructions, run in full as the font's makers tuned them (FreeType's
// interpreter 35): stems land on whole pixels across as well as up and down, and the bold keeps
// two-pixel stems from a 10-pixel em on. FreeType's default interpreter ignores the instructions
// across, which leaves stems straddling two columns; its auto-hinter either blurs them too or,
// at full strength, draws bold stems one pixel wide up to 12 px text. The instructions need a whole number of
// pixels an em (the font asks FreeType to round it), so 10, 10.5 and 11 px text share an em of 9.
constexpr FT_UInt kFullHintingInterpreter = TT_INTERPRETER_VERSION_35;
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL;

HintedGlyph rendered_glyph(ImWchar codepoint, const FT_GlyphSlotRec& slot) {
  const FT_Bitmap& bitmap = slot.bitmap;
  HintedGlyph glyph{codepoint, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), slot.bitmap_left,
                    slot.bitmap_top, {}};
  glyph.coverage.reserve(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    glyph.coverage.insert(glyph.coverage.end(), line, line + bitmap.width);
  }
  return glyph;
}

}  // namespace

Result<HintedFace> rasterise_hinted(std::span<const std::uint8_t> font_data, float pixels, const ImWchar* ranges) {
  FT_Library raw_library = nullptr;
  if (FT_Init_FreeType(&raw_library) != 0) return fail("FreeType could not be started for the monospace font");
  const std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryCloser> library(raw_library);
  if (FT_Property_Set(library.get(), "truetype", "interpreter-version", &kFullHintingInterpreter) != 0) {
    return fail("FreeType cannot run the monospace font's hinting instructions");
  }
  FT_Face raw_face = nullptr;
  if (FT_New_Memory_Face(library.get(), font_data.data(), static_cast<FT_Long>(font_data.size()), 0, &raw_face) != 0) {
    return fail("the monospace font could not be read");
  }
  const std::unique_ptr<FT_FaceRec_, FreeTypeFaceCloser> face(raw_face);

  // ImGui sizes a font by the height from its ascender to its descender; FreeType takes 1/64 px.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, std::lround(pixels * 64.0f), 0, 0};
  if (FT_Request_Size(face.get(), &request) != 0 || FT_Load_Char(face.get(), '0', kLoadFlags) != 0) {
    return fail("the monospace font could not be sized");
  }
  HintedFace hinted;
  hinted.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
    for (unsigned c = range[0]; c <= range[1]; ++c) {
      // Characters the font lacks are left out: the face draws its fallback glyph for them.
      if (FT_Get_Char_Index(face.get(), c) == 0) continue;
      if (FT_Load_Char(face.get(), c, kLoadFlags | FT_LOAD_RENDER) != 0) continue;
      if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && face->glyph->bitmap.width != 0) continue;
      hinted.glyphs.push_back(rendered_glyph(static_cast<ImWchar>(c), *face->glyph));
    }
  }
  return hinted;
}

}  // namespace korvane::orvex::fonts
