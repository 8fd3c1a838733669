/*
 * Checks cards from their margin arithmetic up to the painted surface, header row and input. A
 * card's outer size is its content plus the margins for its size and density plus 1 of border on
 * each side, and most expected numbers are built from that sum. The drawing tests call card::show
 * or card::section_header in a WidgetFrame and look shapes up by paint order or by fill colour.
 * Hover and focus depend on a previous frame, so those tests draw the same closure several times.
 */
#include "components/card/widget.hpp"
#include "components/card/section_header.hpp"

#include <gtest/gtest.h>

#include "theme/tone_colors.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(CardMargins, BySizeAndDensity) {
  struct Case {
    std::uint8_t size;
    bool comfortable;
    float h, v;
  };
  // h and v are the sums of both sides, not one margin. Sizes above 2 are treated as 2, as the row
  // for 7 shows.
  const Case cases[] = {{0, false, 20, 16}, {0, true, 24, 20}, {1, false, 28, 24}, {1, true, 32, 28},
                        {2, false, 36, 32}, {2, true, 44, 36}, {7, false, 36, 32}};
  for (const Case& c : cases) {
    const CardMargins m = card::margins(c.size, c.comfortable);
    EXPECT_EQ(m.sum_x(), c.h) << int(c.size);
    EXPECT_EQ(m.sum_y(), c.v) << int(c.size);
  }
  const CardMargins small = card::margins(0, false);
  // 100 less the margins of 20 and the border of 2 leaves 78.
  EXPECT_EQ(card::content_width(100, small, 500), 78.0f);
  // 50 would leave only 28, so the lower bound of 40 applies. The next line reaches the same bound
  // through the available width of 30.
  EXPECT_EQ(card::content_width(50, small, 500), 40.0f);
  EXPECT_EQ(card::content_width(100, small, 30), 40.0f);
  // A minimum height of 10 is used up by margins and border, and the content still gets at least
  // 16.
  EXPECT_EQ(card::content_min_height(10, small), 16.0f);
}

TEST(Card, WidthHeightAndBorderSpace) {
  // The compact theme selects the smaller margins, 20 across and 16 down, on which the sums below
  // rest.
  WidgetFrame f(testing::compact(Theme::dark_theme()));
  Response fixed, tall, column, row;
  f.frame([&](Ui& ui) {
    fixed = card::show(Card{.width = 100.0f}, ui, nullptr, [](Ui&) {});
    tall = card::show(Card{.min_height = 10.0f}, ui, nullptr, [](Ui&) {});
    column = card::show(Card{}, ui, nullptr, [](Ui& in) { in.allocate_exact_size({30, 12}, Sense::hover()); });
    // The same card is drawn in a left-to-right region because the direction decides its width: in
    // a column it takes all 600, in a row it shrinks to its content.
    Ui line = ui.new_child(UiBuilder{}.with_direction(Direction::left_to_right));
    row = card::show(Card{}, line, nullptr, [](Ui& in) { in.allocate_exact_size({30, 12}, Sense::hover()); });
  });
  EXPECT_EQ(fixed.rect.width(), 100.0f);
  // The content minimum of 16, plus 16 of margins and 2 of border.
  EXPECT_EQ(tall.rect.height(), 34.0f);
  EXPECT_EQ(column.rect.width(), 600.0f);
  // 22 is 20 of margins plus the border, and 18 is 16 plus the border.
  EXPECT_EQ(row.rect.size(), (Vec2{30 + 22, 12 + 18}));
  WidgetFrame narrow(testing::compact(Theme::dark_theme()));
  Response small;
  narrow.frame([&](Ui& ui) { small = card::show(Card{.width = 50.0f}, ui, nullptr, [](Ui&) {}); });
  // The content minimum of 40 outweighs the requested width of 50, so the card grows to 40 + 22.
  EXPECT_EQ(small.rect.width(), 62.0f);
}

