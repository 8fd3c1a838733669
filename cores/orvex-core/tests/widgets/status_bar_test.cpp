/*
 * Checks the status bar first through its helper functions with tables of inputs, then by drawing
 * whole bars in a headless frame and reading back the recorded shapes. Those shapes come in paint
 * order, so an index such as rects[0] relies on what the widget paints first, and the size
 * assertions ahead of it stop a test before it reads past the end. The message timeout keeps its
 * state between frames, so its tests set the clock by hand and run their calls in rising time
 * order.
 */
#include "components/status_bar/widget.hpp"

#include <gtest/gtest.h>

#include "components/status_bar/timeout.hpp"
#include "theme/color_mix.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(StatusBar, RightHandTextAndArea) {
  // Empty items are dropped before joining, so no doubled separator appears; a given right_text
  // replaces the items altogether.
  EXPECT_EQ(status_bar::right_hand_text(StatusBar{.items = {"12 fps", "", "3 MB/s"}}), "12 fps \u00B7 3 MB/s");
  EXPECT_EQ(status_bar::right_hand_text(StatusBar{.right_text = "cpu 3%", .items = {"x"}}), "cpu 3%");
  EXPECT_EQ(status_bar::non_empty_parts({"", "a", ""}), (std::vector<std::string_view>{"a"}));
  struct Case {
    float w, text, rw, gap;
  };
  // The right-hand text gets at most half the width, and the gap is at most 8 but never more than
  // what remains. For a width of 10 and text of 40 the text is held to 5, which leaves 5 for the
  // gap. Without text there is no gap, and a negative width gives zeros instead of negative sizes.
  const Case cases[] = {{200, 150, 100, 8}, {200, 40, 40, 8}, {200, 0, 0, 0}, {10, 40, 5, 5}, {-5, 10, 0, 0}};
  for (const Case& c : cases) {
    const auto [rw, gap] = status_bar::right_area(c.w, c.text);
    EXPECT_EQ(rw, c.rw) << c.w << " " << c.text;
    EXPECT_EQ(gap, c.gap) << c.w << " " << c.text;
  }
}

TEST(StatusBar, ToneLooks) {
  const Theme dark = Theme::dark_theme();
  const Theme light = Theme::light_theme();
  struct Case {
    // Held by reference, so both themes must outlive the table.
    const Theme& theme;
    Tone tone;
    Color tone_color;
    float t;
    std::uint8_t sign;
  };
  // Here t is how far the message colour moves from the theme's text colour towards the tone
  // colour. Where a tone is listed for both themes, the light one moves further, as with 0.32
  // against 0.62 for success.
  const Case cases[] = {
      {dark, Tone::neutral, dark.text_muted, 0.35f, 230}, {dark, Tone::accent, dark.accent_strong, 0.35f, 132},
      {light, Tone::accent, light.accent_strong, 0.65f, 132}, {dark, Tone::success, dark.success, 0.32f, 139},
      {light, Tone::success, light.success, 0.62f, 139},    {dark, Tone::warning, dark.warning, 0.38f, 133},
      {light, Tone::warning, light.warning, 0.68f, 133},    {dark, Tone::danger, dark.danger, 0.36f, 134},
      {light, Tone::danger, light.danger, 0.72f, 134},
  };
  for (const Case& c : cases) {
    const StatusToneLook look = status_bar::tone_look(c.theme, c.tone);
    EXPECT_EQ(look.tone_color, c.tone_color);
    EXPECT_EQ(look.message_color, color::lerp(c.theme.text, c.tone_color, c.t));
    EXPECT_EQ(look.sign, c.sign);
  }
}

TEST(StatusBar, PanelIs29HighWithMarginsAndTopRule) {
  WidgetFrame f;
  Response panel;
  f.frame([&](Ui& ui) { panel = status_bar::show(ui, StatusBar{.message = "Ready"}); }, {400, 300});
  // The panel sits at the bottom of the 300-high frame: 300 - 29 = 271. The dot and the rule below
  // are measured from that edge.
  EXPECT_EQ(panel.rect, Rect::from_min_size({0, 271}, {400, 29}));
  const auto circles = f.shapes_of<CircleShape>();
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].center, (Vec2{14 + 3.5f, 271 + 14.5f}));
  EXPECT_EQ(circles[0].fill, f.theme().text_muted);
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].position.x, 14 + 14);
  EXPECT_EQ(texts[0].galley.font.size, 11.5f);
  const auto lines = f.shapes_of<LineShape>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].a, (Vec2{0, 271}));
  EXPECT_EQ(lines[0].stroke, (Stroke{1.0f, f.theme().border}));
  EXPECT_EQ(f.shapes_of<RectShape>()[0].fill, f.theme().surface);
}

