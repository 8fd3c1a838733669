#include "fonts/font_atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <span>

#include <stb_truetype.h>

#include "fonts/embedded_fonts.hpp"
#include "fonts/glyph_coverage.hpp"
#include "fonts/hinted_glyphs.hpp"
#include "i18n/component_catalog.hpp"

// The UI's faces, linked in as data by embedded_inter.S and embedded_mono.S.
extern "C" {
extern const std::uint8_t korvane_ui_font_inter_regular_begin[];
extern const std::uint8_t korvane_ui_font_inter_regular_end[];
extern const std::uint8_t korvane_ui_font_inter_medium_begin[];
extern const std::uint8_t korvane_ui_font_inter_medium_end[];
extern const std::uint8_t korvane_ui_font_inter_semibold_begin[];
extern const std::uint8_t korvane_ui_font_inter_semibold_end[];
extern const std::uint8_t korvane_ui_font_mono_regular_begin[];
extern const std::uint8_t korvane_ui_font_mono_regular_end[];
extern const std::uint8_t korvane_ui_font_mono_bold_begin[];
extern const std::uint8_t korvane_ui_font_mono_bold_end[];
}

namespace korvane::orvex::fonts {

namespace {

// Static instances of Inter 4.0 at optical size 14, made from the variable font at set-up
// (Dear ImGui cannot set variation axes itself).
enum class InterWeight : std::uint16_t {
  Regular = 400,   // body text
  Medium = 500,    // buttons
  SemiBold = 600,  // headings and emphasis
};

std::span<const std::uint8_t> inter_instance(InterWeight weight) {
  switch (weight) {
    case InterWeight::Medium:
      return {korvane_ui_font_inter_medium_begin, korvane_ui_font_inter_medium_end};
    case InterWeight::SemiBold:
      return {korvane_ui_font_inter_semibold_begin, korvane_ui_font_inter_semibold_end};
    case InterWeight::Regular:
      break;
  }
  return {korvane_ui_font_inter_regular_begin, korvane_ui_font_inter_regular_end};
}

// DejaVu Sans Mono and DejaVu Sans Mono Bold from Debian's fonts-dejavu-core, copied at set-up.
// Both have hinting-friendly outlines and the same advance (1233 of the 2048 units an em), so
// bold figures stay in the regular ones' columns.
enum class MonoWeight : std::uint8_t { Regular, Bold };

std::span<const std::uint8_t> mono_font(MonoWeight weight) {
  if (weight == MonoWeight::Bold) return {korvane_ui_font_mono_bold_begin, korvane_ui_font_mono_bold_end};
  return {korvane_ui_font_mono_regular_begin, korvane_ui_font_mono_regular_end};
}

// Body text, labels and captions. Sizes drawn only here and there (9.5, 9.8, 15, 16, 17.5) come
// from the next larger face, shrunk by at most an eighth.
constexpr float kBodySizes[] = {10, 10.5, 11, 11.5, 12, 12.5, 13, 13.5, 14, 14.5, 15.5, 18, 22};
// Button labels: small, medium and large fields and the default button style.
constexpr float kButtonSizes[] = {12, 12.5, 13, 13.5};
// Headings and emphasised figures.
constexpr float kEmphasisSizes[] = {12, 12.5, 13, 13.5, 14, 14.5, 15.5, 18, 22};
// Code, hex dumps, chart figures and status details: every size the UI draws them at, so that
// hinted stems land on whole pixels and are never shrunk from another size.
constexpr float kMonospaceSizes[] = {9.5, 9.8, 10, 10.5, 11, 11.5, 12, 12.5, 13};

struct FamilyBake {
  std::string_view family;
  std::string_view font_name;
  std::span<const float> sizes;
  // An Inter instance, or, for the monospace families, hinted DejaVu Sans Mono.
  InterWeight weight;
  std::optional<MonoWeight> mono = std::nullopt;
};

// The proportional family comes first: its faces carry the CJK glyphs that the faces of the
// other families share. The button and emphasis sizes are among its sizes; a monospace face
// without a proportional one of its size shrinks the next larger one's CJK glyphs.
constexpr FamilyBake kFamilies[] = {
    {family::proportional, "orvex-inter-regular", kBodySizes, InterWeight::Regular},
    {family::button, "orvex-inter-button", kButtonSizes, InterWeight::Medium},
    {family::emphasis, "orvex-inter-emphasis", kEmphasisSizes, InterWeight::SemiBold},
    {family::monospace, "dejavu-sans-mono", kMonospaceSizes, InterWeight::Regular, MonoWeight::Regular},
    {family::monospace_bold, "dejavu-sans-mono-bold", kMonospaceSizes, InterWeight::Regular, MonoWeight::Bold},
};

// A monospace face waiting for the atlas to be packed. Hinting rounds the em to whole pixels, so
// the first face of each weight and em carries the hinted glyphs, in custom rectangles reserved
// for them (blank glyphs have none), and later faces of that em share its pixels.
struct HintedBake {
  ImFont* font = nullptr;
  MonoWeight weight = MonoWeight::Regular;
  int em_pixels = 0;
  HintedFace hinted;  // only the advance in a face that shares
  std::vector<int> rect_ids;
  const ImFont* shares = nullptr;
};

// The two monospace fonts, open in FreeType while the atlas is made.
struct HintedMonoFonts {
  HintedFont regular;
  HintedFont bold;
  HintedFont& of(MonoWeight weight) { return weight == MonoWeight::Bold ? bold : regular; }
};

// Hinted glyphs sit one pixel inside their rectangle: the atlas packs custom rectangles edge to
// edge, and a glyph drawn at another size must not sample its neighbour's pixels.
constexpr int kHintedGlyphMargin = 1;

constexpr std::string_view kCjkFontName = "orvex-cjk";
constexpr std::string_view kCjkBoldFontName = "orvex-cjk-bold";
constexpr int kCjkFace = static_cast<int>(korvane::fonts::kNotoSansCjkScFace);

// The CJK font merged into a family's faces: headings take the bold weight, where their Latin
// letters are Inter SemiBold; every other family shares the regular weight's glyphs.
struct CjkWeight {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

CjkWeight cjk_weight_of(std::string_view family_name) {
  if (family_name == family::emphasis) return {kCjkBoldFontName, korvane::fonts::noto_sans_cjk_bold()};
  return {kCjkFontName, korvane::fonts::noto_sans_cjk()};
}

bool merges_own_cjk(std::string_view family_name) {
  return family_name == family::proportional || family_name == family::emphasis;
}

void name_config(ImFontConfig& config, std::string_view font_name, float pixels) {
  std::snprintf(config.Name, sizeof config.Name, "%.*s, %.1f px", static_cast<int>(font_name.size()),
                font_name.data(), static_cast<double>(pixels));
}

// The embedded read-only bytes serve in place. ImGui copies font data that it does not own,
// which for the 19 MB CJK collection at every size costs hundreds of megabytes, so the atlas
// takes the data as its own and is then told it does not own it: it only ever reads font data,
// and it frees only what it owns.
ImFont* add_font_data(ImFontAtlas& atlas, std::span<const std::uint8_t> data, float pixels,
                      ImFontConfig& config, const ImWchar* ranges) {
  config.FontDataOwnedByAtlas = true;
  ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(data.data()),
                                            static_cast<int>(data.size()), pixels, &config, ranges);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
  return font;
}

ImFont* add_inter_face(ImFontAtlas& atlas, const FamilyBake& bake, float pixels, int oversample,
                       const ImWchar* ranges) {
  ImFontConfig config;
  name_config(config, bake.font_name, pixels);
  config.OversampleH = oversample;
  config.OversampleV = 1;
  return add_font_data(atlas, inter_instance(bake.weight), pixels, config, ranges);
}

// A monospace face: FreeType's hinted glyphs go into custom rectangles of the atlas, filled once
// it is packed. ImGui bakes the font's space itself, at the hinted advance, which gives the face
// its ImFont and line metrics.
Result<HintedBake> add_mono_face(ImFontAtlas& atlas, const FamilyBake& bake, float pixels, HintedFont& hinted_font,
                                 std::span<const HintedBake> earlier, const ImWchar* ranges) {
  const MonoWeight weight = *bake.mono;
  const auto em = hinted_font.em_pixels(pixels);
  if (!em.ok()) return em.error();
  HintedBake pending{nullptr, weight, *em, {}, {}, nullptr};
  const auto same_em = std::find_if(earlier.begin(), earlier.end(), [&](const HintedBake& other) {
    return other.weight == weight && other.em_pixels == *em && other.shares == nullptr;
  });
  if (same_em != earlier.end()) {
    pending.hinted.advance = same_em->hinted.advance;
    pending.shares = same_em->font;
  } else {
    auto hinted = hinted_font.rasterise(pixels, ranges);
    if (!hinted.ok()) return hinted.error();
    pending.hinted = std::move(*hinted);
  }
  static constexpr ImWchar kSpaceOnly[] = {0x0020, 0x0020, 0};
  ImFontConfig config;
  name_config(config, bake.font_name, pixels);
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.GlyphMinAdvanceX = pending.hinted.advance;
  config.GlyphMaxAdvanceX = pending.hinted.advance;
  pending.font = add_font_data(atlas, mono_font(weight), pixels, config, kSpaceOnly);
  for (const HintedGlyph& glyph : pending.hinted.glyphs) {
    if (glyph.width == 0 || glyph.height == 0) {
      pending.rect_ids.push_back(-1);
      continue;
    }
    // The offset is from the top of the line box; the baseline is added once ImGui has set it.
    const ImVec2 offset(static_cast<float>(glyph.left - kHintedGlyphMargin),
                        static_cast<float>(-glyph.top - kHintedGlyphMargin));
    pending.rect_ids.push_back(atlas.AddCustomRectFontGlyph(pending.font, glyph.codepoint,
                                                            glyph.width + 2 * kHintedGlyphMargin,
                                                            glyph.height + 2 * kHintedGlyphMargin,
                                                            pending.hinted.advance, offset));
  }
  return pending;
}

// Copies the hinted glyphs into their packed rectangles of the built atlas, moves them down onto
// the face's baseline and adds the blank ones (spaces) that need no pixels.
void place_hinted_glyphs(ImFontAtlas& atlas, const HintedBake& bake) {
  ImFont& font = *bake.font;
  const float baseline = std::round(font.Ascent);
  for (std::size_t i = 0; i < bake.hinted.glyphs.size(); ++i) {
    const HintedGlyph& glyph = bake.hinted.glyphs[i];
    if (bake.rect_ids[i] < 0) {
      if (font.FindGlyphNoFallback(glyph.codepoint) == nullptr) {
        font.AddGlyph(nullptr, glyph.codepoint, 0, 0, 0, 0, 0, 0, 0, 0, bake.hinted.advance);
      }
      continue;
    }
    const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(bake.rect_ids[i]);
    for (int y = 0; y < glyph.height; ++y) {
      const std::uint8_t* source = glyph.coverage.data() + static_cast<std::ptrdiff_t>(y) * glyph.width;
      unsigned char* target = atlas.TexPixelsAlpha8 +
                              static_cast<std::ptrdiff_t>(rect.Y + kHintedGlyphMargin + y) * atlas.TexWidth + rect.X +
                              kHintedGlyphMargin;
      std::copy(source, source + glyph.width, target);
    }
    ImFontGlyph& placed = font.Glyphs[font.IndexLookup[glyph.codepoint]];
    placed.Y0 += baseline;
    placed.Y1 += baseline;
  }
  font.BuildLookupTable();
}

// Gives `target` the hinted glyphs of `source`, a face of the same weight and em, pointing at the
// same atlas pixels and moved onto the target's own baseline.
void share_hinted_glyphs(const ImFont& source, ImFont& target) {
  const float dy = std::round(target.Ascent) - std::round(source.Ascent);
  for (const ImFontGlyph& glyph : source.Glyphs) {
    const auto codepoint = static_cast<ImWchar>(glyph.Codepoint);
    if (target.FindGlyphNoFallback(codepoint) != nullptr) continue;
    target.AddGlyph(nullptr, codepoint, glyph.X0, glyph.Y0 + dy, glyph.X1, glyph.Y1 + dy, glyph.U0, glyph.V0, glyph.U1,
                    glyph.V1, glyph.AdvanceX);
  }
  // ImGui chose these while the face held only its space.
  target.FallbackChar = source.FallbackChar;
  target.EllipsisChar = source.EllipsisChar;
  target.BuildLookupTable();
}

// The em size of a face as a fraction of the line height (ascent − descent) by which ImGui
// sizes fonts; none when the data holds no such face.
std::optional<float> em_fraction(std::span<const std::uint8_t> data, int face_index) {
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), face_index);
  stbtt_fontinfo info;
  if (offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0) return std::nullopt;
  return stbtt_ScaleForPixelHeight(&info, 1.0f) / stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
}

