/*
 * Checks buttons from their size arithmetic up to paint, input and accessibility. The metrics for
 * a size and density feed content_width, whose result outer_width pads and bounds, and these are
 * tested without any frame. The other tests draw with button::show in a WidgetFrame and inspect
 * the last frame's shapes, in which a shadow, if there is one, precedes the fill and the focus
 * ring comes last. Tests of focus need an earlier frame, because the id to focus is known only
 * from a Response.
 */
#include "components/button/button.hpp"

#include <gtest/gtest.h>

#include "theme/color_mix.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(ButtonMetrics, BySizeAndDensity) {
  struct Case {
    SizeVariant size;
    bool comfortable;
    ButtonMetrics expected;
  };
  // The first number is the height, the third the icon side and the fourth the padding on each
  // side. Size and density overlap: Medium without comfortable equals Default with it, while the
  // compact Default differs from Small only in its 14.5 icon.
  const Case cases[] = {
      {SizeVariant::Default, true, {28, 13, 16, 12, 5}},   {SizeVariant::Default, false, {24, 12, 14.5f, 9, 5}},
      {SizeVariant::Small, true, {24, 12, 14, 9, 5}},      {SizeVariant::Medium, false, {28, 13, 16, 12, 5}},
      {SizeVariant::Large, true, {34, 13.5f, 17, 15, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(button::metrics(c.size, c.comfortable), c.expected) << int(c.size);
}

TEST(ButtonWidth, Rules) {
  const ButtonMetrics small = button::metrics(SizeVariant::Small, true);
  const ButtonMetrics medium = button::metrics(SizeVariant::Medium, true);
  Button icon_only{.leading_icon = 47, .size = SizeVariant::Small};
  EXPECT_EQ(button::content_width(icon_only, small, 0, 0), 14.0f);  // no gap without a label
  // The 14-wide icon plus 9 of padding on both sides gives 32.
  EXPECT_EQ(button::outer_width(icon_only, small, 14.0f, 500), 32.0f);
  Button text{.label = "Go", .size = SizeVariant::Medium};
  // 3 + 2 * 12 is 27, so the height of 28 takes over as the lower bound.
  EXPECT_EQ(button::outer_width(text, medium, 3.0f, 500), 28.0f);  // never narrower than tall
  EXPECT_EQ(button::outer_width(text, medium, 40.0f, 500), 64.0f);
  // A NaN minimum must count as none; otherwise it could spread into the width and from there into
  // the layout.
  text.min_width = NAN;
  EXPECT_EQ(button::outer_width(text, medium, 40.0f, 500), 64.0f);
  text.min_width = 120;
  EXPECT_EQ(button::outer_width(text, medium, 40.0f, 500), 120.0f);
  Button all{.label = "Save", .shortcut = KeyboardShortcut{{}, Key::S}, .leading_icon = 1, .trailing_icon = 2,
             .dot = Tone::success};
  // The terms are the label, the dot, the leading icon with its gap of 6, the shortcut with its
  // gap of 12 and the trailing icon with its gap, 109 in all.
  EXPECT_EQ(button::content_width(all, medium, 30, 10), 30 + 13 + (16 + 6) + (10 + 12) + (16 + 6));
  Button fill{.label = "x", .fill_width = true};
  EXPECT_EQ(button::outer_width(fill, medium, 10, 300), 300.0f);
  // A filling button takes the available width and ignores its content: the padded content would
  // need 34, yet with 5 available it stops at 28, its height.
  EXPECT_EQ(button::outer_width(fill, medium, 10, 5), 28.0f);
}

TEST(Button, IconOnlySmallIs32By24) {
  WidgetFrame f;
  Response r;
  f.frame([&](Ui& ui) { r = button::show(ui, Button{.leading_icon = 47, .size = SizeVariant::Small}); });
  EXPECT_EQ(r.rect.size(), (Vec2{32, 24}));
}

TEST(Button, ToneColoursAndShadow) {
  struct Case {
    Theme theme;
    ButtonTone tone;
    bool shadow;
  };
  const Case cases[] = {
      {Theme::dark_theme(), ButtonTone::Primary, true},   {Theme::dark_theme(), ButtonTone::Secondary, true},
      {Theme::dark_theme(), ButtonTone::Ghost, false},    {Theme::dark_theme(), ButtonTone::DangerSoft, false},
      {Theme::dark_theme(), ButtonTone::Danger, true},    {Theme::light_theme(), ButtonTone::Primary, true},
      {Theme::light_theme(), ButtonTone::Danger, true},
  };
  for (const Case& c : cases) {
    WidgetFrame f(c.theme);
    f.frame([&](Ui& ui) { button::show(ui, Button{.label = "Record", .tone = c.tone}); });
    const auto rects = f.shapes_of<RectShape>();
    // The expected colours come from the same tone table the button uses, so this test checks that
    // they reach the right shapes, not the values themselves.
    const ToneColors colors = theme::tone_colors(c.theme, c.tone, false);
    std::size_t i = 0;
    // The shadow is as wide as the fill, lies 1 lower and is painted first, which moves the fill
    // to index 1.
    if (c.shadow) {
      ASSERT_GE(rects.size(), 2u);
      EXPECT_EQ(rects[0].blur_width, c.theme.dark ? 4.0f : 3.0f);
      EXPECT_EQ(rects[0].fill, Color::from_rgba_unmultiplied(0, 0, 0, c.theme.dark ? 64 : 13));
      EXPECT_EQ(rects[0].rect, Rect::from_min_size({0, 1}, {rects[1].rect.width(), 28}));
      i = 1;
    }
    // A tone with a transparent fill must add no rect at all at rest, so there is nothing left to
    // compare for it.
    if (colors.fill.is_transparent()) {
      EXPECT_TRUE(rects.empty()) << int(c.tone);
      continue;
    }
    ASSERT_GT(rects.size(), i);
    EXPECT_EQ(rects[i].fill, colors.fill) << int(c.tone);
    EXPECT_EQ(rects[i].radius, CornerRadius::same(5));
    const auto texts = f.shapes_of<TextShape>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, colors.content);
  }
  // Danger on a dark theme: 80 % of the way from danger to #CE183A, white text.
  const Theme dark = Theme::dark_theme();
  EXPECT_EQ(theme::tone_colors(dark, ButtonTone::Danger, false).fill, color::lerp(dark.danger, Color::from_hex(0xCE183A), 0.8f));
}

TEST(Button, DisabledIsGreyedAtReducedOpacityWithoutShadow) {
  WidgetFrame f;
  f.frame([&](Ui& ui) {
    // Disabling comes from the surrounding Ui, not from the Button options, so both buttons
    // inherit it.
    Ui off = ui.new_child(UiBuilder{}.with_disabled());
    button::show(off, Button{.label = "Start", .tone = ButtonTone::Primary});
    button::show(off, Button{.label = "Skip", .tone = ButtonTone::Ghost});
  });
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_EQ(rects.size(), 1u);  // the primary's greyed fill only; the ghost paints nothing at rest
  const ToneColors neutral = theme::tone_colors(f.theme(), ButtonTone::Secondary, false);
  // When disabled, the tone no longer matters: the primary takes the Secondary fill and both
  // labels take the plain text colour, each then faded.
  EXPECT_EQ(rects[0].fill, theme::disabled_faded(neutral.fill));
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].color, theme::disabled_faded(f.theme().text));
  EXPECT_EQ(texts[1].color, theme::disabled_faded(f.theme().text));
}

