#include "fonts/install.hpp"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <string>

#include "../toolkit/headless.hpp"

namespace korvane::orvex::fonts {
namespace {

TEST(BindTextStyleFamilies, PointsButtonAndHeadingAtTheirFamiliesKeepingSizes) {
  Style style = Style::stock_dark();
  const float button_size = style.text_styles.at(text_style::button).size;
  const float heading_size = style.text_styles.at(text_style::heading).size;
  bind_text_style_families(style);
  EXPECT_EQ(style.text_styles.at(text_style::button), (FontId{button_size, "orvex-button"}));
  EXPECT_EQ(style.text_styles.at(text_style::heading), (FontId{heading_size, "orvex-emphasis"}));
  EXPECT_EQ(style.text_styles.at(text_style::body).family, "proportional");

  Style without_heading = Style::stock_light();
  without_heading.text_styles.erase(text_style::heading);
  bind_text_style_families(without_heading);
  EXPECT_FALSE(without_heading.text_styles.contains(text_style::heading));
}

TEST(FontsInstall, RegistersEveryFaceAndBindsBothStyles) {
  testing::Headless ui;
  auto fonts = install(ui.ctx, {});
  ASSERT_TRUE(fonts.ok()) << fonts.error_text();
  for (bool dark : {true, false}) {
    const Style& style = *ui.ctx.style_of(dark);
    EXPECT_EQ(style.text_style_font(text_style::button)->family, "orvex-button");
    EXPECT_EQ(style.text_style_font(text_style::heading)->family, "orvex-emphasis");
  }
  const FontBook& book = ui.ctx.fonts();
  for (std::string_view name : {family::proportional, family::monospace, family::button, family::emphasis}) {
    EXPECT_TRUE(book.has_family(name)) << name;
  }
  // A 13-point button label resolves to the face baked for it, and so does CJK text in it.
  EXPECT_EQ(book.resolve(FontId{13.0f, "orvex-button"}).font, fonts->find(family::button, 13)->font);
  EXPECT_GT(book.text_width(FontId{13.0f, "orvex-button"}, "关闭"), 20.0f);
  // Headings are wider than body text in the same size: weight 600 against 400.
  const float heading = book.text_width(FontId{15.5f, "orvex-emphasis"}, "Diagnosis overview");
  const float body = book.text_width(FontId::proportional(15.5f), "Diagnosis overview");
  EXPECT_GT(heading, body);
  // Frames run with the installed atlas.
  EXPECT_NE(ui.frame([](Ui&) {}).draw_data, nullptr);
}

// A text with characters the atlas lacks: the frame that first draws it runs its pass again
// with them added, and asks the renderer to upload the atlas's pixels again; later frames draw
// it in one pass.
TEST(FontsInstall, AddsCharactersMissingFromTheAtlasBeforeTheFrameIsDrawn) {
  testing::Headless ui;
  FontAtlasOptions options;
  options.language = i18n::Language::English;
  auto fonts = install(ui.ctx, options);
  ASSERT_TRUE(fonts.ok()) << fonts.error_text();
  const std::string name = "前门摄像机 · Камера · Ζώνη · Nguyễn";
  const FontId font{13.0f, std::string(family::emphasis)};
  const auto draw = [&](Ui& region) { region.painter().text({10, 10}, {0, 0}, name, font, Color::white()); };

  const FrameOutput first = ui.frame(draw);
  EXPECT_TRUE(first.fonts_changed);
  EXPECT_EQ(first.passes, 2);
  const ImFont* face = ui.ctx.fonts().resolve(font).font;
  ASSERT_EQ(face, fonts->find(family::emphasis, 13)->font) << "the font book holds the rebuilt faces";
  for (const char* p = name.data(); p < name.data() + name.size();) {
    unsigned int c = 0;
    p += ImTextCharFromUtf8(&c, p, name.data() + name.size());
    EXPECT_NE(face->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << "U+" << std::hex << c;
  }

  const FrameOutput second = ui.frame(draw);
  EXPECT_FALSE(second.fonts_changed);
  EXPECT_EQ(second.passes, 1);
  // A character that no font holds is never asked for again.
  const auto unheld = [&](Ui& region) { region.painter().text({10, 10}, {0, 0}, "\u0710", font, Color::white()); };
  EXPECT_FALSE(ui.frame(unheld).fonts_changed);
  EXPECT_EQ(ui.frame(unheld).passes, 1);
}

// An atlas baked on a worker thread while the UI thread waits elsewhere: once installed, the
// context draws with it as with one built in place, and adds missing characters to it alike.
TEST(FontsInstall, InstallsAnAtlasBakedOnAWorkerThread) {
  testing::Headless ui;
  FontAtlasOptions options;
  options.language = i18n::Language::English;
  AtlasSize built_in_place;
  {
    testing::Headless other;
    auto fonts = install(other.ctx, options);
    ASSERT_TRUE(fonts.ok()) << fonts.error_text();
    built_in_place = fonts->atlas_size();
  }
  ImGui::SetCurrentContext(ui.ctx.imgui());
  auto fonts = install(ui.ctx, AtlasBaking(options));
  ASSERT_TRUE(fonts.ok()) << fonts.error_text();
  EXPECT_EQ(fonts->atlas_size().width, built_in_place.width);
  EXPECT_EQ(fonts->atlas_size().height, built_in_place.height);
  const FontId font{13.0f, std::string(family::emphasis)};
  EXPECT_EQ(ui.ctx.fonts().resolve(font).font, fonts->find(family::emphasis, 13)->font);
  EXPECT_EQ(fonts->find(family::emphasis, 13)->font->ContainerAtlas, ImGui::GetIO().Fonts);

  const auto draw = [&](Ui& region) { region.painter().text({10, 10}, {0, 0}, "前门摄像机", font, Color::white()); };
  const FrameOutput first = ui.frame(draw);
  EXPECT_TRUE(first.fonts_changed);
  EXPECT_EQ(first.passes, 2);
  EXPECT_NE(ui.ctx.fonts().resolve(font).font->FindGlyphNoFallback(0x95E8), nullptr) << "门";
  EXPECT_EQ(ui.frame(draw).passes, 1);
}

// A baking never taken is waited for and freed with its atlas.
TEST(AtlasBaking, ABakingNeverTakenEndsWithItsOwner) {
  AtlasBaking baking(FontAtlasOptions{});
  EXPECT_EQ(baking.screen_scale(), 1.0f);
  AtlasBaking moved(std::move(baking));
  auto baked = moved.take();
  ASSERT_TRUE(baked.ok()) << baked.error_text();
  EXPECT_TRUE(baked->atlas->IsBuilt());
  EXPECT_FALSE(moved.take().ok()) << "taken once only";
  AtlasBaking untaken(FontAtlasOptions{});
}

TEST(HeadingFontId, PrefersOverrideThenHeadingThenBodyThenProportional) {
  testing::Headless ui;
  install_into_context(ui.ctx);
  ui.frame([](Ui& region) {
    EXPECT_EQ(heading_font_id(region, 13.5f), (FontId{13.5f, "orvex-emphasis"}));
    region.edit_style([](Style& style) { style.text_styles.erase(text_style::heading); });
    EXPECT_EQ(heading_font_id(region, 13.5f), FontId::proportional(13.5f));
    region.edit_style([](Style& style) { style.text_styles[text_style::body].family = "orvex-button"; });
    EXPECT_EQ(heading_font_id(region, 22.0f), (FontId{22.0f, "orvex-button"}));
    region.edit_style([](Style& style) { style.override_font_id = FontId::monospace(9.0f); });
    EXPECT_EQ(heading_font_id(region, 22.0f), FontId::monospace(22.0f));
    region.edit_style([](Style& style) {
      style.override_font_id.reset();
      style.text_styles.clear();
    });
    EXPECT_EQ(heading_font_id(region, 11.0f), FontId::proportional(11.0f));
  });
}

}  // namespace
}  // namespace korvane::orvex::fonts