TEST(StatusBar, DangerPillSignAndMessageStart) {
  WidgetFrame f;
  f.frame([&](Ui& ui) { status_bar::content(ui, StatusBar{.message = "Lost", .tone = Tone::danger}, Theme::dark_theme()); },
          {300, 29});
  const Theme& t = f.theme();
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_GE(rects.size(), 2u);
  EXPECT_EQ(rects[0].fill, t.danger.scaled(0.14f));
  EXPECT_EQ(rects[0].rect.height(), 21.0f);
  EXPECT_EQ(rects[1].stroke, (Stroke{1.0f, t.danger.scaled(0.36f)}));
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].position.x, 26.0f);
  // The pill grows with its text: 34 is the fixed width around the measured message.
  EXPECT_NEAR(rects[0].rect.width(), 34 + texts[0].galley.size.x, 1e-3);
}

TEST(StatusBar, LongMessageIsElidedAndNarrowPillIsLeftOut) {
  WidgetFrame f;
  const std::string message(200, 'w');
  f.frame([&](Ui& ui) { status_bar::content(ui, StatusBar{.message = message, .items = {"a", "", "b"}}, Theme::dark_theme()); },
          {300, 29});
  auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  // The right-hand text is painted before the message, hence index 0; it ends exactly at the right
  // edge, and the message is elided to what is left.
  EXPECT_EQ(texts[0].galley.text, "a \u00B7 b");
  EXPECT_EQ(texts[0].galley.font, FontId::monospace(11.0f));
  EXPECT_NEAR(texts[0].position.x + texts[0].galley.size.x, 300.0f, 1e-3);
  EXPECT_TRUE(texts[1].galley.text.ends_with("\u2026"));
  WidgetFrame narrow;
  narrow.frame([&](Ui& ui) { status_bar::content(ui, StatusBar{.message = "x", .tone = Tone::warning}, Theme::dark_theme()); },
               {18, 29});
  EXPECT_TRUE(narrow.shapes_of<RectShape>().empty());
}

TEST(StatusMessageTimeout, Table) {
  testing::Headless h;
  StatusMessageTimeout state;
  // Runs one frame at the given time; the shared state carries the start of the wait from call to
  // call.
  auto at = [&](double time, std::optional<status_bar::timeout::Message> m) {
    h.time = time;
    bool expired = false;
    h.frame([&](Ui& ui) { expired = status_bar::timeout::message_expired(state, ui.ctx(), m); });
    return expired;
  };
  const status_bar::timeout::Message saved{"Saved", "report.pdf"};
  EXPECT_FALSE(at(10.0, saved));
  EXPECT_FALSE(at(14.9, saved));
  EXPECT_TRUE(at(15.0, saved));
  EXPECT_TRUE(at(16.0, saved));
  // Passing no message clears the held one, which is why the same message at 17.0 starts anew
  // instead of still counting from 10.0.
  EXPECT_FALSE(at(16.1, std::nullopt));
  EXPECT_FALSE(state.held.has_value());
  EXPECT_FALSE(at(17.0, saved));  // a fresh 5 s
  // The second part of the message counts too: a changed file name restarts the wait at 20.0, so
  // 24.9 is still in time although the wait begun at 17.0 would have ended at 22.0.
  EXPECT_FALSE(at(20.0, status_bar::timeout::Message{"Saved", "other.pdf"}));
  EXPECT_FALSE(at(24.9, status_bar::timeout::Message{"Saved", "other.pdf"}));
  EXPECT_TRUE(at(25.0, status_bar::timeout::Message{"Saved", "other.pdf"}));
}

TEST(StatusMessageTimeout, AsksForTheFrameAtTheDeadline) {
  testing::Headless h;
  StatusMessageTimeout state;
  h.time = 3.0;
  const FrameOutput out = h.frame([&](Ui& ui) { status_bar::timeout::message_expired(state, ui.ctx(), std::pair{"A", "B"}); });
  ASSERT_TRUE(out.repaint_after.has_value());
  // The repaint request is a delay from now, not a clock time: 5 and not 3 + 5 = 8.
  EXPECT_NEAR(*out.repaint_after, 5.0, 1e-9);
}

}  // namespace
}  // namespace korvane::orvex
