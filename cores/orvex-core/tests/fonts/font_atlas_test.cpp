#include "fonts/font_atlas.hpp"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <array>
#include <vector>

#include "i18n/component_catalog.hpp"

namespace korvane::orvex::fonts {
namespace {

constexpr std::array<std::string_view, 4> kFamilies = {family::proportional, family::button, family::emphasis,
                                                       family::monospace};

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