// ImGui sizes a font by its line height, and the CJK font's line is far taller for its em
// than Inter's: at the same size its ideographs would stand a sixth smaller than the Latin
// letters beside them. They are baked at the size that gives both the same em instead; the
// merged glyphs sit on the Latin font's baseline.
void merge_cjk(ImFontAtlas& atlas, const CjkWeight& weight, float pixels, float em_scale,
               const ImVector<ImWchar>& ranges) {
  ImFontConfig config;
  name_config(config, weight.name, pixels);
  config.MergeMode = true;
  config.FontNo = kCjkFace;
  // Ideographs have no fine horizontal detail worth sub-pixel positions; this keeps them small.
  config.OversampleH = 1;
  config.OversampleV = 1;
  add_font_data(atlas, weight.data, pixels * em_scale, config, ranges.Data);
}

// Gives `target` the CJK glyph of `codepoint` that `source` baked, pointing at the same atlas
// pixels: the CJK font has one weight, so one bake per size serves every family. A source baked
// larger is drawn shrunk to the target's size. Returns whether the target had none and got one.
bool share_cjk_glyph(const ImFont& source, ImFont& target, ImWchar codepoint) {
  if (target.FindGlyphNoFallback(codepoint) != nullptr) return false;
  const ImFontGlyph* glyph = source.FindGlyphNoFallback(codepoint);
  if (glyph == nullptr) return false;
  const float scale = target.FontSize / source.FontSize;
  // Glyph boxes are placed relative to their own font's rounded ascent.
  const float source_baseline = std::round(source.Ascent);
  const float target_baseline = std::round(target.Ascent);
  const auto y = [&](float source_y) { return (source_y - source_baseline) * scale + target_baseline; };
  target.AddGlyph(nullptr, codepoint, glyph->X0 * scale, y(glyph->Y0), glyph->X1 * scale, y(glyph->Y1), glyph->U0,
                  glyph->V0, glyph->U1, glyph->V1, glyph->AdvanceX * scale);
  return true;
}