TEST(Card, SurfaceColoursShadowAndOverlays) {
  for (const bool dark : {true, false}) {
    const Theme theme = dark ? Theme::dark_theme() : Theme::light_theme();
    WidgetFrame f(theme);
    const Color tint = Color::from_hex(0x34D399);
    f.frame([&](Ui& ui) {
      card::show(Card{.tint = tint, .elevated = true, .selected = true}, ui, nullptr,
                 [](Ui& in) { in.allocate_exact_size({40, 20}, Sense::hover()); });
    });
    const auto rects = f.shapes_of<RectShape>();
    // The paint order is shadow, surface, selection halo, tint edge, and the indexes below depend
    // on it.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].blur_width, dark ? 14.0f : 10.0f);
    EXPECT_EQ(rects[0].fill, Color::from_rgba_unmultiplied(0, 0, 0, dark ? 72 : 12));
    // The shadow is moved down from the surface, further on a dark theme.
    EXPECT_EQ(rects[0].rect.top(), rects[1].rect.top() + (dark ? 4.0f : 2.0f));
    // The last argument is the strength of the hover highlight, 0 here because the pointer is not
    // over the card.
    const auto [fill, edge] = theme::card_surface_colors(theme, true, true, true, 0.0f);
    EXPECT_EQ(rects[1].fill, fill);
    EXPECT_EQ(rects[1].stroke, (Stroke{1.0f, edge}));
    EXPECT_EQ(rects[1].radius, CornerRadius::same(10));
    EXPECT_EQ(rects[2].rect, rects[1].rect.expand(1.5f));  // halo
    EXPECT_EQ(rects[2].stroke_kind, StrokeKind::outside);
    EXPECT_EQ(rects[3].stroke.color, tint.scaled(dark ? 0.42f : 0.34f));  // tint
  }
}

TEST(Card, UnborderedCardHidesItsBorderButKeepsTheSpace) {
  WidgetFrame f(testing::compact(Theme::dark_theme()));
  Response r;
  f.frame([&](Ui& ui) {
    r = card::show(Card{.bordered = false}, ui, nullptr, [](Ui& in) { in.allocate_exact_size({40, 20}, Sense::hover()); });
  });
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(rects[0].stroke.color.is_transparent());
  // The 2 of border stay in the height, so switching the border off does not move the content.
  EXPECT_EQ(r.rect.height(), 20 + 16 + 2);
}

TEST(Card, HeaderRowOnlyWithTitleSubtitleOrActions) {
  WidgetFrame f;
  Response bare, titled;
  f.frame([&](Ui& ui) {
    bare = card::show(Card{}, ui, nullptr, [](Ui& in) { in.allocate_exact_size({40, 20}, Sense::hover()); });
    titled = card::show(Card{.title = "Streams", .subtitle = "Two tracks", .icon = 47}, ui, nullptr,
                        [](Ui& in) { in.allocate_exact_size({40, 20}, Sense::hover()); });
  });
  // 20 of content, 20 of comfortable margins and 2 of border: without a title, subtitle or actions
  // no header space is added.
  EXPECT_EQ(bare.rect.height(), 20 + 20 + 2);
  // The header adds at least the 28-high tile and the 10 beneath it; taller text may add more,
  // hence a lower bound.
  EXPECT_GE(titled.rect.height(), 20 + 20 + 2 + 28 + 10);
  const auto texts = f.shapes_of<TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].galley.text, "Streams");
  EXPECT_EQ(texts[0].galley.font.size, 13.5f);
  EXPECT_EQ(texts[0].color, f.theme().text);
  EXPECT_EQ(texts[1].galley.font.size, 12.0f);
  EXPECT_EQ(texts[1].color, f.theme().text_muted);
  const auto header = card::header_colors(f.theme());
  bool tile = false;
  // The tile is found by width and fill together, so its place in the paint order does not matter.
  for (const auto& rect : f.shapes_of<RectShape>()) tile |= rect.rect.width() == 28 && rect.fill == header.tile;
  EXPECT_TRUE(tile);
  // The title column starts after the tile, the row's item spacing and the 5-point gap.
  EXPECT_NEAR(texts[0].position.x, 1 + 12 + 28 + f.headless.ctx.style()->spacing.item_spacing.x + 5, 1e-3);
}

