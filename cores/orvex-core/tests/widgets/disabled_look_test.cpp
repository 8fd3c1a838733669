// Disabled buttons and icon buttons are drawn greyed in every tone and both themes: they look
// different from their enabled form, cast no shadow, and their label or icon stays legible
// against the fill that is really on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "components/button/button.hpp"
#include "components/icon_button/icon_button.hpp"
#include "theme/tone_colors.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

constexpr ButtonTone kTones[] = {ButtonTone::Primary, ButtonTone::Secondary, ButtonTone::Ghost, ButtonTone::DangerSoft,
                                 ButtonTone::Danger};

// Relative luminance and contrast ratio as WCAG defines them.
float luminance(Color c) {
  return 0.2126f * linear_from_srgb_byte(c.r()) + 0.7152f * linear_from_srgb_byte(c.g()) +
         0.0722f * linear_from_srgb_byte(c.b());
}

float contrast(Color a, Color b) {
  const float la = luminance(a);
  const float lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// What the screen shows of `c` laid over the opaque `below`: the renderer takes the colour
// back to straight alpha and blends the bytes.
Color seen_over(Color c, Color below) {
  const std::uint32_t straight = c.to_imgui();
  const float alpha = float(straight >> 24) / 255.0f;
  auto blend = [&](std::uint32_t top, std::uint8_t under) {
    return std::uint8_t(std::lround(float(top & 0xFFu) * alpha + float(under) * (1.0f - alpha)));
  };
  return Color::from_rgb(blend(straight, below.r()), blend(straight >> 8, below.g()), blend(straight >> 16, below.b()));
}

int channel_distance(Color a, Color b) {
  return std::max({std::abs(a.r() - b.r()), std::abs(a.g() - b.g()), std::abs(a.b() - b.b())});
}

// What a person sees of a button drawn on `below`: its fill and its label over that fill.
struct SeenButton {
  Color fill;
  Color label;
  bool shadow = false;
};

SeenButton seen_button(const Theme& theme, ButtonTone tone, bool enabled, Color below) {
  WidgetFrame f(theme);
  f.frame([&](Ui& ui) {
    Ui region = ui.new_child(UiBuilder{}.with_disabled(!enabled));
    button::show(region, Button{.label = "Watch Live", .tone = tone});
  });
  SeenButton seen{below, below};
  for (const RectShape& r : f.shapes_of<RectShape>()) {
    if (r.blur_width > 0.0f) {
      seen.shadow = true;
    } else {
      seen.fill = seen_over(r.fill, below);
    }
  }
  const auto texts = f.shapes_of<TextShape>();
  EXPECT_EQ(texts.size(), 1u);
  if (!texts.empty()) seen.label = seen_over(texts[0].color, seen.fill);
  return seen;
}

struct ThemeCase {
  const char* name;
  Theme theme;
};

const ThemeCase kThemes[] = {{"dark", Theme::dark_theme()}, {"light", Theme::light_theme()}};

TEST(DisabledButton, GreyedInEveryToneAndThemeWithALegibleLabel) {
  for (const ThemeCase& t : kThemes) {
    // On the page's background and on a raised card.
    for (const Color below : {t.theme.background, t.theme.surface_raised}) {
      for (const ButtonTone tone : kTones) {
        SCOPED_TRACE(std::string(t.name) + " tone " + std::to_string(int(tone)) + " on " + below.to_hex());
        const SeenButton on = seen_button(t.theme, tone, true, below);
        const SeenButton off = seen_button(t.theme, tone, false, below);
        EXPECT_FALSE(off.shadow);
        // Visibly different: the label or the fill moves by a clear step.
        EXPECT_GE(std::max(channel_distance(on.label, off.label), channel_distance(on.fill, off.fill)), 40)
            << on.label.to_hex() << " / " << off.label.to_hex() << ", " << on.fill.to_hex() << " / " << off.fill.to_hex();
        // Greyed: no hue left in the fill (the themes' neutrals lean a little toward blue).
        EXPECT_LE(channel_distance(off.fill, Color::from_rgb(off.fill.r(), off.fill.r(), off.fill.r())), 16) << off.fill.to_hex();
        // Still legible.
        EXPECT_GE(contrast(off.label, off.fill), 4.0f) << off.label.to_hex() << " on " << off.fill.to_hex();
      }
    }
  }
}

TEST(DisabledButton, ReportsNoClick) {
  WidgetFrame f;
  Response r;
  auto draw = [&](Ui& ui) {
    Ui region = ui.new_child(UiBuilder{}.with_disabled());
    r = button::show(region, Button{.label = "Probe", .tone = ButtonTone::Primary});
  };
  f.frame(draw);
  f.headless.click({20, 14});
  f.frame(draw);
  EXPECT_FALSE(r.clicked());
}

TEST(DisabledIconButton, GreyedInEveryToneAndThemeWithALegibleIcon) {
  for (const ThemeCase& t : kThemes) {
    for (const ButtonTone tone : kTones) {
      SCOPED_TRACE(std::string(t.name) + " tone " + std::to_string(int(tone)));
      auto seen = [&](bool enabled) {
        WidgetFrame f(t.theme);
        f.frame([&](Ui& ui) {
          Ui region = ui.new_child(UiBuilder{}.with_disabled(!enabled));
          icon_button::show(IconButton{.tooltip = "Previous", .icon = 76, .variant = std::uint8_t(tone)}, region);
        });
        Color fill = t.theme.background;
        for (const RectShape& r : f.shapes_of<RectShape>()) fill = seen_over(r.fill, t.theme.background);
        std::optional<Color> stroke;
        const auto ink_of = [](const Shape& shape) -> std::optional<Color> {
          if (const auto* path = std::get_if<PathShape>(&shape)) {
            return path->fill.is_transparent() ? path->stroke.color : path->fill;
          }
          if (const auto* line = std::get_if<LineShape>(&shape)) return line->stroke.color;
          return std::nullopt;
        };
        for (const RecordedShape& recorded : f.shapes) {
          if (const auto ink = ink_of(recorded.shape)) stroke = *ink;
          // A translucent icon is one layer of opaque strokes laid over at the group's opacity.
          if (const auto* group = std::get_if<GroupShape>(&recorded.shape)) {
            for (const Shape& member : group->shapes) {
              if (const auto ink = ink_of(member)) stroke = ink->with_alpha(std::uint8_t(std::lround(255.0f * group->opacity)));
            }
          }
        }
        EXPECT_TRUE(stroke.has_value());
        return std::pair{fill, seen_over(stroke.value_or(Color::transparent()), fill)};
      };
      const auto [on_fill, on_icon] = seen(true);
      const auto [off_fill, off_icon] = seen(false);
      EXPECT_GE(std::max(channel_distance(on_icon, off_icon), channel_distance(on_fill, off_fill)), 40)
          << on_icon.to_hex() << " / " << off_icon.to_hex();
      // An icon is no text: it stays recognisable at 2.5:1 (a ghost icon rests in the muted
      // colour already, and its disabled form is that colour faded).
      EXPECT_GE(contrast(off_icon, off_fill), 2.5f) << off_icon.to_hex() << " on " << off_fill.to_hex();
    }
  }
}

}  // namespace
}  // namespace korvane::orvex