void share_cjk_glyphs(const ImFont& source, ImFont& target, const ImVector<ImWchar>& ranges) {
  for (const ImWchar* range = ranges.Data; range[0] != 0; range += 2) {
    for (unsigned c = range[0]; c <= range[1]; ++c) share_cjk_glyph(source, target, static_cast<ImWchar>(c));
  }
  target.BuildLookupTable();
}

// Makes the glyph last added to `font` findable, as `BuildLookupTable` would, without building
// the font's lookup tables again: that frees them and allocates them anew, some hundreds of
// kilobytes a face.
void index_added_glyph(ImFont& font) {
  const ImFontGlyph& glyph = font.Glyphs.back();
  const int codepoint = static_cast<int>(glyph.Codepoint);
  if (codepoint >= font.IndexLookup.Size) {
    const int size = font.IndexLookup.Size;
    font.GrowIndex(codepoint + 1);
    for (int c = size; c < codepoint; ++c) font.IndexAdvanceX[c] = font.FallbackAdvanceX;
  }
  font.IndexAdvanceX[codepoint] = glyph.AdvanceX;
  font.IndexLookup[codepoint] = static_cast<ImWchar>(font.Glyphs.Size - 1);
  const int page = codepoint / 4096;
  font.Used4kPagesMap[page >> 3] |= static_cast<ImU8>(1 << (page & 7));
  // Adding may have moved the glyphs.
  font.FallbackGlyph = font.FindGlyphNoFallback(font.FallbackChar);
  font.DirtyLookupTables = false;
}

