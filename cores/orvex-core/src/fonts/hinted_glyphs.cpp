#include "fonts/hinted_glyphs.hpp"

#include <ft2build.h>
#include FT_DRIVER_H
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cmath>

namespace korvane::orvex::fonts {

namespace {

// The font's own TrueType instructions, run in full as the font's makers tuned them (FreeType's
// interpreter 35): stems land on whole pixels across as well as up and down, and the bold keeps
// two-pixel stems from a 10-pixel em on. FreeType's default interpreter ignores the instructions
// across, which leaves stems straddling two columns; its auto-hinter either blurs them too or,
// at full strength, draws bold stems one pixel wide up to 12 px text. The instructions need a
// whole number of pixels an em (the font asks FreeType to round it), so 10, 10.5 and 11 px text
// share an em of 9.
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

void HintedFont::LibraryCloser::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
void HintedFont::FaceCloser::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

Result<HintedFont> HintedFont::open(std::span<const std::uint8_t> font_data) {
  HintedFont font;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return fail("FreeType could not be started for the monospace font");
  font.library_.reset(library);
  if (FT_Property_Set(library, "truetype", "interpreter-version", &kFullHintingInterpreter) != 0) {
    return fail("FreeType cannot run the monospace font's hinting instructions");
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, font_data.data(), static_cast<FT_Long>(font_data.size()), 0, &face) != 0) {
    return fail("the monospace font could not be read");
  }
  font.face_.reset(face);
  return font;
}

Result<int> HintedFont::set_size(float pixels) {
  // FreeType takes sizes in 1/64 pixel.
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, std::lround(pixels * 64.0f), 0, 0};
  if (FT_Request_Size(face_.get(), &request) != 0) return fail("the monospace font could not be sized");
  return static_cast<int>(face_->size->metrics.y_ppem);
}

Result<int> HintedFont::em_pixels(float pixels) { return set_size(pixels); }

Result<HintedFace> HintedFont::rasterise(float pixels, const ImWchar* ranges) {
  auto sized = set_size(pixels);
  if (!sized.ok()) return sized.error();
  FT_Face face = face_.get();
  if (FT_Load_Char(face, '0', kLoadFlags) != 0) return fail("the monospace font has no '0'");
  HintedFace hinted;
  hinted.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
    for (unsigned c = range[0]; c <= range[1]; ++c) {
      // Characters the font lacks are left out: the face draws its fallback glyph for them.
      if (FT_Get_Char_Index(face, c) == 0) continue;
      if (FT_Load_Char(face, c, kLoadFlags | FT_LOAD_RENDER) != 0) continue;
      if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && face->glyph->bitmap.width != 0) continue;
      hinted.glyphs.push_back(rendered_glyph(static_cast<ImWchar>(c), *face->glyph));
    }
  }
  return hinted;
}

}  // namespace korvane::orvex::fonts