TEST(Card, HoverableCardFadesInOneFrameLateAndReportsCard) {
  WidgetFrame f;
  Response r;
  auto draw = [&](Ui& ui) { r = card::show(Card{.hoverable = true}, ui, nullptr, [](Ui& in) { in.allocate_exact_size({40, 20}, Sense::hover()); }); };
  FrameOutput out = f.frame(draw);
  const AccessNode* node = out.access_tree.find(r.id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->role, AccessRole::button);
  // With no title to name it, a hoverable card reports itself as Card.
  EXPECT_EQ(node->label, "Card");
  f.headless.move_to({20, 10});
  out = f.frame(draw);
  // The response, the cursor and the repaint request react in the frame that first sees the
  // pointer; only the painted surface lags behind.
  EXPECT_TRUE(r.hovered);
  EXPECT_EQ(out.cursor, CursorIcon::pointing_hand);
  EXPECT_TRUE(out.repaint_after.has_value());
  const auto rest = theme::card_surface_colors(f.theme(), false, true, false, 0.0f);
  EXPECT_EQ(f.shapes_of<RectShape>()[0].fill, rest.first);  // the highlight follows one frame late
  // Ten more frames are enough for the fade to finish, so the fill can be compared exactly with
  // full strength.
  for (int i = 0; i < 10; ++i) out = f.frame(draw);
  const auto full = theme::card_surface_colors(f.theme(), false, true, false, 1.0f);
  EXPECT_EQ(f.shapes_of<RectShape>()[0].fill, full.first);
}

TEST(Card, FocusRingOnlyWithAFocusedWindowAndEnterIsConsumed) {
  WidgetFrame f;
  Response r;
  // Starts true and is read after the card in the same frame, so it turns false only if the card
  // has taken the key.
  bool later_saw_enter = true;
  auto draw = [&](Ui& ui) {
    r = card::show(Card{.hoverable = true, .corner_radius = 254}, ui, nullptr, [](Ui& in) { in.allocate_exact_size({40, 20}, Sense::hover()); });
    later_saw_enter = ui.ctx().input().key_pressed(Key::Enter);
  };
  f.frame(draw);
  // The id comes from the first frame. Focus and the key are both set before the second one, which
  // must handle them together.
  f.headless.ctx.request_focus(r.id);
  f.headless.key(Key::Enter);
  f.frame(draw);
  EXPECT_TRUE(r.clicked());
  EXPECT_FALSE(later_saw_enter);
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.back().rect, r.rect.expand(1.5f));
  // The ring lies 1.5 outside the card, so its corner is larger than the card's 254 and comes out
  // as 255.
  EXPECT_EQ(rects.back().radius, CornerRadius::same(255));
}