// The proportional face whose CJK glyphs a face of `pixels` shares: the one of the same size,
// else the smallest larger one.
const FontFace* cjk_source(std::span<const FontFace> faces, float pixels) {
  const FontFace* best = nullptr;
  for (const FontFace& face : faces) {
    if (face.family != family::proportional || face.pixels < pixels) continue;
    if (best == nullptr || face.pixels < best->pixels) best = &face;
  }
  return best;
}

std::size_t count_characters(const ImVector<ImWchar>& ranges) {
  std::size_t count = 0;
  for (const ImWchar* range = ranges.Data; range[0] != 0; range += 2) count += range[1] - range[0] + 1u;
  return count;
}

std::optional<stbtt_fontinfo> open_face(std::span<const std::uint8_t> data, int face_index) {
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), face_index);
  stbtt_fontinfo info;
  if (offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0) return std::nullopt;
  return info;
}

bool holds(const stbtt_fontinfo& font, ImWchar c) { return stbtt_FindGlyphIndex(&font, c) != 0; }

// The atlas's space between glyphs (ImGui's default TexGlyphPadding).
constexpr int kGlyphPadding = 1;

// The room reserved for CJK characters added later, at a screen scale of 1: two dozen or so
// characters at every size of the two families that bake their own CJK glyphs. It grows with
// the square of the scale, as the glyphs do.
constexpr int kReserveWidth = 512;
constexpr int kReserveHeight = 256;
constexpr int kReserveMaxHeight = 2048;

