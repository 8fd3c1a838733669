// The test scene in both themes, grabbed from the window's framebuffer: the screenshots are
// kept under the build tree for review, and their pixels are held against the theme's colours.
#include "support/test_scene.hpp"

#include "theme/theme.hpp"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using orvex::Color;
using orvex::Theme;


// `over` as the toolkit hands it to ImGui (straight alpha) drawn onto the opaque `under`, as
// the renderer's blend does it.
QColor drawn_over(Color over, Color under) {
  const std::uint32_t straight = over.to_imgui();
  const int alpha = int(straight >> 24);
  const auto mix = [alpha](int top, int bottom) { return (top * alpha + bottom * (255 - alpha) + 127) / 255; };
  return QColor(mix(int(straight & 0xFF), under.r()), mix(int((straight >> 8) & 0xFF), under.g()),
                mix(int((straight >> 16) & 0xFF), under.b()));
}

bool near(QColor a, QColor b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string hex(QColor c) { return c.name().toStdString(); }

QImage grab_scene(bool light, SceneState& state, const char* file_name) {
  state.light = light;
  auto view = open_scene_window(state);
  if (view == nullptr) return {};
  if (!settle(*view)) return {};
  QImage image = view->grabFramebuffer();
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  image.save(QString(KORVANE_ARTEFACT_DIR) + "/" + file_name);
  return image;
}

class SceneScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(SceneScreenshot, ThemeColoursBadgesAndTones) {
  const bool light = GetParam();
  const Theme theme = light ? Theme::light_theme() : Theme::dark_theme();
  SceneState state;
  const QImage image = grab_scene(light, state, light ? "scene-light.png" : "scene-dark.png");
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.width(), 1000);
  ASSERT_EQ(image.height(), 720);

  // The window background is the theme's.
  EXPECT_TRUE(near(image.pixelColor(4, 700), qcolor(theme.background))) << hex(image.pixelColor(4, 700));

  // Each badge's pill is its tone colour at alpha 20 over the background (sampled near the
  // pill's left end, beside the text); the text inside is drawn in the tone colour itself.
  ASSERT_EQ(state.badges.size(), 5u);
  for (const auto& [tone, rect] : state.badges) {
    const Color tone_color = orvex::theme::tone_color(theme, tone);
    const QPoint fill(int(rect.left()) + 3, int(rect.center().y));
    EXPECT_TRUE(near(image.pixelColor(fill), drawn_over(tone_color.with_alpha(20), theme.background)))
        << int(tone) << " " << hex(image.pixelColor(fill));
    bool text_in_tone = false;
    for (int x = int(rect.left()) + 7; x < int(rect.right()) - 7 && !text_in_tone; ++x) {
      for (int y = int(rect.top()) + 3; y < int(rect.bottom()) - 3 && !text_in_tone; ++y) {
        text_in_tone = near(image.pixelColor(x, y), qcolor(tone_color), 24);
      }
    }
    EXPECT_TRUE(text_in_tone) << "badge of tone " << int(tone);
    EXPECT_NEAR(rect.height(), 13.0f + 6.0f, 2.0f);  // one 11-pt line and 3 px above and below
  }

  // Each tone swatch is filled with the variant's colour (Ghost is transparent: the background).
  ASSERT_EQ(state.swatches.size(), 5u);
  for (const auto& [variant, rect] : state.swatches) {
    const orvex::ToneColors colors = orvex::theme::tone_colors(theme, variant, false);
    const QColor expected = variant == orvex::ButtonVariant::Ghost ? qcolor(theme.background) : qcolor(colors.fill);
    const QPoint inside(int(rect.left()) + 4, int(rect.center().y));
    EXPECT_TRUE(near(image.pixelColor(inside), expected)) << int(variant) << " " << hex(image.pixelColor(inside));
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, SceneScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

}  // namespace
}  // namespace korvane::platform::testing
