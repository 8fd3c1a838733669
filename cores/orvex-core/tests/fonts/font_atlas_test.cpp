#include "fonts/font_atlas.hpp"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <array>
#include <cmath>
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
  GlyphPixels pixels_of(const ImFontGlyph& g) {
    unsigned char* texture = nullptr;
    int tex_width = 0;
    int tex_height = 0;
    atlas().GetTexDataAsAlpha8(&texture, &tex_width, &tex_height);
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
      // Every other family's sizes are among the proportional ones, whose faces carry the CJK glyphs.
      EXPECT_NE(fonts.find(family::proportional, points), nullptr) << name << " " << points;
    }
  }
  EXPECT_EQ(fonts.faces().size(), expected_faces);
  EXPECT_EQ(fonts.find(family::proportional, 13.25f), nullptr);
  EXPECT_EQ(fonts.find("orvex-unknown", 13), nullptr);
  EXPECT_EQ(fonts.find(family::button, 13)->name, "orvex-inter-button");
  EXPECT_EQ(fonts.find(family::emphasis, 13)->name, "orvex-inter-emphasis");
  EXPECT_EQ(fonts.find(family::proportional, 13)->name, "orvex-inter-regular");
}

TEST_F(FontAtlasTest, ReportsTheBuiltTextureSize) {
  const UiFonts fonts = build();
  ASSERT_TRUE(atlas().IsBuilt());
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas().GetTexDataAsRGBA32(&pixels, &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(fonts.atlas_size().width, width);
  EXPECT_EQ(fonts.atlas_size().height, height);
  EXPECT_EQ(fonts.atlas_size().rgba_bytes, static_cast<std::size_t>(width) * height * 4);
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
  // One bake per size: the other families point at the proportional face's atlas pixels.
  const ImFontGlyph* body = glyph(*fonts.find(family::proportional, 13), 0x5173);
  for (std::string_view name : {family::button, family::emphasis, family::monospace}) {
    const ImFontGlyph* shared = glyph(*fonts.find(name, 13), 0x5173);
    EXPECT_EQ(shared->U0, body->U0) << name;
    EXPECT_EQ(shared->V1, body->V1) << name;
  }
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

// ProggyClean has no "✓" or "—": they come from Inter, drawn in the pixel font's own advance
// instead of its "?".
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

// The bold monospace face is the regular one smeared a pixel to the right: every pixel holds
// the larger coverage of itself and its left neighbour, on the same advance.
TEST_F(FontAtlasTest, BoldMonospaceSmearsTheRegularGlyphsOnePixel) {
  const UiFonts fonts = build();
  for (float points : baked_sizes(family::monospace)) {
    const FontFace* bold_face = fonts.find(family::monospace_bold, points);
    ASSERT_NE(bold_face, nullptr) << points;
    EXPECT_EQ(bold_face->name, "ProggyClean-bold");
    for (ImWchar c : {ImWchar('M'), ImWchar('7'), ImWchar('x'), ImWchar(0x00B7)}) {
      const ImFontGlyph* regular = glyph(*fonts.find(family::monospace, points), c);
      const ImFontGlyph* bold = glyph(*bold_face, c);
      ASSERT_NE(regular, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_EQ(bold->AdvanceX, regular->AdvanceX);
      EXPECT_FLOAT_EQ(bold->X1 - bold->X0, regular->X1 - regular->X0 + 1) << points << " " << char(c);
      const GlyphPixels thin = pixels_of(*regular);
      const GlyphPixels thick = pixels_of(*bold);
      ASSERT_EQ(thick.width, thin.width + 1);
      ASSERT_EQ(thick.height, thin.height);
      for (int y = 0; y < thick.height; ++y) {
        for (int x = 0; x < thick.width; ++x) {
          ASSERT_EQ(thick.at(x, y), std::max(thin.at(x, y), thin.at(x - 1, y))) << points << " " << char(c) << " " << x << "," << y;
        }
      }
      EXPECT_GT(thick.ink(), thin.ink());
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
  EXPECT_GT(fonts.atlas_size().rgba_bytes, 2 * single.rgba_bytes);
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