// One glyph of a CJK character for a face that bakes its own, placed in the reserved room:
// measured and rasterised as ImGui's builder does for a font merged without oversampling.
struct ReservedGlyph {
  ImFont* font = nullptr;
  const stbtt_fontinfo* info = nullptr;
  ImWchar codepoint = 0;
  int glyph_index = 0;
  float scale = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the bitmap box from the pen position on the baseline
  int texture_x = 0, texture_y = 0;
  float advance = 0;
};

}  // namespace

struct UiFonts::Baked {
  FontAtlasOptions options;
  // The catalogs of `options` and the component library's.
  std::vector<i18n::Catalog> catalogs;
  stbtt_fontinfo inter;
  stbtt_fontinfo cjk;
  stbtt_fontinfo cjk_bold;
  // Em sizes of the CJK weights relative to Inter's, for the line heights ImGui sizes by.
  float cjk_em_scale = 1.0f;
  float cjk_bold_em_scale = 1.0f;
  // ImGui reads the glyph ranges while it builds the atlas.
  ImVector<ImWchar> inter_ranges;
  ImVector<ImWchar> cjk_ranges;
  // Characters once offered to `add_characters`, added or held by no font.
  std::set<ImWchar> offered;
  std::vector<FontFace> faces;
  AtlasSize atlas_size;
  std::size_t cjk_character_count = 0;
  // Room kept free in the atlas for CJK characters added later, filled row by row from the top
  // left; a one-pixel margin keeps glyphs apart, as the atlas packs them.
  struct Reserve {
    int rect_id = -1;
    int x = kGlyphPadding;
    int y = kGlyphPadding;
    int row_height = 0;
  } reserve;
};

std::span<const float> baked_sizes(std::string_view family_name) {
  for (const FamilyBake& bake : kFamilies) {
    if (bake.family == family_name) return bake.sizes;
  }
  return {};
}

std::span<const FontFace> UiFonts::faces() const { return baked_->faces; }

AtlasSize UiFonts::atlas_size() const { return baked_->atlas_size; }

std::size_t UiFonts::cjk_character_count() const { return baked_->cjk_character_count; }

