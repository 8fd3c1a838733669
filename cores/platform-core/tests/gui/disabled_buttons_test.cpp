// Disabled buttons and icon buttons of every tone beside their enabled form, in a real window in
// both themes. The screenshots are kept for review; the pixels show every disabled button
// greyed: its fill carries no hue and differs from the enabled one.
#include "support/test_scene.hpp"

#include "components/button/button.hpp"
#include "components/icon_button/icon_button.hpp"
#include "fonts/install.hpp"
#include "theme/theme.hpp"

#include <QDir>
#include <QImage>

#include <algorithm>

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace korvane::platform::testing {
namespace {

using namespace orvex;

// Draws one row for each tone, the enabled pair of buttons on the left and the disabled pair on
// the right, and judges the text buttons by the pixels of the grabbed window. DisabledButtons
// notes where each text button landed in Drawn, and the test samples the picture at those
// rectangles. The index ties it all together: entry i here belongs to enabled[i] and disabled[i].
// The picture is taken after the window has settled, so that it and the rectangles show the same
// layout.
constexpr std::array<std::pair<ButtonTone, const char*>, 5> kTones{{{ButtonTone::Primary, "Watch Live"},
                                                                    {ButtonTone::Secondary, "Run Probe"},
                                                                    {ButtonTone::Ghost, "Prev"},
                                                                    {ButtonTone::DangerSoft, "Remove"},
                                                                    {ButtonTone::Danger, "Delete"}}};

// Filled again on each pass. Both arrays need as many entries as kTones, because the loops over
// kTones index them without a check.
struct Drawn {
  std::array<Rect, 5> enabled{};
  std::array<Rect, 5> disabled{};
};

class DisabledButtons final : public App {
 public:
  // Keeps a reference to drawn, which the test declares before the view so that it outlives the
  // app.
  DisabledButtons(bool light, Drawn& drawn, fonts::UiFonts fonts) : light_(light), drawn_(drawn), fonts_(std::move(fonts)) {}

  void update(Ui& ui) override {
    Theme theme = light_ ? Theme::light_theme() : Theme::dark_theme();
    theme.reduced_motion = true;
    theme::install_for_frame(theme, ui);
    ui.painter().rect_filled(ui.max_rect(), {}, theme.background);
    Ui body = ui.new_child(UiBuilder{}.with_max_rect(ui.max_rect().shrink(20)));
    body.set_item_spacing({12, 14});
    for (std::size_t i = 0; i < kTones.size(); ++i) {
      const ButtonTone tone = kTones[i].first;
      const char* label = kTones[i].second;
      body.horizontal([&](Ui& row) {
        drawn_.enabled[i] = button::show(row, Button{.label = label, .min_width = 140, .tone = tone}).rect;
        // The tone's number is passed on as the variant, so the two numberings have to agree for
        // both buttons of a pair to show the same tone.
        icon_button::show(IconButton{.tooltip = label, .icon = 101, .variant = std::uint8_t(tone)}, row);
        row.add_space(24);
        // Whatever is added to this child is disabled, while the row itself stays enabled.
        Ui off = row.new_child(UiBuilder{}.with_disabled().with_direction(Direction::left_to_right));
        drawn_.disabled[i] = button::show(off, Button{.label = label, .min_width = 140, .tone = tone}).rect;
        icon_button::show(IconButton{.tooltip = label, .icon = 101, .variant = std::uint8_t(tone)}, off);
        // The child was placed without moving the row's cursor, so the row is told here how much
        // space the child took.
        row.advance_cursor_after_rect(off.min_rect());
      });
    }
  }

 private:
  bool light_;
  Drawn& drawn_;
  fonts::UiFonts fonts_;
};

// The gap between the strongest and the weakest channel: 0 for a pure grey, 11 for (120, 128,
// 131), 160 for (200, 40, 40).
int hue_spread(QColor c) {
  return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
}

// The largest difference in any one channel, so (10, 20, 30) and (12, 50, 31) are 30 apart.
int distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class DisabledButtonsScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(DisabledButtonsScreenshot, GreyedBesideTheirEnabledForm) {
  const bool light = GetParam();
  Drawn drawn;
  WindowOptions options;
  options.title = "Korvane disabled buttons";
  options.inner_size = {520, 300};
  options.decorations = false;
  auto view = std::make_unique<GlView>(options, [&](Context& context, WindowServices& window) -> std::unique_ptr<App> {
    fonts::FontAtlasOptions atlas;
    atlas.screen_scale = window.screen_scale();
    auto built = fonts::install(context, atlas);
    if (!built.ok()) return nullptr;
    return std::make_unique<DisabledButtons>(light, drawn, std::move(*built));
  });
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  ASSERT_TRUE(wait_until([&] { return view->frames_drawn() > 0; }));
  ASSERT_TRUE(settle(*view));
  const QImage image = view->grabFramebuffer();
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  image.save(QString(KORVANE_ARTEFACT_DIR) + (light ? "/disabled-buttons-light.png" : "/disabled-buttons-dark.png"));

  const Theme theme = light ? Theme::light_theme() : Theme::dark_theme();
  for (std::size_t i = 0; i < kTones.size(); ++i) {
    SCOPED_TRACE(kTones[i].second);
    // A point of the fill that no letter covers: just inside the left edge, on the centre line.
    const auto fill_at = [&](const Rect& r) { return image.pixelColor(int(r.left()) + 6, int(r.center().y)); };
    const QColor on = fill_at(drawn.enabled[i]);
    const QColor off = fill_at(drawn.disabled[i]);
    // Allows a slightly tinted grey but not a fill that still carries the tone's colour.
    EXPECT_LE(hue_spread(off), 16) << off.name().toStdString();
    // A disabled ghost button has no fill of its own, so the page's background must show through
    // almost unchanged.
    if (kTones[i].first == ButtonTone::Ghost) {
      EXPECT_LE(distance(off, qcolor(theme.background)), 3) << off.name().toStdString();
    }
    // How far the label's strongest pixel stands from the fill: the disabled label is clearly
    // quieter than the enabled one, and still stands well apart from its fill.
    const auto strongest = [&](const Rect& r, QColor fill) {
      int most = 0;
      // Stays 4 points from the top and bottom and 10 from the sides, so that the button's edge is
      // not taken for lettering. A button that was not drawn has an empty rectangle and yields 0,
      // which fails the floor of 80 below.
      for (int y = int(r.top()) + 4; y < int(r.bottom()) - 4; ++y) {
        for (int x = int(r.left()) + 10; x < int(r.right()) - 10; ++x) most = std::max(most, distance(image.pixelColor(x, y), fill));
      }
      return most;
    };
    const int enabled_label = strongest(drawn.enabled[i], on);
    const int disabled_label = strongest(drawn.disabled[i], off);
    // Labels at 200 and 120 pass; 200 and 180 fail, being only 20 apart. Together with the floor
    // below, the enabled label must reach at least 110.
    EXPECT_GE(enabled_label - disabled_label, 30) << enabled_label << " / " << disabled_label;
    EXPECT_GE(disabled_label, 80);
  }
}

// One run for each theme, false being the dark one.
INSTANTIATE_TEST_SUITE_P(Themes, DisabledButtonsScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

}  // namespace
}  // namespace korvane::platform::testing
