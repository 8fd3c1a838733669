#include "fonts/install.hpp"

#include <gtest/gtest.h>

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