const FontFace* UiFonts::find(std::string_view family_name, float points) const {
  const std::vector<FontFace>& faces = baked_->faces;
  const auto it = std::find_if(faces.begin(), faces.end(), [&](const FontFace& face) {
    return face.family == family_name && face.points == points;
  });
  return it == faces.end() ? nullptr : &*it;
}

std::vector<ImWchar> UiFonts::addable(std::span<const char32_t> characters) const {
  const Baked& baked = *baked_;
  std::vector<ImWchar> found;
  for (char32_t c : characters) {
    // Controls draw nothing; the atlas has no room for code points beyond 16 bits.
    if (c < 0x20 || c > 0xFFFF) continue;
    const auto character = static_cast<ImWchar>(c);
    if (baked.offered.contains(character) || ranges_hold(baked.inter_ranges.Data, character) ||
        ranges_hold(baked.cjk_ranges.Data, character)) {
      continue;
    }
    if (!holds(baked.inter, character) && !holds(baked.cjk, character)) continue;
    if (std::find(found.begin(), found.end(), character) == found.end()) found.push_back(character);
  }
  return found;
}

Result<bool> UiFonts::add_characters(ImFontAtlas& atlas, std::span<const char32_t> characters) {
  const std::vector<ImWchar> added = addable(characters);
  Baked& baked = *baked_;
  for (char32_t c : characters) {
    if (c <= 0xFFFF) baked.offered.insert(static_cast<ImWchar>(c));
  }
  if (added.empty()) return false;
  baked.options.extra_characters.insert(baked.options.extra_characters.end(), added.begin(), added.end());
  if (add_in_reserve(atlas, baked, added)) return true;
  const ImTextureID texture = atlas.TexID;
  if (auto built = bake(atlas, baked); !built.ok()) return built.error();
  atlas.TexID = texture;
  return true;
}