// The header row alone: the 28-point tile with corner 7 and the icon in its 14.5-point square,
// the 5-point gap, the actions at the row's far end, the 10 points after the row; no tile for
// icon 230, and the tile at the right end in a right-to-left region.
TEST(CardSectionHeader, TileIconGapsActionsAndDirection) {
  // An odd colour used as a marker: the actions rect is picked out by it, so it must stay equal to
  // the one painted in the action below.
  const Color action_fill = Color::from_rgb(1, 2, 3);
  const card::HeaderActions action = [](Ui& a) {
    a.painter().rect_filled(a.allocate_exact_size({60, 20}, Sense::hover()).rect, {}, Color::from_rgb(1, 2, 3));
  };
  struct Case {
    Direction direction;
    std::uint8_t icon;
  };
  for (const Case c : {Case{Direction::left_to_right, 47}, Case{Direction::left_to_right, 230},
                       Case{Direction::right_to_left, 47}}) {
    SCOPED_TRACE(int(c.icon));
    WidgetFrame f;
    float row_top = 0, after = 0;
    f.frame([&](Ui& region) {
      // A top-down region, or a right-to-left row.
      Ui row = region.new_child(UiBuilder{}.with_direction(c.direction));
      // The header is drawn straight into the region in the top-down cases and into the child row
      // only for right-to-left.
      Ui& ui = c.direction == Direction::right_to_left ? row : region;
      row_top = ui.cursor().y;
      card::section_header(ui, f.theme(), f.theme().dark, c.icon, "Streams", std::nullopt, action);
      after = region.cursor().y;
    }, {400, 200});
    const auto colors = card::header_colors(f.theme());
    std::optional<RectShape> tile, actions;
    for (const auto& rect : f.shapes_of<RectShape>()) {
      if (rect.fill == colors.tile) tile = rect;
      if (rect.fill == action_fill) actions = rect;
    }
    ASSERT_TRUE(actions.has_value());
    const auto texts = f.shapes_of<TextShape>();
    ASSERT_EQ(texts.size(), 1u);
    // The row is at least as high as the style's interaction height, and the tile raises that to
    // 28 when it is shown.
    const float row_height = std::max(f.headless.ctx.style()->spacing.interact_size.y, c.icon == 230 ? 0.0f : 28.0f);
    // The cursor in after belongs to the region, while the right-to-left header was drawn into the
    // child row, so this gap is measured only for the top-down cases.
    if (c.direction != Direction::right_to_left) {
      EXPECT_GE(after - row_top, row_height + 10.0f);
    }
    // Without a tile its gap goes too: the title starts at 0 and the actions still end at 400. The
    // remaining checks measure the tile, so the case stops here.
    if (c.icon == 230) {
      EXPECT_FALSE(tile.has_value());
      EXPECT_FLOAT_EQ(texts[0].position.x, 0.0f);
      EXPECT_FLOAT_EQ(actions->rect.max.x, 400.0f);
      continue;
    }
    ASSERT_TRUE(tile.has_value());
    EXPECT_EQ(tile->rect.size(), (Vec2{28, 28}));
    EXPECT_EQ(tile->radius, CornerRadius::same(7));
    // Every stroke of the icon lies in the 14.5-point square centred on the tile.
    const Rect icon_square = Rect::from_center_size(tile->rect.center(), {14.5f, 14.5f});
    // Counted so that the loop cannot pass merely because no icon path was painted.
    int icon_paths = 0;
    for (const auto& path : f.shapes_of<PathShape>()) {
      ++icon_paths;
      // An icon part is either filled or stroked, and whichever it uses must carry the icon
      // colour.
      EXPECT_EQ(path.stroke.is_empty() ? path.fill : path.stroke.color, colors.icon);
      for (Vec2 p : path.points) EXPECT_TRUE(icon_square.expand(0.01f).contains(p)) << p.x << "," << p.y;
    }
    EXPECT_GT(icon_paths, 0);
    if (c.direction == Direction::left_to_right) {
      EXPECT_FLOAT_EQ(tile->rect.min.x, 0.0f);
      EXPECT_GE(texts[0].position.x, 28.0f + 5.0f);
      EXPECT_FLOAT_EQ(actions->rect.max.x, 400.0f);
    } else {
      EXPECT_FLOAT_EQ(tile->rect.max.x, 400.0f);
      // Mirrored, the tile ends at 400, so the title must end by 400 - 28 - 5 = 367, with the
      // actions to its left.
      EXPECT_LE(texts[0].position.x + texts[0].galley.size.x, 400.0f - 28.0f - 5.0f);
      EXPECT_LT(actions->rect.max.x, texts[0].position.x);
    }
  }
}

}  // namespace
}  // namespace korvane::orvex