TEST(Button, ShortcutAt72PercentRightAligned) {
  WidgetFrame f;
  Response r;
  f.frame([&](Ui& ui) {
    r = button::show(ui, Button{.label = "Open", .shortcut = KeyboardShortcut{{.ctrl = true}, Key::O},
                                .tone = ButtonTone::Primary, .size = SizeVariant::Medium});
  });
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].galley.text, "Ctrl+O");
  const Color on = f.theme().on_accent;
  // The factor applies to premultiplied channels, so alpha is scaled along with the colour, and
  // each channel is rounded on its own.
  auto c72 = [](std::uint8_t v) { return std::uint8_t(std::lround(v * 0.72f)); };
  EXPECT_EQ(texts[1].color, Color::from_rgba_premultiplied(c72(on.r()), c72(on.g()), c72(on.b()), c72(on.a())));
  EXPECT_NEAR(texts[1].position.x + texts[1].galley.size.x, r.rect.right() - 12.0f, 1e-3);
  // 24 is the padding of 12 on both sides, and the last 12 is the gap between label and shortcut.
  EXPECT_NEAR(r.rect.width(), 24 + texts[0].galley.size.x + texts[1].galley.size.x + 12, 1e-3);
}

TEST(Button, PressedFillAndFocusRing) {
  for (const bool dark : {true, false}) {
    WidgetFrame f(dark ? Theme::dark_theme() : Theme::light_theme());
    f.frame([&](Ui& ui) { button::show(ui, Button{.label = "Go", .tone = ButtonTone::Primary}); });
    // The first frame has put the button at the origin, so this point lies inside it when the next
    // frame reads the press.
    f.headless.move_to({10, 10});
    f.headless.press({10, 10});
    f.frame([&](Ui& ui) { button::show(ui, Button{.label = "Go", .tone = ButtonTone::Primary}); });
    const ToneColors colors = theme::tone_colors(f.theme(), ButtonTone::Primary, false);
    const auto rects = f.shapes_of<RectShape>();
    ASSERT_GE(rects.size(), 2u);
    // Index 1 is the fill after the shadow. The pressed colour starts from the full hover fill in
    // the very first frame under the pointer, with no fade in between.
    EXPECT_EQ(rects[1].fill, color::mix_toward_white_or_black(colors.hover_fill, dark, 0.08f));
  }
  WidgetFrame f;
  Response r;
  f.frame([&](Ui& ui) { r = button::show(ui, Button{.label = "Go", .tone = ButtonTone::Ghost}); });
  // Focus is requested by id, so the button must have been shown once before, and the ring appears
  // in the frame after the request.
  f.headless.ctx.request_focus(r.id);
  f.frame([&](Ui& ui) { r = button::show(ui, Button{.label = "Go", .tone = ButtonTone::Ghost}); });
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_FALSE(rects.empty());
  // The ring is moved in by 0.75, half of its 1.5 stroke.
  EXPECT_EQ(rects.back().rect, r.rect.shrink(0.75f));
  EXPECT_EQ(rects.back().stroke, (Stroke{1.5f, f.theme().accent}));
}