bool UiFonts::add_in_reserve(ImFontAtlas& atlas, Baked& baked, std::span<const ImWchar> added) {
  if (baked.reserve.rect_id < 0 || atlas.TexPixelsAlpha8 == nullptr) return false;
  const ImFontAtlasCustomRect& room = *atlas.GetCustomRectByIndex(baked.reserve.rect_id);
  if (!room.IsPacked()) return false;
  // Characters that Inter holds are baked with Inter's oversampling, and by the monospace
  // faces too: those take a new build.
  if (std::any_of(added.begin(), added.end(), [&](ImWchar c) { return holds(baked.inter, c); })) return false;

  // Every glyph is measured and placed first: when one does not fit, nothing has changed.
  Baked::Reserve cursor = baked.reserve;
  std::vector<ReservedGlyph> glyphs;
  for (const FontFace& face : baked.faces) {
    if (!merges_own_cjk(face.family)) continue;
    const bool bold = face.family == family::emphasis;
    const stbtt_fontinfo& info = bold ? baked.cjk_bold : baked.cjk;
    const float em_scale = bold ? baked.cjk_bold_em_scale : baked.cjk_em_scale;
    // ImGui sizes a merged font by the pixel height that `merge_cjk` gives it.
    const float scale = stbtt_ScaleForPixelHeight(&info, face.pixels * em_scale);
    for (ImWchar c : added) {
      ReservedGlyph glyph{face.font, &info, c, stbtt_FindGlyphIndex(&info, c), scale};
      if (glyph.glyph_index == 0) return false;
      stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph.glyph_index, scale, scale, 0, 0, &glyph.x0, &glyph.y0, &glyph.x1,
                                      &glyph.y1);
      int advance = 0;
      int left_bearing = 0;
      stbtt_GetGlyphHMetrics(&info, glyph.glyph_index, &advance, &left_bearing);
      glyph.advance = scale * static_cast<float>(advance);
      const int width = glyph.x1 - glyph.x0;
      const int height = glyph.y1 - glyph.y0;
      if (cursor.x + width + kGlyphPadding > room.Width) {
        cursor = {cursor.rect_id, kGlyphPadding, cursor.y + cursor.row_height, 0};
      }
      if (cursor.y + height + kGlyphPadding > room.Height) return false;
      glyph.texture_x = room.X + cursor.x;
      glyph.texture_y = room.Y + cursor.y;
      if (width > 0 && height > 0) {
        cursor.x += width + kGlyphPadding;
        cursor.row_height = std::max(cursor.row_height, height + kGlyphPadding);
      }
      glyphs.push_back(glyph);
    }
  }

  const float u_scale = 1.0f / static_cast<float>(atlas.TexWidth);
  const float v_scale = 1.0f / static_cast<float>(atlas.TexHeight);
  for (const ReservedGlyph& glyph : glyphs) {
    const int width = glyph.x1 - glyph.x0;
    const int height = glyph.y1 - glyph.y0;
    if (width > 0 && height > 0) {
      unsigned char* target = atlas.TexPixelsAlpha8 +
                              static_cast<std::ptrdiff_t>(glyph.texture_y) * atlas.TexWidth + glyph.texture_x;
      stbtt_MakeGlyphBitmapSubpixel(glyph.info, target, width, height, atlas.TexWidth, glyph.scale, glyph.scale, 0, 0,
                                    glyph.glyph_index);
    }
    // As the builder places a merged glyph: on the face's rounded ascent.
    const float baseline = std::round(glyph.font->Ascent);
    glyph.font->AddGlyph(nullptr, glyph.codepoint, static_cast<float>(glyph.x0), static_cast<float>(glyph.y0) + baseline,
                         static_cast<float>(glyph.x1), static_cast<float>(glyph.y1) + baseline,
                         static_cast<float>(glyph.texture_x) * u_scale, static_cast<float>(glyph.texture_y) * v_scale,
                         static_cast<float>(glyph.texture_x + width) * u_scale,
                         static_cast<float>(glyph.texture_y + height) * v_scale, glyph.advance);
    index_added_glyph(*glyph.font);
  }
  for (const FontFace& face : baked.faces) {
    if (merges_own_cjk(face.family)) continue;
    const FontFace* source = cjk_source(baked.faces, face.pixels);
    if (source == nullptr) continue;
    for (ImWchar c : added) {
      if (share_cjk_glyph(*source->font, *face.font, c)) index_added_glyph(*face.font);
    }
  }
  baked.reserve = cursor;
  // The four-byte copy of the texture, if one was made, no longer matches.
  if (atlas.TexPixelsRGBA32 != nullptr) {
    IM_FREE(atlas.TexPixelsRGBA32);
    atlas.TexPixelsRGBA32 = nullptr;
  }

  // The atlas reads the ranges only when it is built; the next build takes them anew.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(baked.cjk_ranges.Data);
  for (ImWchar c : added) builder.AddChar(c);
  ImVector<ImWchar> cjk_ranges;
  builder.BuildRanges(&cjk_ranges);
  baked.cjk_ranges.swap(cjk_ranges);
  baked.cjk_character_count = count_characters(baked.cjk_ranges);
  return true;
}

Result<UiFonts> build_font_atlas(ImFontAtlas& atlas, const FontAtlasOptions& options) {
  auto baked = std::make_shared<UiFonts::Baked>();
  baked->options = options;
  baked->catalogs = options.catalogs;
  baked->catalogs.push_back(i18n::component_catalog(i18n::Language::English));
  const auto inter = open_face(inter_instance(InterWeight::Regular), 0);
  const auto cjk = open_face(korvane::fonts::noto_sans_cjk(), kCjkFace);
  const auto cjk_bold = open_face(korvane::fonts::noto_sans_cjk_bold(), kCjkFace);
  const auto inter_em = em_fraction(inter_instance(InterWeight::Regular), 0);
  const auto cjk_em = em_fraction(korvane::fonts::noto_sans_cjk(), kCjkFace);
  const auto cjk_bold_em = em_fraction(korvane::fonts::noto_sans_cjk_bold(), kCjkFace);
  if (!inter || !cjk || !cjk_bold || !inter_em || !cjk_em || !cjk_bold_em) {
    return fail("the UI fonts could not be read into the font atlas");
  }
  baked->inter = *inter;
  baked->cjk = *cjk;
  baked->cjk_bold = *cjk_bold;
  baked->cjk_em_scale = *inter_em / *cjk_em;
  baked->cjk_bold_em_scale = *inter_em / *cjk_bold_em;
  for (ImWchar c : options.extra_characters) baked->offered.insert(c);
  if (auto built = UiFonts::bake(atlas, *baked); !built.ok()) return built.error();
  UiFonts fonts;
  fonts.baked_ = std::move(baked);
  return fonts;
}

