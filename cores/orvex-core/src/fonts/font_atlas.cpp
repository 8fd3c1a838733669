#include "fonts/font_atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <stb_truetype.h>

#include "fonts/embedded_fonts.hpp"
#include "fonts/embedded_inter.hpp"
#include "fonts/glyph_coverage.hpp"
#include "i18n/component_catalog.hpp"

namespace korvane::orvex::fonts {

namespace {

// Body text, labels and captions. Sizes drawn only here and there (9.5, 9.8, 15, 16, 17.5) come
// from the next larger face, shrunk by at most an eighth.
constexpr float kBodySizes[] = {10, 10.5, 11, 11.5, 12, 12.5, 13, 13.5, 14, 14.5, 15.5, 18, 22};
// Button labels: small, medium and large fields and the default button style.
constexpr float kButtonSizes[] = {12, 12.5, 13, 13.5};
// Headings and emphasised figures.
constexpr float kEmphasisSizes[] = {12, 12.5, 13, 13.5, 14, 14.5, 15.5, 18, 22};
// Code, hex dumps and status details.
constexpr float kMonospaceSizes[] = {10, 11, 11.5, 12, 12.5, 13};

// ProggyClean is drawn on a grid of 7 by 13 pixels; baked at other sizes it keeps that ratio.
constexpr float kProggyAdvance = 7;
constexpr float kProggyPixels = 13;

struct FamilyBake {
  std::string_view family;
  std::string_view font_name;
  std::span<const float> sizes;
  // The Inter instance of the face, or of the symbols merged behind the pixel font.
  InterWeight weight;
  // ImGui's own ProggyClean at the front, Inter's symbols behind it.
  bool pixel_font = false;
};

// The proportional family comes first: its faces carry the CJK glyphs that the faces of the
// other families share at the same size. Every other family's sizes are among its sizes.
constexpr FamilyBake kFamilies[] = {
    {family::proportional, "orvex-inter-regular", kBodySizes, InterWeight::Regular},
    {family::button, "orvex-inter-button", kButtonSizes, InterWeight::Medium},
    {family::emphasis, "orvex-inter-emphasis", kEmphasisSizes, InterWeight::SemiBold},
    {family::monospace, "ProggyClean", kMonospaceSizes, InterWeight::Regular, true},
    {family::monospace_bold, "ProggyClean-bold", kMonospaceSizes, InterWeight::SemiBold, true},
};

constexpr std::string_view kCjkFontName = "orvex-cjk";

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

// The symbols ProggyClean lacks, from Inter, each centred in ProggyClean's advance. Merged
// glyphs never replace ones the font already has.
void merge_symbols(ImFontAtlas& atlas, InterWeight weight, float pixels) {
  ImFontConfig config;
  name_config(config, "orvex-mono-symbols", pixels);
  config.MergeMode = true;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  config.GlyphMinAdvanceX = std::round(kProggyAdvance * pixels / kProggyPixels);
  config.GlyphMaxAdvanceX = config.GlyphMinAdvanceX;
  add_font_data(atlas, inter_instance(weight), pixels, config, inter_glyph_ranges());
}

ImFont* add_face(ImFontAtlas& atlas, const FamilyBake& bake, float pixels, int oversample) {
  ImFontConfig config;
  name_config(config, bake.font_name, pixels);
  if (bake.pixel_font) {
    // ProggyClean is a pixel font: no oversampling, snapped to whole pixels.
    config.SizePixels = pixels;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    ImFont* font = atlas.AddFontDefault(&config);
    merge_symbols(atlas, bake.weight, pixels);
    return font;
  }
  config.OversampleH = oversample;
  config.OversampleV = 1;
  return add_font_data(atlas, inter_instance(bake.weight), pixels, config, inter_glyph_ranges());
}

// Smears every glyph of `font` `strength` pixels to the right in the atlas's alpha texture, each
// pixel taking the largest coverage of itself and its left neighbours. The glyphs grow into the
// padding that the atlas leaves right of each of them (at least `strength` pixels) and keep their
// advance, so a bold column lines up with a regular one.
void embolden(ImFontAtlas& atlas, ImFont& font, int strength) {
  unsigned char* pixels = atlas.TexPixelsAlpha8;
  const int width = atlas.TexWidth;
  for (ImFontGlyph& glyph : font.Glyphs) {
    if (!glyph.Visible) continue;
    const int x0 = static_cast<int>(std::lround(glyph.U0 * static_cast<float>(width)));
    const int x1 = static_cast<int>(std::lround(glyph.U1 * static_cast<float>(width)));
    const int y0 = static_cast<int>(std::lround(glyph.V0 * static_cast<float>(atlas.TexHeight)));
    const int y1 = static_cast<int>(std::lround(glyph.V1 * static_cast<float>(atlas.TexHeight)));
    const int grown = std::min(x1 + strength, width);
    for (int y = y0; y < y1; ++y) {
      unsigned char* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
      for (int x = grown - 1; x > x0; --x) {
        for (int back = 1; back <= strength && x - back >= x0; ++back) row[x] = std::max(row[x], row[x - back]);
      }
    }
    const float extra = static_cast<float>(grown - x1);
    glyph.U1 = static_cast<float>(grown) / static_cast<float>(width);
    glyph.X1 += extra * (glyph.X1 - glyph.X0) / static_cast<float>(std::max(x1 - x0, 1));
  }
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
void merge_cjk(ImFontAtlas& atlas, float pixels, float em_scale, const ImVector<ImWchar>& ranges) {
  ImFontConfig config;
  name_config(config, kCjkFontName, pixels);
  config.MergeMode = true;
  config.FontNo = static_cast<int>(pdf::fonts::kNotoSansCjkScFace);
  // Ideographs have no fine horizontal detail worth sub-pixel positions; this keeps them small.
  config.OversampleH = 1;
  config.OversampleV = 1;
  add_font_data(atlas, pdf::fonts::noto_sans_cjk(), pixels * em_scale, config, ranges.Data);
}

// Gives `target` the CJK glyphs that `source` (same pixel size) baked, pointing at the same
// atlas pixels: the CJK font has one weight, so one bake per size serves every family.
void share_cjk_glyphs(const ImFont& source, ImFont& target, const ImVector<ImWchar>& ranges) {
  // Glyph boxes are placed relative to their own font's rounded ascent.
  const float dy = std::round(target.Ascent) - std::round(source.Ascent);
  for (const ImWchar* range = ranges.Data; range[0] != 0; range += 2) {
    for (unsigned c = range[0]; c <= range[1]; ++c) {
      const auto codepoint = static_cast<ImWchar>(c);
      if (target.FindGlyphNoFallback(codepoint) != nullptr) continue;
      const ImFontGlyph* glyph = source.FindGlyphNoFallback(codepoint);
      if (glyph == nullptr) continue;
      target.AddGlyph(nullptr, codepoint, glyph->X0, glyph->Y0 + dy, glyph->X1, glyph->Y1 + dy, glyph->U0,
                      glyph->V0, glyph->U1, glyph->V1, glyph->AdvanceX);
    }
  }
  target.BuildLookupTable();
}

std::size_t count_characters(const ImVector<ImWchar>& ranges) {
  std::size_t count = 0;
  for (const ImWchar* range = ranges.Data; range[0] != 0; range += 2) count += range[1] - range[0] + 1u;
  return count;
}

}  // namespace

std::span<const float> baked_sizes(std::string_view family_name) {
  for (const FamilyBake& bake : kFamilies) {
    if (bake.family == family_name) return bake.sizes;
  }
  return {};
}

const FontFace* UiFonts::find(std::string_view family_name, float points) const {
  const auto it = std::find_if(faces_.begin(), faces_.end(), [&](const FontFace& face) {
    return face.family == family_name && face.points == points;
  });
  return it == faces_.end() ? nullptr : &*it;
}

Result<UiFonts> build_font_atlas(ImFontAtlas& atlas, const FontAtlasOptions& options) {
  const float scale = std::isfinite(options.screen_scale) && options.screen_scale > 0 ? options.screen_scale : 1.0f;
  // Sub-pixel positions matter on coarse screens; from twice the density on, whole pixels are
  // fine enough and the atlas stays a quarter of the size it would be.
  const int latin_oversample = scale < 2.0f ? 2 : 1;

  std::vector<i18n::Catalog> catalogs = options.catalogs;
  catalogs.push_back(i18n::component_catalog(i18n::Language::English));

  constexpr int kCjkFace = static_cast<int>(pdf::fonts::kNotoSansCjkScFace);
  const auto inter_em = em_fraction(inter_instance(InterWeight::Regular), 0);
  const auto cjk_em = em_fraction(pdf::fonts::noto_sans_cjk(), kCjkFace);
  if (!inter_em || !cjk_em) return fail("the UI fonts could not be read into the font atlas");
  const float cjk_em_scale = *inter_em / *cjk_em;

  UiFonts fonts;
  fonts.cjk_ranges_ = std::make_unique<ImVector<ImWchar>>(cjk_glyph_ranges(catalogs, options.fixed_texts));
  fonts.cjk_character_count_ = count_characters(*fonts.cjk_ranges_);

  // Emboldening smears glyphs by a pixel of the screen into the padding right of them.
  const int bold_strength = std::max(static_cast<int>(std::lround(scale)), 1);
  atlas.Clear();
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  atlas.TexGlyphPadding = bold_strength;
  for (const FamilyBake& bake : kFamilies) {
    for (float points : bake.sizes) {
      const float pixels = points * scale;
      ImFont* font = add_face(atlas, bake, pixels, latin_oversample);
      if (bake.family == family::proportional) merge_cjk(atlas, pixels, cjk_em_scale, *fonts.cjk_ranges_);
      fonts.faces_.push_back({bake.family, bake.font_name, points, pixels, font});
    }
  }
  if (!atlas.Build()) return fail("the UI fonts could not be read into the font atlas");
  // ProggyClean has no bold: it is made bold the way bitmap fonts are emboldened, by smearing
  // every glyph one pixel of the screen to the right.
  for (const FontFace& face : fonts.faces_) {
    if (face.family == family::monospace_bold) embolden(atlas, *face.font, bold_strength);
  }

  for (const FontFace& face : fonts.faces_) {
    if (face.family == family::proportional) continue;
    const FontFace* source = fonts.find(family::proportional, face.points);
    if (source != nullptr) share_cjk_glyphs(*source->font, *face.font, *fonts.cjk_ranges_);
  }

  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  fonts.atlas_size_ = {width, height, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4};
  return fonts;
}

}  // namespace korvane::orvex::fonts
