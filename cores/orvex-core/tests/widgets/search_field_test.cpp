/*
 * Checks the search field's sizing, layout, colour and composition rules as pure functions, then
 * its behaviour as a live widget in a headless frame. A small page object owns the query and
 * passes it to the field, which edits it in place, so tests read the query after each drawn frame.
 * Focus is gained or lost across frames: a click, the start of editing and the typed text each
 * need their own frame, in that order. Escape has several meanings, and the tests fix which
 * applies: composing, clearing or leaving.
 */
#include "components/search_field/widget.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "theme/color_mix.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(SearchFieldWidth, Rules) {
  struct Case {
    std::optional<float> desired;
    float available;
    float expected;
  };
  // Without a wanted width the field takes 280, cut to the available width but never below 24. A
  // wanted width is raised to at least 72. NAN takes the available width, or 240 when that is
  // infinite.
  const Case cases[] = {
      {std::nullopt, INFINITY, 280}, {std::nullopt, 50, 50}, {0, 300, 72},   {190, 600, 190},
      {NAN, 300, 300},               {NAN, INFINITY, 240},   {10, INFINITY, 72}, {std::nullopt, 10, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(search_field::width(c.desired, c.available), c.expected) << c.available;
}

TEST(SearchFieldLayout, ButtonsMagnifierAndReserve) {
  struct Case {
    float width;
    bool query;
    std::optional<float> badge_text;
    bool clear;
    bool magnifier;
    float reserve;
    float editor_left;
  };
  // The reserve is the space kept free at the right edge: 28 for the clear button, 8 for nothing,
  // and the pill plus 12 for a badge. The pill is the text plus 10: a text of 30 gives 40 and
  // reserves 52, while 4 gives 14, raised to 20, and reserves 32.
  const Case cases[] = {
      {280, true, std::nullopt, true, true, 28, 28},  {280, false, std::nullopt, false, true, 8, 28},
      {280, false, 30.0f, false, true, 52, 28},       {280, false, 4.0f, false, true, 32, 28},  // badge at least 20
      {50, true, std::nullopt, false, false, 8, 4},   {60, true, std::nullopt, true, false, 28, 4},
      {51, true, 30.0f, false, false, 52, 4},
  };
  for (const Case& c : cases) {
    const Rect field = Rect::from_min_size({0, 0}, {c.width, 28});
    const SearchFieldLayout l = search_field::layout(field, c.query, c.badge_text);
    EXPECT_EQ(l.clear_button, c.clear) << c.width;
    EXPECT_EQ(l.magnifier, c.magnifier) << c.width;
    EXPECT_EQ(l.right_reserve, c.reserve) << c.width;
    EXPECT_EQ(l.editor.left(), std::min(c.editor_left, c.width - 24)) << c.width;
    // The editor keeps at least 24 even over the reserve. At width 51 with a reserve of 52 the
    // right edge would be -1, so it moves to 4 + 24 = 28.
    EXPECT_EQ(l.editor.right(), std::min(c.width, std::max(c.width - c.reserve, l.editor.left() + 24))) << c.width;
  }
}

TEST(SearchFieldColors, FocusAndDisabled) {
  const Theme dark = Theme::dark_theme();
  const SearchFieldColors idle = search_field::colors(dark, true, 0);
  const Color fill = color::lerp(dark.background, dark.surface, 0.34f);
  EXPECT_EQ(idle.fill, fill);
  EXPECT_EQ(idle.border, color::lerp(fill, dark.border, 0.45f));
  EXPECT_EQ(idle.border_width, 1.0f);
  EXPECT_FALSE(idle.halo);
  EXPECT_EQ(idle.magnifier, dark.text_muted);
  const SearchFieldColors focused = search_field::colors(dark, true, 1);
  EXPECT_EQ(focused.border, dark.accent);
  EXPECT_EQ(focused.border_width, 1.5f);
  EXPECT_EQ(focused.halo, dark.accent.with_alpha(38));
  EXPECT_EQ(focused.magnifier, dark.accent_strong);
  // Full focus is passed on purpose: being disabled must win over it and suppress the halo.
  const SearchFieldColors disabled = search_field::colors(dark, false, 1);
  EXPECT_EQ(disabled.fill, dark.surface);
  EXPECT_FALSE(disabled.halo);
  EXPECT_EQ(disabled.magnifier, dark.text_muted.scaled(0.45f));
  const Theme light = Theme::light_theme();
  EXPECT_EQ(search_field::colors(light, true, 0).border, color::lerp(light.surface_raised, light.border, 0.55f));
}

TEST(SearchFieldComposition, PreeditEventsSetTheFlag) {
  using K = ImeEvent::Kind;
  // No events leave the flag as it was; otherwise the last event decides. An empty preedit or a
  // commit ends the composition, a preedit with text starts it.
  EXPECT_FALSE(search_field::composition_after(false, {}));
  EXPECT_TRUE(search_field::composition_after(true, {}));
  EXPECT_TRUE(search_field::composition_after(false, {ImeEvent{K::Preedit, "ni"}}));
  EXPECT_FALSE(search_field::composition_after(false, {ImeEvent{K::Preedit, ""}}));
  EXPECT_FALSE(search_field::composition_after(true, {ImeEvent{K::Preedit, "ni"}, ImeEvent{K::Commit, "你"}}));
}

struct Page {
  std::string query;
  SearchFieldResponse last;
  bool disabled = false;
  void operator()(Ui& ui) {
    // Must come before the field is shown, because it applies to widgets added afterwards.
    if (disabled) ui.disable();
    last = search_field::show(ui, SearchField{.text = query, .id = Id::from_name("packets"), .hint = "Filter packets",
                                              .clear_label = "Clear search", .badge = "/"});
  }
};

Id input_id(WidgetFrame& f) {
  // Rebuilds the id path of the inner text input, since focus and accessibility belong to that
  // input and not to the field around it. It must match the nesting used by the frame and the
  // widget.
  return f.headless.ctx.root_id().with("widgets").with(Id::from_name("packets")).with("input");
}

void focus_and_type(WidgetFrame& f, Page& page, const std::string& text) {
  auto draw = [&](Ui& ui) { page(ui); };
  // The first frame exists only to give the field a rect to click. After the click, one more frame
  // lets the editor start before the text arrives; text sent earlier could be lost.
  f.frame(draw);
  f.headless.click(page.last.response.rect.center());
  f.frame(draw);
  f.frame(draw);
  f.headless.pending.push_back(TextEvent{text});
  f.frame(draw);
}

FrameOutput chord(WidgetFrame& f, Page& page, Key key, Modifiers modifiers) {
  // The modifiers are set both as held state and on the key event, and the held state is reset
  // afterwards so that later typing is not taken as a shortcut.
  f.headless.modifiers = modifiers;
  f.headless.key(key, modifiers);
  FrameOutput out = f.frame([&](Ui& ui) { page(ui); });
  f.headless.modifiers = {};
  return out;
}

TEST(SearchField, EscapeClearsThenLeavesAndUndoRestores) {
  WidgetFrame f;
  Page page;
  auto draw = [&](Ui& ui) { page(ui); };
  focus_and_type(f, page, "hik");
  ASSERT_EQ(page.query, "hik");
  f.headless.key(Key::Escape);
  const FrameOutput out = f.frame(draw);
  EXPECT_EQ(page.query, "");
  EXPECT_TRUE(page.last.cleared);
  EXPECT_TRUE(page.last.response.changed);
  bool reported = false;
  for (const AccessEvent& e : out.access_events) {
    // The change must be announced for the inner input and carry the text from before the clear,
    // not just the new empty value.
    if (e.kind == AccessEventKind::value_changed && e.id == input_id(f)) reported = e.info.previous_text == "hik";
  }
  EXPECT_TRUE(reported);
  f.frame(draw);
  f.frame(draw);
  EXPECT_TRUE(f.headless.ctx.has_focus(input_id(f)));
  EXPECT_EQ(page.query, "");  // the editor does not write its old text back

  // One undo step brings the whole query back, so the clear must be part of the editor's undo
  // history even though it did not come from typing.
  chord(f, page, Key::Z, Modifiers{.ctrl = true});
  f.frame(draw);
  EXPECT_EQ(page.query, "hik");
  f.headless.pending.push_back(TextEvent{"v"});
  f.frame(draw);
  EXPECT_EQ(page.query, "hikv");  // typing goes on after the restored text

  f.headless.key(Key::Escape);
  f.frame(draw);
  // The query is already empty after the previous Escape, so this one clears nothing and gives up
  // focus, which shows one frame later.
  f.headless.key(Key::Escape);
  f.frame(draw);
  EXPECT_FALSE(page.last.cleared);
  f.frame(draw);
  EXPECT_FALSE(f.headless.ctx.has_focus(input_id(f)));
}

TEST(SearchField, EscapeDuringCompositionChangesNothing) {
  WidgetFrame f;
  Page page;
  auto draw = [&](Ui& ui) { page(ui); };
  focus_and_type(f, page, "cam");
  f.headless.pending.push_back(ImeEvent{ImeEvent::Kind::Preedit, "ni"});
  f.frame(draw);
  f.headless.key(Key::Escape);
  f.frame(draw);
  f.frame(draw);
  // `last` holds only the second of the two frames, so the unchanged query is what covers the
  // frame with the Escape itself.
  EXPECT_EQ(page.query, "cam");
  EXPECT_FALSE(page.last.cleared);
  EXPECT_TRUE(f.headless.ctx.has_focus(input_id(f)));
}

TEST(SearchField, ClearButtonAndDisabledEscape) {
  WidgetFrame f;
  Page page;
  auto draw = [&](Ui& ui) { page(ui); };
  focus_and_type(f, page, "rtsp");
  // 14 from the right edge is the middle of the 28 reserved for the clear button, and 14 down is
  // the middle of the field's height.
  f.headless.click({280 - 14, 14});
  f.frame(draw);
  EXPECT_EQ(page.query, "");
  EXPECT_TRUE(page.last.cleared);
  f.frame(draw);
  f.frame(draw);
  EXPECT_TRUE(f.headless.ctx.has_focus(input_id(f)));
  chord(f, page, Key::Z, Modifiers{.ctrl = true});
  f.frame(draw);
  EXPECT_EQ(page.query, "rtsp");

  page.disabled = true;
  f.headless.key(Key::Escape);
  f.frame(draw);
  EXPECT_EQ(page.query, "rtsp");
  EXPECT_FALSE(page.last.cleared);
}

TEST(SearchField, MagnifierAreaFocusesAndAccessibilityReadsTheQuery) {
  WidgetFrame f;
  Page page;
  page.query = "secret-ish";
  auto draw = [&](Ui& ui) { page(ui); };
  f.frame(draw);
  // The editor starts at 28, so x = 8 misses it and lands on the magnifier area, which has to pass
  // the focus on.
  f.headless.click({8, 14});
  f.frame(draw);
  const FrameOutput out = f.frame(draw);
  EXPECT_TRUE(f.headless.ctx.has_focus(input_id(f)));
  f.frame(draw);  // the editor starts editing
  f.headless.pending.push_back(TextEvent{"!"});
  f.frame(draw);
  EXPECT_TRUE(page.last.response.has_focus);
  EXPECT_EQ(page.query, "!");  // focus from the keyboard side selects the whole query, as Tab does
  // `out` was taken before the "!" was typed, so the node still carries the original query.
  const AccessNode* node = out.access_tree.find(input_id(f));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->label, "Filter packets");
  EXPECT_EQ(node->value, "secret-ish");
}

TEST(SearchField, BadgeOnlyWhenEmptyAndIdleAndDisabledLook) {
  WidgetFrame f;
  Page page;
  page.disabled = true;
  f.frame([&](Ui& ui) { page(ui); });
  const auto rects = f.shapes_of<RectShape>();
  // fill, border and the badge pill; no halo while disabled
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].fill, f.theme().surface);
  // The query is empty, so no clear button competes for the right end and the pill sits 6 from the
  // edge.
  EXPECT_EQ(rects[2].rect.right(), 280 - 6);
  EXPECT_EQ(rects[2].rect.height(), 18);
  EXPECT_EQ(rects[2].fill, color::lerp(f.theme().surface, f.theme().surface_hover, 0.55f));
  EXPECT_TRUE(f.shapes_of<LineShape>().empty());
}

}  // namespace
}  // namespace korvane::orvex