Result<void> UiFonts::bake(ImFontAtlas& atlas, Baked& baked) {
  const FontAtlasOptions& options = baked.options;
  const float scale = std::isfinite(options.screen_scale) && options.screen_scale > 0 ? options.screen_scale : 1.0f;
  // Sub-pixel positions matter on coarse screens; from twice the density on, whole pixels are
  // fine enough and the atlas stays a quarter of the size it would be.
  const int latin_oversample = scale < 2.0f ? 2 : 1;

  auto regular_mono = HintedFont::open(mono_font(MonoWeight::Regular));
  if (!regular_mono.ok()) return regular_mono.error();
  auto bold_mono = HintedFont::open(mono_font(MonoWeight::Bold));
  if (!bold_mono.ok()) return bold_mono.error();
  HintedMonoFonts mono_fonts{std::move(*regular_mono), std::move(*bold_mono)};

  atlas.Clear();
  // Characters found missing go to Inter when it holds them, else to the CJK font.
  std::vector<ImWchar> inter_extra;
  std::vector<ImWchar> cjk_extra;
  for (ImWchar c : options.extra_characters) (holds(baked.inter, c) ? inter_extra : cjk_extra).push_back(c);
  baked.inter_ranges = inter_glyph_ranges_with(inter_extra);
  baked.cjk_ranges = cjk_glyph_ranges(baked.catalogs, options.language, options.fixed_texts, cjk_extra);
  baked.cjk_character_count = count_characters(baked.cjk_ranges);
  baked.faces.clear();

  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  std::vector<HintedBake> hinted_bakes;
  for (const FamilyBake& bake : kFamilies) {
    for (float points : bake.sizes) {
      const float pixels = points * scale;
      ImFont* font = nullptr;
      if (bake.mono) {
        auto hinted =
            add_mono_face(atlas, bake, pixels, mono_fonts.of(*bake.mono), hinted_bakes, baked.inter_ranges.Data);
        if (!hinted.ok()) return hinted.error();
        font = hinted->font;
        hinted_bakes.push_back(std::move(*hinted));
      } else {
        font = add_inter_face(atlas, bake, pixels, latin_oversample, baked.inter_ranges.Data);
      }
      if (merges_own_cjk(bake.family)) {
        const float em_scale = bake.family == family::emphasis ? baked.cjk_bold_em_scale : baked.cjk_em_scale;
        merge_cjk(atlas, cjk_weight_of(bake.family), pixels, em_scale, baked.cjk_ranges);
      }
      baked.faces.push_back({bake.family, bake.font_name, points, pixels, font});
    }
  }
  const int reserve_height = std::min(kReserveMaxHeight, static_cast<int>(std::ceil(kReserveHeight * scale * scale)));
  baked.reserve = {};
  baked.reserve.rect_id = atlas.AddCustomRectRegular(kReserveWidth, reserve_height);
  if (!atlas.Build()) return fail("the UI fonts could not be read into the font atlas");
  for (const HintedBake& bake : hinted_bakes) {
    if (bake.shares == nullptr) place_hinted_glyphs(atlas, bake);
  }
  for (const HintedBake& bake : hinted_bakes) {
    if (bake.shares != nullptr) share_hinted_glyphs(*bake.shares, *bake.font);
  }

  for (const FontFace& face : baked.faces) {
    if (merges_own_cjk(face.family)) continue;
    const FontFace* source = cjk_source(baked.faces, face.pixels);
    if (source != nullptr) share_cjk_glyphs(*source->font, *face.font, baked.cjk_ranges);
  }

  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  baked.atlas_size = {width, height, static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
  return {};
}

}  // namespace korvane::orvex::fonts
