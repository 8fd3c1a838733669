#include "fonts/font_atlas.hpp"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <numeric>
#include <vector>

#include "i18n/component_catalog.hpp"

namespace korvane::orvex::fonts {
namespace {

constexpr std::array<std::string_view, 5> kFamilies = {family::proportional, family::button, family::emphasis,
                                                       family::monospace, family::monospace_bold};

class FontAtlasTest : public testing::Test {
 protected:
  FontAtlasTest() : context_(ImGui::CreateContext()) {}
  ~FontAtlasTest() override { ImGui::DestroyContext(context_); }

  ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }

  UiFonts build(const FontAtlasOptions& options = {}) {
    auto fonts = build_font_atlas(atlas(), options);
    EXPECT_TRUE(fonts.ok()) << (fonts.ok() ? "" : fonts.error_text());
    return std::move(fonts).value();
  }

  static const ImFontGlyph* glyph(const FontFace& face, ImWchar c) { return face.font->FindGlyphNoFallback(c); }

  // A glyph's coverage as the atlas holds it, one byte a pixel, row by row.
  struct GlyphPixels {
    int width = 0;
    int height = 0;
    std::vector<int> alpha;
    int at(int x, int y) const { return x < 0 || x >= width ? 0 : alpha[static_cast<std::size_t>(y * width + x)]; }
    long ink() const { return std::accumulate(alpha.begin(), alpha.end(), 0L); }
  };
  GlyphPixels pixels_of(const ImFontGlyph& g) { return pixels_in(atlas(), g); }
  static GlyphPixels pixels_in(ImFontAtlas& atlas, const ImFontGlyph& g) {
    unsigned char* texture = nullptr;
    int tex_width = 0;
    int tex_height = 0;
    atlas.GetTexDataAsAlpha8(&texture, &tex_width, &tex_height);
    const int x0 = static_cast<int>(std::lround(g.U0 * static_cast<float>(tex_width)));
    const int x1 = static_cast<int>(std::lround(g.U1 * static_cast<float>(tex_width)));
    const int y0 = static_cast<int>(std::lround(g.V0 * static_cast<float>(tex_height)));
    const int y1 = static_cast<int>(std::lround(g.V1 * static_cast<float>(tex_height)));
    GlyphPixels out{x1 - x0, y1 - y0, {}};
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) out.alpha.push_back(texture[y * tex_width + x]);
    }
    return out;
  }

 private:
  ImGuiContext* context_;
};

TEST_F(FontAtlasTest, BakesEveryFamilyAtItsSizes) {
  const UiFonts fonts = build();
  std::size_t expected_faces = 0;
  for (std::string_view name : kFamilies) {
    const auto sizes = baked_sizes(name);
    ASSERT_FALSE(sizes.empty()) << name;
    expected_faces += sizes.size();
    for (float points : sizes) {
      const FontFace* face = fonts.find(name, points);
      ASSERT_NE(face, nullptr) << name << " " << points;
      EXPECT_EQ(face->pixels, points);
      EXPECT_FLOAT_EQ(face->font->FontSize, points);
      // The proportional faces carry the CJK glyphs: the button and emphasis sizes are among
      // theirs, and a monospace face shrinks them from a proportional face at least as large.
      if (name == family::button || name == family::emphasis) {
        EXPECT_NE(fonts.find(family::proportional, points), nullptr) << name << " " << points;
      } else {
        EXPECT_GE(baked_sizes(family::proportional).back(), points) << name;
      }
    }
  }
  EXPECT_EQ(fonts.faces().size(), expected_faces);
  EXPECT_EQ(fonts.find(family::proportional, 13.25f), nullptr);
  EXPECT_EQ(fonts.find("orvex-unknown", 13), nullptr);
  EXPECT_EQ(fonts.find(family::button, 13)->name, "orvex-inter-button");
  EXPECT_EQ(fonts.find(family::emphasis, 13)->name, "orvex-inter-emphasis");
  EXPECT_EQ(fonts.find(family::proportional, 13)->name, "orvex-inter-regular");
  EXPECT_EQ(fonts.find(family::monospace, 13)->name, "dejavu-sans-mono");
  EXPECT_EQ(fonts.find(family::monospace_bold, 13)->name, "dejavu-sans-mono-bold");
  // Monospace is baked at every size the UI draws it, the charts' small figures included.
  for (float points : {9.5f, 9.8f, 10.5f, 11.0f, 12.0f}) EXPECT_NE(fonts.find(family::monospace, points), nullptr) << points;
}

