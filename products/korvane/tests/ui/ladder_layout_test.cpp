// The handshake ladder's geometry, label budget, direction and row texts.
#include <gtest/gtest.h>

#include "ui/overview/ladder_layout.hpp"

namespace korvane::ui::overview::ladder {
namespace {

using orvex::Rect;

// Sets the two texts that make up the label and leaves the other fields at their defaults.
domain::HandshakeStep step(std::string stage, std::string summary) {
  domain::HandshakeStep s;
  s.stage_label = std::move(stage);
  s.summary = std::move(summary);
  return s;
}

TEST(LadderLayout, DiagramHeight) {
  EXPECT_FLOAT_EQ(visible_height(312), 312);
  // A diagram lower than 200 points is raised to 200.
  EXPECT_FLOAT_EQ(visible_height(150), 200);
  // Content height is the larger of 33.5 per row plus 34 and the visible height less 4. At 312
  // visible points eight rows still fit in 308, while nine need 335.5.
  EXPECT_FLOAT_EQ(content_height(1, 312), 308);  // not 67.5
  EXPECT_FLOAT_EQ(content_height(8, 312), 308);  // 302 < 308
  EXPECT_FLOAT_EQ(content_height(9, 312), 33.5f * 9 + 34);
  EXPECT_FLOAT_EQ(content_height(20, 312), 33.5f * 20 + 34);
}

TEST(LadderLayout, LanesAndBudget) {
  // The client lane lies 62 points in from the left edge and the camera lane 74 points in from the
  // right: 100 + 62 = 162 and 360 - 74 = 286.
  const Lanes narrow = lanes(Rect::from_min_size({100, 50}, {260, 308}));
  EXPECT_FLOAT_EQ(narrow.client, 162);
  EXPECT_FLOAT_EQ(narrow.camera, 286);
  struct Case {
    float distance;
    std::size_t budget;
  };
  // The budget grows with the lane distance, rounded down, and is held between 19 and 52
  // characters. The middle values fit about 6.3 points per character: 126 gives 20 and 200 gives
  // 31.
  const Case cases[] = {{124, 19}, {60, 19}, {120, 19}, {126, 20}, {200, 31}, {328, 52}, {1000, 52}};
  for (const Case& c : cases) EXPECT_EQ(label_budget(c.distance), c.budget) << c.distance;
  // The lanes are at 62 and 390, so their distance of 328 just reaches the upper limit.
  const Lanes wide = lanes(Rect::from_min_size({0, 0}, {464, 308}));
  EXPECT_EQ(label_budget(wide.camera - wide.client), 52u);
}

TEST(LadderLayout, RowGeometry) {
  // Rows start 24 points below the diagram's top and are inset 4 points on each side. The label
  // sits 9 points below the row's top, and row 2 begins two heights of 33.5 further down.
  const Rect d = Rect::from_min_size({10, 100}, {300, 308});
  const RowGeometry r0 = row_geometry(d, 0);
  EXPECT_FLOAT_EQ(r0.top, 124);
  EXPECT_EQ(r0.rect, (Rect{{14, 124}, {306, 157.5f}}));
  EXPECT_FLOAT_EQ(r0.arrow_y, 124 + 0.56f * 33.5f);
  EXPECT_FLOAT_EQ(r0.label_y, 133);
  EXPECT_FLOAT_EQ(row_geometry(d, 2).top, 124 + 67);
}

TEST(LadderLayout, Direction) {
  struct Case {
    const char* direction;
    bool to_camera;
  };
  // The text must begin with the whole lower-case word client. Anything else, an empty text
  // included, points away from the camera.
  const Case cases[] = {{"client -> server", true}, {"client", true},  {"server -> client", false},
                        {"", false},                 {"clie", false},   {"Client -> server", false}};
  for (const Case& c : cases) EXPECT_EQ(points_to_camera(c.direction), c.to_camera) << c.direction;
  const Lanes l{62, 186};
  // The arrow stops 4 points short of both lanes. The head's corners lie 6 points behind the tip
  // and 3.5 above and below it, so they change sides when the arrow turns round.
  const Arrow out = arrow(l, 40, true);
  EXPECT_EQ(out.from, (orvex::Vec2{66, 40}));
  EXPECT_EQ(out.to, (orvex::Vec2{182, 40}));
  EXPECT_EQ(out.head_left, (orvex::Vec2{176, 36.5f}));
  EXPECT_EQ(out.head_right, (orvex::Vec2{176, 43.5f}));
  const Arrow back = arrow(l, 40, false);
  EXPECT_EQ(back.from, (orvex::Vec2{182, 40}));
  EXPECT_EQ(back.to, (orvex::Vec2{66, 40}));
  EXPECT_EQ(back.head_left, (orvex::Vec2{72, 36.5f}));
}

TEST(LadderLayout, LabelCutAtTheBudget) {
  // "DESCRIBE · 200 OK" is 17 characters (the middle dot is one).
  EXPECT_EQ(label_text(step("DESCRIBE", "200 OK"), 17), "DESCRIBE · 200 OK");
  // The ellipsis counts towards the budget: 15 characters are kept and the mark is the 16th.
  EXPECT_EQ(label_text(step("DESCRIBE", "200 OK"), 16), "DESCRIBE · 200 \u2026");
  EXPECT_EQ(label_text(step("DESCRIBE", "200 OKx"), 17), "DESCRIBE · 200 O\u2026");
  // Counting is by scalar values, never cutting inside one.
  EXPECT_EQ(label_text(step("ÄÄÄÄÄÄÄÄÄÄ", "ÖÖÖÖÖÖÖÖÖÖ"), 19), "ÄÄÄÄÄÄÄÄÄÄ · ÖÖÖÖÖ\u2026");
  // Ten letters, three for the separator, five letters and the ellipsis make 19. In UTF-8 bytes
  // the text is far longer, so a count by bytes would cut too early.
  EXPECT_EQ(scalar_count("ÄÄÄÄÄÄÄÄÄÄ · ÖÖÖÖÖ\u2026"), 19u);
}

TEST(LadderLayout, RowTexts) {
  domain::HandshakeStep s = step("PLAY", "200 OK");
  s.offset_ms = 412.5;  // ties to even
  // 412.5 becomes 412 here, while the GOP info line takes 480.5 to 481, so the two roundings are
  // not interchangeable.
  EXPECT_EQ(time_text(s), "+412ms");
  // The right-hand text prefers the round trip time, then the status code, then a dash. The steps
  // below fill them in from the weakest to the strongest.
  EXPECT_EQ(right_text(s), "\u2014");
  s.status_code = 401;
  EXPECT_EQ(right_text(s), "401");
  s.rtt_ms = 18.7;
  EXPECT_EQ(right_text(s), "19 ms");
}

TEST(LadderLayout, RowColours) {
  const orvex::Theme dark = orvex::Theme::dark_theme();
  const PagePalette p = kit::page_palette(true);
  // An error colours arrow, label and right-hand text alike.
  const RowColors error = row_colors(domain::Severity::Error, dark, p);
  EXPECT_EQ(error.arrow, orvex::Color::from_hex(0xF87171));
  EXPECT_EQ(error.label, orvex::Color::from_hex(0xF87171));
  EXPECT_EQ(error.right, orvex::Color::from_hex(0xF87171));
  EXPECT_EQ(row_colors(domain::Severity::Warning, dark, p).arrow, orvex::Color::from_hex(0xF59E0B));
  EXPECT_EQ(row_colors(domain::Severity::Ok, dark, p).arrow, orvex::Color::from_hex(0x34D399));
  // Info uses theme colours in place of the palette's severity colours, with the right-hand text
  // slightly faded.
  const RowColors info = row_colors(domain::Severity::Info, dark, p);
  EXPECT_EQ(info.arrow, dark.accent_strong);
  EXPECT_EQ(info.label, dark.text);
  EXPECT_EQ(info.right, dark.text.with_alpha(190));
  const orvex::Theme light = orvex::Theme::light_theme();
  EXPECT_EQ(row_colors(domain::Severity::Error, light, kit::page_palette(false)).arrow, orvex::Color::from_hex(0xDC2626));
}

}  // namespace
}  // namespace korvane::ui::overview::ladder