TEST(Button, AccessibilitySelectedStateOnlyWhenSelected) {
  WidgetFrame f;
  Response plain, chosen;
  const FrameOutput out = f.frame([&](Ui& ui) {
    plain = button::show(ui, Button{.label = "One"});
    chosen = button::show(ui, Button{.label = "Two", .tone = ButtonTone::Primary, .selected = true});
  });
  const AccessNode* a = out.access_tree.find(plain.id);
  const AccessNode* b = out.access_tree.find(chosen.id);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->role, AccessRole::button);
  EXPECT_EQ(a->label, "One");
  // An unselected button reports no toggle state rather than false, so it is not announced as a
  // toggle that is off.
  EXPECT_FALSE(a->toggled.has_value());
  EXPECT_EQ(b->toggled, std::optional<bool>(true));
  EXPECT_FALSE(button::make_widget_info(Button{.label = ""}, true).selected.has_value());
  // An empty label is still passed on as an empty string and does not turn into a missing one.
  EXPECT_EQ(button::make_widget_info(Button{.label = ""}, true).label, std::optional<std::string>(""));
}

TEST(Button, EnterActivationIsConsumed) {
  WidgetFrame f;
  Response r;
  f.frame([&](Ui& ui) { r = button::show(ui, Button{.label = "OK"}); });
  f.headless.ctx.request_focus(r.id);
  f.frame([&](Ui& ui) { r = button::show(ui, Button{.label = "OK"}); });
  f.headless.key(Key::Enter);
  // Starts true so that only a real read in the last frame can clear it. The read comes after show
  // in the same frame, as a widget drawn later would do it, and must no longer find the key that
  // clicked the button.
  bool later_saw_enter = true;
  f.frame([&](Ui& ui) {
    r = button::show(ui, Button{.label = "OK"});
    later_saw_enter = ui.ctx().input().key_pressed(Key::Enter);
  });
  EXPECT_TRUE(r.clicked());
  EXPECT_FALSE(later_saw_enter);
}

TEST(ShortcutText, ArrowsAndPlainKeys) {
  // The command modifier is written as Ctrl, and arrow keys appear as arrow signs instead of
  // names.
  EXPECT_EQ(menu::shortcut_text({{.command = true}, Key::ArrowDown}), "Ctrl+\u2193");
  EXPECT_EQ(menu::shortcut_text({{}, Key::ArrowLeft}), "\u2190");
  // Modifiers keep a fixed order, Ctrl before Shift, with the key last.
  EXPECT_EQ(menu::shortcut_text({{.ctrl = true, .shift = true}, Key::S}), "Ctrl+Shift+S");
  EXPECT_EQ(menu::shortcut_text({{}, Key::Comma}), ",");
}

}  // namespace
}  // namespace korvane::orvex