TEST_F(FontAtlasTest, ReportsTheBuiltTextureSize) {
  const UiFonts fonts = build();
  ASSERT_TRUE(atlas().IsBuilt());
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas().GetTexDataAsAlpha8(&pixels, &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(fonts.atlas_size().width, width);
  EXPECT_EQ(fonts.atlas_size().height, height);
  EXPECT_EQ(fonts.atlas_size().texture_bytes, static_cast<std::size_t>(width) * height);
  // No four-byte copy is made: the renderer uploads the coverage as it is.
  EXPECT_EQ(atlas().TexPixelsRGBA32, nullptr);
  // Within what any OpenGL 3.3 driver takes, and kept small by the CJK subset.
  EXPECT_LE(width, 4096);
  EXPECT_LE(height, 4096);
}

TEST_F(FontAtlasTest, WeightsGrowFromBodyToButtonToEmphasis) {
  const UiFonts fonts = build();
  const float regular = glyph(*fonts.find(family::proportional, 13), 'A')->AdvanceX;
  const float button = glyph(*fonts.find(family::button, 13), 'A')->AdvanceX;
  const float emphasis = glyph(*fonts.find(family::emphasis, 13), 'A')->AdvanceX;
  // Inter 'A' is 1413, 1452 and 1490 units wide at wght 400, 500 and 600 (2048 units an em).
  EXPECT_LT(regular, button);
  EXPECT_LT(button, emphasis);
}

TEST_F(FontAtlasTest, EveryFamilyDrawsTheCatalogsCjkCharacters) {
  const UiFonts fonts = build();
  // Simplified and Traditional Chinese, kana, Hangul, full-width punctuation.
  const ImWchar samples[] = {0x5173 /*关*/, 0x95DC /*關*/, 0x30D5 /*フ*/, 0xB2EB /*닫*/, 0xFF0C /*，*/};
  for (const FontFace& face : fonts.faces()) {
    for (ImWchar c : samples) {
      const ImFontGlyph* g = glyph(face, c);
      ASSERT_NE(g, nullptr) << face.family << " " << face.points << " U+" << std::hex << c;
      EXPECT_TRUE(g->Visible);
      EXPECT_GT(g->AdvanceX, face.pixels * 0.5f);
    }
  }
  // One bake per size and weight: buttons and monospace text point at the proportional face's
  // atlas pixels; headings have their own, bold ones.
  const ImFontGlyph* body = glyph(*fonts.find(family::proportional, 13), 0x5173);
  for (std::string_view name : {family::button, family::monospace}) {
    const ImFontGlyph* shared = glyph(*fonts.find(name, 13), 0x5173);
    EXPECT_EQ(shared->U0, body->U0) << name;
    EXPECT_EQ(shared->V1, body->V1) << name;
  }
  EXPECT_NE(glyph(*fonts.find(family::emphasis, 13), 0x5173)->U0, body->U0);
}

// Headings keep their emphasis in Chinese, Japanese and Korean: the emphasis family's CJK
// glyphs come from Noto Sans CJK Bold, darker than the body text's at the same size.
TEST_F(FontAtlasTest, HeadingsDrawCjkInTheBoldWeight) {
  const UiFonts fonts = build();
  for (float points : baked_sizes(family::emphasis)) {
    for (ImWchar c : {ImWchar(0x5173) /*关*/, ImWchar(0x30D5) /*フ*/, ImWchar(0xB2EB) /*닫*/}) {
      const GlyphPixels body = pixels_of(*glyph(*fonts.find(family::proportional, points), c));
      const GlyphPixels heading = pixels_of(*glyph(*fonts.find(family::emphasis, points), c));
      EXPECT_GT(static_cast<double>(heading.ink()), 1.2 * static_cast<double>(body.ink()))
          << points << " pt U+" << std::hex << c;
      // The same em: the bold glyph stands as tall as the regular one.
      EXPECT_NEAR(heading.height, body.height, 2) << points << " pt U+" << std::hex << c;
    }
  }
}

// Names, file names and camera messages hold characters that no catalog uses: the CJK of a
// camera found on the LAN, Cyrillic, Greek and accented Latin.
constexpr std::u32string_view kNamesFromNoCatalog = U"前门摄像机 Камера Ζώνη Nguyễn Ærøskøbing";

bool is_cjk(char32_t c) { return c >= 0x3000; }

TEST_F(FontAtlasTest, AddsTheCharactersThatTextsNeedToEveryFace) {
  FontAtlasOptions options;
  options.language = i18n::Language::English;
  UiFonts fonts = build(options);
  const std::vector<char32_t> text(kNamesFromNoCatalog.begin(), kNamesFromNoCatalog.end());
  const FontFace& body = *fonts.find(family::proportional, 13);
  ASSERT_EQ(glyph(body, 0x95E8 /*门*/), nullptr);
  ASSERT_EQ(glyph(body, 0x03CE /*ώ*/), nullptr);
  ASSERT_EQ(glyph(body, 0x1EC5 /*ễ*/), nullptr);
  const std::size_t cjk_before = fonts.cjk_character_count();

  // The renderer's texture stays the one that draw commands already name.
  atlas().TexID = reinterpret_cast<ImTextureID>(std::intptr_t{42});
  const auto added = fonts.add_characters(atlas(), text);
  ASSERT_TRUE(added.ok()) << added.error_text();
  EXPECT_TRUE(*added);
  EXPECT_EQ(atlas().TexID, reinterpret_cast<ImTextureID>(std::intptr_t{42}));
  EXPECT_GT(fonts.cjk_character_count(), cjk_before);

  for (const FontFace& face : fonts.faces()) {
    const bool monospace = face.family == family::monospace || face.family == family::monospace_bold;
    for (char32_t c : text) {
      // The monospace faces draw their own Latin, Greek and Cyrillic letters and share the CJK ones.
      if (monospace && !is_cjk(c) && c != U'Ζ' && c != U'ώ') continue;
      const ImFontGlyph* g = glyph(face, static_cast<ImWchar>(c));
      ASSERT_NE(g, nullptr) << face.family << " " << face.points << " U+" << std::hex << std::uint32_t(c);
      EXPECT_NE(g, face.font->FallbackGlyph);
      if (c != U' ') EXPECT_TRUE(g->Visible) << face.family << " U+" << std::hex << std::uint32_t(c);
    }
  }
  // Offered once: nothing more to add.
  EXPECT_TRUE(fonts.addable(text).empty());
  const auto again = fonts.add_characters(atlas(), text);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(*again);
}

// CJK characters go into room that the atlas keeps free for them: the atlas keeps its size and
// the glyphs it had, and every face gets each new glyph as a build with the character makes it
// (box, advance and pixels). Characters beyond that room build the atlas again.
TEST_F(FontAtlasTest, AddsCjkCharactersIntoRoomKeptForThem) {
  const std::u32string_view name = U"前门摄像机";
  FontAtlasOptions options;
  options.language = i18n::Language::English;
  UiFonts fonts = build(options);
  const AtlasSize size = fonts.atlas_size();
  const FontFace& body = *fonts.find(family::proportional, 13);
  const ImFontGlyph before = *glyph(body, U'K');
  const std::vector<char32_t> text(name.begin(), name.end());
  const auto added = fonts.add_characters(atlas(), text);
  ASSERT_TRUE(added.ok()) << added.error_text();
  EXPECT_TRUE(*added);
  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;
  atlas().GetTexDataAsAlpha8(&pixels, &width, &height);
  EXPECT_EQ(width, size.width);
  EXPECT_EQ(height, size.height);
  EXPECT_EQ(glyph(body, U'K')->U0, before.U0);
  EXPECT_EQ(glyph(body, U'K')->V0, before.V0);

  ImFontAtlas built_with_them;
  FontAtlasOptions with_them = options;
  with_them.extra_characters.assign(name.begin(), name.end());
  auto reference = build_font_atlas(built_with_them, with_them);
  ASSERT_TRUE(reference.ok()) << reference.error_text();
  EXPECT_EQ(fonts.cjk_character_count(), reference->cjk_character_count());
  for (std::size_t i = 0; i < fonts.faces().size(); ++i) {
    const FontFace& face = fonts.faces()[i];
    const FontFace& expected = reference->faces()[i];
    for (char32_t c : name) {
      const ImFontGlyph* g = glyph(face, static_cast<ImWchar>(c));
      const ImFontGlyph* e = glyph(expected, static_cast<ImWchar>(c));
      ASSERT_NE(g, nullptr) << face.family << " " << face.points << " U+" << std::hex << std::uint32_t(c);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(g->X0, e->X0) << face.family << " " << face.points;
      EXPECT_EQ(g->Y0, e->Y0) << face.family << " " << face.points;
      EXPECT_EQ(g->X1, e->X1) << face.family << " " << face.points;
      EXPECT_EQ(g->Y1, e->Y1) << face.family << " " << face.points;
      EXPECT_EQ(g->AdvanceX, e->AdvanceX) << face.family << " " << face.points;
      const GlyphPixels drawn = pixels_of(*g);
      const GlyphPixels baked = pixels_in(built_with_them, *e);
      EXPECT_EQ(drawn.width, baked.width);
      EXPECT_EQ(drawn.alpha, baked.alpha) << face.family << " " << face.points << " U+" << std::hex << std::uint32_t(c);
    }
  }

  // More than the room holds: the atlas is built again, with all of them.
  std::vector<char32_t> many;
  for (char32_t c = 0x4E00; many.size() < 400; ++c) {
    if (glyph(body, static_cast<ImWchar>(c)) == nullptr) many.push_back(c);
  }
  const auto rebuilt = fonts.add_characters(atlas(), many);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error_text();
  EXPECT_TRUE(*rebuilt);
  EXPECT_GT(fonts.atlas_size().texture_bytes, size.texture_bytes);
  for (const FontFace& face : fonts.faces()) {
    for (char32_t c : {many.front(), many.back(), name.front()}) {
      EXPECT_NE(glyph(face, static_cast<ImWchar>(c)), nullptr) << face.family << " U+" << std::hex << std::uint32_t(c);
    }
  }
}

TEST_F(FontAtlasTest, OffersOnlyCharactersThatAFontHoldsAndTheAtlasLacks) {
  FontAtlasOptions options;
  options.language = i18n::Language::English;
  const UiFonts fonts = build(options);
  struct Case {
    std::u32string_view text;
    std::vector<ImWchar> addable;
  };
  const Case cases[] = {
      {U"Camera", {}},                      // baked
      {U"\u0378\u0710", {}},                // unassigned, Syriac: no bundled font holds them
      {U"\U0001F4F7", {}},                   // beyond the atlas's 16-bit code points
      {U"门ώ门ễ", {0x95E8, 0x03CE, 0x1EC5}},  // once each, in order of use
  };
  for (const Case& c : cases) {
    const std::vector<char32_t> text(c.text.begin(), c.text.end());
    EXPECT_EQ(fonts.addable(text), c.addable) << text.size();
  }
}

// Only the language in use is baked up front; the others come when a text needs them.
TEST_F(FontAtlasTest, BakesTheCatalogTextsOfTheLanguageInUse) {
  FontAtlasOptions options;
  options.language = i18n::Language::Japanese;
  const UiFonts japanese = build(options);
  const FontFace& face = *japanese.find(family::proportional, 13);
  EXPECT_NE(glyph(face, 0x30D5 /*フ*/), nullptr);
  EXPECT_EQ(glyph(face, 0xB2EB /*닫*/), nullptr);
  // The language picker names every language in its own script.
  EXPECT_NE(glyph(face, 0xD55C /*한*/), nullptr);
  const std::size_t all_languages = build().cjk_character_count();
  EXPECT_LT(japanese.cjk_character_count(), all_languages);
}

TEST_F(FontAtlasTest, BakesOnlyTheCjkCharactersInUse) {
  const ImWchar unused = 0x9F8D;  // 龍, in no catalog
  {
    const UiFonts fonts = build();
    EXPECT_EQ(glyph(*fonts.find(family::proportional, 13), unused), nullptr);
    EXPECT_GT(fonts.cjk_character_count(), 300u);
    EXPECT_LT(fonts.cjk_character_count(), 2000u);
  }
  // The application adds its own catalog and fixed texts.
  static constexpr i18n::CatalogEntry kAppBase[] = {{"wall.title", "Wall"}};
  static constexpr i18n::CatalogEntry kAppJapanese[] = {{"wall.title", "龍"}};
  static constexpr i18n::CatalogOverlay kAppOverlays[] = {{kAppJapanese, i18n::Language::Japanese}};
  FontAtlasOptions options;
  options.catalogs.push_back({kAppBase, kAppOverlays, i18n::Language::English});
  options.fixed_texts.push_back("鼠");
  const UiFonts fonts = build(options);
  for (std::string_view name : kFamilies) {
    EXPECT_NE(glyph(*fonts.find(name, 12), unused), nullptr) << name;
    EXPECT_NE(glyph(*fonts.find(name, 12), 0x9F20 /*鼠*/), nullptr) << name;
  }
}

// No character of any catalog text falls back to ImGui's '?' glyph, in any face.
TEST_F(FontAtlasTest, EveryFaceHasEveryCatalogCharacter) {
  const UiFonts fonts = build();
  std::vector<std::string_view> texts;
  for (const i18n::CatalogEntry& entry : i18n::component_catalog_base()) texts.push_back(entry.text);
  for (const i18n::CatalogOverlay& overlay : i18n::component_catalog_overlays()) {
    for (const i18n::CatalogEntry& entry : overlay.entries) texts.push_back(entry.text);
  }
  for (const FontFace& face : fonts.faces()) {
    for (std::string_view text : texts) {
      for (const char* p = text.data(); p < text.data() + text.size();) {
        unsigned int c = 0;
        p += ImTextCharFromUtf8(&c, p, text.data() + text.size());
        ASSERT_NE(glyph(face, static_cast<ImWchar>(c)), nullptr)
            << face.family << " " << face.points << ": U+" << std::hex << c << " in " << text;
      }
    }
  }
}

TEST_F(FontAtlasTest, AlwaysHasEllipsisNoBreakSpaceMiddleDotAndArrows) {
  const UiFonts fonts = build();
  for (const FontFace& face : fonts.faces()) {
    for (ImWchar c : {0x2026, 0x00A0, 0x00B7, 0x2190, 0x2191, 0x2192, 0x2193}) {
      EXPECT_NE(glyph(face, static_cast<ImWchar>(c)), nullptr) << face.family << " U+" << std::hex << c;
    }
  }
  EXPECT_NE(glyph(*fonts.find(family::proportional, 12), 0x0416 /*Ж*/), nullptr);
  EXPECT_NE(glyph(*fonts.find(family::emphasis, 22), 0x00DF /*ß*/), nullptr);
}

// "✓", "—" and "→" are DejaVu Sans Mono's own, in its advance, not its "?".
TEST_F(FontAtlasTest, MonospaceDrawsCheckMarkAndDashInItsAdvance) {
  const UiFonts fonts = build();
  for (std::string_view name : {family::monospace, family::monospace_bold}) {
    for (float points : baked_sizes(name)) {
      const FontFace& face = *fonts.find(name, points);
      const ImFontGlyph* digit = glyph(face, '0');
      const ImFontGlyph* question = glyph(face, '?');
      ASSERT_NE(digit, nullptr);
      ASSERT_NE(question, nullptr);
      for (ImWchar c : {ImWchar(0x2713), ImWchar(0x2014), ImWchar(0x2192)}) {
        const ImFontGlyph* g = glyph(face, c);
        ASSERT_NE(g, nullptr) << name << " " << points << " U+" << std::hex << c;
        EXPECT_TRUE(g->Visible);
        EXPECT_EQ(g->AdvanceX, digit->AdvanceX) << name << " " << points;
        const GlyphPixels drawn = pixels_of(*g);
        EXPECT_GT(drawn.ink(), 0);
        EXPECT_NE(drawn.alpha, pixels_of(*question).alpha) << name << " " << points;
      }
      // The check mark rises to the right: its top-right quarter has ink, its top-left none.
      const GlyphPixels check = pixels_of(*glyph(face, 0x2713));
      long top_left = 0;
      long top_right = 0;
      for (int y = 0; y < check.height / 2; ++y) {
        for (int x = 0; x < check.width; ++x) (x < check.width / 2 ? top_left : top_right) += check.at(x, y);
      }
      EXPECT_GT(top_right, 2 * top_left) << name << " " << points;
    }
  }
}

// The hinted advance of each monospace size: every glyph of both weights takes it, so a bold
// figure keeps the column of a regular one, and text is placed on whole pixels.
TEST_F(FontAtlasTest, MonospaceAdvanceIsTheHintedAdvanceAtEachSize) {
  struct Case {
    float points;
    float advance;
  };
  // DejaVu Sans Mono's advance is 1233 of 2048 units, its line 2384 units tall; hinting rounds
  // the em to whole pixels (8 px up to 9.8, 9 up to 11, 10 up to 12, then 11).
  constexpr Case kCases[] = {{9.5f, 5}, {9.8f, 5}, {10, 5}, {10.5f, 5}, {11, 5},
                             {11.5f, 6}, {12, 6},  {12.5f, 7}, {13, 7}};
  const UiFonts fonts = build();
  ASSERT_EQ(baked_sizes(family::monospace).size(), std::size(kCases));
  for (const Case& c : kCases) {
    for (std::string_view name : {family::monospace, family::monospace_bold}) {
      const FontFace& face = *fonts.find(name, c.points);
      for (ImWchar ch : {ImWchar(' '), ImWchar('0'), ImWchar('M'), ImWchar('i'), ImWchar(0x0416), ImWchar(0x2014),
                         ImWchar(0x2713), ImWchar(0x00A0)}) {
        const ImFontGlyph* g = glyph(face, ch);
        ASSERT_NE(g, nullptr) << name << " " << c.points << " U+" << std::hex << ch;
        EXPECT_EQ(g->AdvanceX, c.advance) << name << " " << c.points << " U+" << std::hex << ch;
      }
    }
  }
}

// Sizes that hinting gives the same em (10, 10.5 and 11 px: 9 px) are rasterised once and
// share their pixels, each on its own baseline, with the same fallback and ellipsis.
TEST_F(FontAtlasTest, MonospaceSizesOfOneEmShareTheirPixels) {
  const UiFonts fonts = build();
  for (std::string_view name : {family::monospace, family::monospace_bold}) {
    const FontFace& first = *fonts.find(name, 10);
    const ImFontGlyph* m = glyph(first, 'M');
    for (float points : {10.5f, 11.0f}) {
      const FontFace& face = *fonts.find(name, points);
      const ImFontGlyph* shared = glyph(face, 'M');
      EXPECT_EQ(shared->U0, m->U0) << name << " " << points;
      EXPECT_EQ(shared->V1, m->V1) << name << " " << points;
      EXPECT_EQ(shared->Y1 - shared->Y0, m->Y1 - m->Y0) << name << " " << points;
      EXPECT_EQ(face.font->FallbackChar, ImWchar('?')) << name << " " << points;
      EXPECT_EQ(face.font->EllipsisChar, ImWchar(0x2026)) << name << " " << points;
    }
    EXPECT_NE(glyph(*fonts.find(name, 11.5f), 'M')->U0, m->U0) << name;
  }
}

// Hinting puts the stems of "H" on whole pixels: at every size, in both weights, its columns
// are either stem (fully covered from the cap line to the baseline) or clear between the stems,
// with no faint column beside a stem.
TEST_F(FontAtlasTest, MonospaceStemsFillWholePixels) {
  const UiFonts fonts = build();
  for (std::string_view name : {family::monospace, family::monospace_bold}) {
    for (float points : baked_sizes(name)) {
      const GlyphPixels h = pixels_of(*glyph(*fonts.find(name, points), 'H'));
      int stems = 0;
      for (int x = 0; x < h.width; ++x) {
        int full = 0;
        int faint = 0;
        for (int y = 0; y < h.height; ++y) {
          full += h.at(x, y) >= 0xF0 ? 1 : 0;
          faint += h.at(x, y) > 0x20 && h.at(x, y) < 0xF0 ? 1 : 0;
        }
        if (full >= h.height - 2) ++stems;  // all but the glyph's one-pixel margin above and below
        EXPECT_LE(faint, 1) << name << " " << points << " column " << x;
      }
      EXPECT_GE(stems, 2) << name << " " << points;
    }
  }
}

// The bold face is DejaVu Sans Mono Bold, on the regular advance. From a 10-pixel em (11.5 px
// text) on, its hinted stems are two pixels wide, the regular ones one; below that both weights
// hint to one-pixel stems and differ only in their curves and diagonals.
TEST_F(FontAtlasTest, BoldMonospaceIsARealBoldWeight) {
  const UiFonts fonts = build();
  for (float points : baked_sizes(family::monospace)) {
    const FontFace& regular_face = *fonts.find(family::monospace, points);
    const FontFace& bold_face = *fonts.find(family::monospace_bold, points);
    long regular_ink = 0;
    long bold_ink = 0;
    for (ImWchar c : {ImWchar('H'), ImWchar('0'), ImWchar('9'), ImWchar('M'), ImWchar('x'), ImWchar('z')}) {
      const ImFontGlyph* regular = glyph(regular_face, c);
      const ImFontGlyph* bold = glyph(bold_face, c);
      ASSERT_NE(regular, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_EQ(bold->AdvanceX, regular->AdvanceX);
      regular_ink += pixels_of(*regular).ink();
      bold_ink += pixels_of(*bold).ink();
    }
    if (points >= 11.5f) {
      EXPECT_GT(bold_ink, regular_ink * 5 / 4) << points;
    } else {
      EXPECT_GT(bold_ink, regular_ink) << points;
    }
  }
}

TEST_F(FontAtlasTest, BakesAtTheScreenScale) {
  const AtlasSize single = build().atlas_size();
  FontAtlasOptions options;
  options.screen_scale = 2.0f;
  const UiFonts fonts = build(options);
  const FontFace* face = fonts.find(family::proportional, 12.5f);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->pixels, 25.0f);
  EXPECT_FLOAT_EQ(face->font->FontSize, 25.0f);
  EXPECT_GT(fonts.atlas_size().texture_bytes, 2 * single.texture_bytes);
}

TEST_F(FontAtlasTest, DrawsTextInEveryLanguageInAFrame) {
  const UiFonts fonts = build();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(800, 600);
  io.DeltaTime = 1.0f / 60;
  // A new window is laid out unseen in its first frame and drawn from the second.
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    ImGui::Begin("languages");
    for (i18n::Language language : i18n::kAllLanguages) {
      const std::string_view text = i18n::component_catalog(language).lookup("select.empty");
      ImGui::TextUnformatted(text.data(), text.data() + text.size());
    }
    ImGui::End();
    ImGui::Render();
  }
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

}  // namespace
}  // namespace korvane::orvex::fonts
