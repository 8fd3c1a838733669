/*
 * Checks the tab strip from its size table and width arithmetic up to drawn strips driven by
 * clicks and keys. Showing a strip writes the selection back into the Tabs passed in, so the tests
 * keep one Tabs object across frames and read its selected index after each. Input is queued on
 * the headless context before a frame and takes effect when that frame is drawn.
 */
#include "components/tabs/widget.hpp"

#include <gtest/gtest.h>

#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(TabsMetrics, ByStyleAndSize) {
  struct Case {
    TabStyle style;
    SizeVariant size;
    bool comfortable;
    float height, font, icon;
  };
  // Density changes the Default size, 28 high when comfortable and 24 when not; the Underline
  // style has its own heights, such as 38 for Large.
  const Case cases[] = {
      {TabStyle::Segmented, SizeVariant::Default, true, 28, 13, 15},  {TabStyle::Segmented, SizeVariant::Default, false, 24, 12, 13.5f},
      {TabStyle::Segmented, SizeVariant::Large, true, 34, 13.5f, 15}, {TabStyle::Underline, SizeVariant::Small, true, 30, 13, 15},
      {TabStyle::Underline, SizeVariant::Medium, true, 34, 13, 15},   {TabStyle::Underline, SizeVariant::Large, false, 38, 13, 15},
  };
  for (const Case& c : cases) {
    const TabMetrics m = tabs::metrics(c.style, c.size, c.comfortable);
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(m.font_size, c.font);
    EXPECT_EQ(m.icon_size, c.icon);
  }
  EXPECT_EQ(tabs::metrics(TabStyle::Segmented, SizeVariant::Small, true).gap, 2.0f);
  EXPECT_EQ(tabs::metrics(TabStyle::Underline, SizeVariant::Small, true).inset, 0.0f);
}

TEST(TabsLayout, WidthsShrinkAndFill) {
  const TabMetrics seg = tabs::metrics(TabStyle::Segmented, SizeVariant::Medium, true);
  const std::vector<float> natural{90, 100, 80, 110};
  // The strip's full natural width: three gaps of 2 between four tabs, the 380 of the tabs
  // themselves, and 4 for the two ends, 390 in all.
  const float total = 2 * 3 + 380 + 4;
  EXPECT_EQ(tabs::strip_width(total, 1000, false), 390.0f);
  EXPECT_EQ(tabs::tab_widths(natural, 390, seg, false), natural);
  EXPECT_EQ(tabs::strip_width(total, 200, false), 200.0f);
  const auto shrunk = tabs::tab_widths(natural, 200, seg, false);
  // Gaps and ends keep their 10, so 190 of the 200 is shared out in proportion to the natural
  // widths; the first tab goes from 90 to 45.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(shrunk[i], natural[i] * 190.0f / 380.0f);
  const TabMetrics under = tabs::metrics(TabStyle::Underline, SizeVariant::Medium, true);
  EXPECT_EQ(tabs::strip_width(0, 600, true), 600.0f);
  // A filling strip takes the available width but does not go below 120, even when that overflows
  // the 100 on offer.
  EXPECT_EQ(tabs::strip_width(0, 100, true), 120.0f);
  // Filling ignores the natural widths: the 8 of spacing comes off 600 and the three tabs share
  // the rest equally.
  for (float w : tabs::tab_widths({10, 20, 30}, 600, under, true)) EXPECT_FLOAT_EQ(w, (600.0f - 8.0f) / 3.0f);
  EXPECT_EQ(tabs::tab_width(10.0f, false, 15, std::nullopt), 52.0f);
}

// The middle tab is disabled, so the tests can see it skipped by the keys and dimmed when drawn.
// The index is passed on unchecked, which lets a test start out of range.
Tabs three(std::size_t selected) {
  return Tabs{.tabs = {{std::nullopt, "Wall", 47, true}, {std::nullopt, "GOP", 230, false}, {std::string("12"), "Wire", 230, true}},
              .selected = selected};
}

TEST(Tabs, ClampsReportsRadioButtonsAndDimsDisabled) {
  WidgetFrame f;
  Tabs options = three(7);
  Response r;
  const FrameOutput out = f.frame([&](Ui& ui) { r = tabs::show(ui, options); });
  // Index 7 is beyond the last of three tabs, so showing the strip brings it down to 2 and stores
  // that.
  EXPECT_EQ(options.selected, 2u);
  int radios = 0, selected = 0, disabled = 0;
  for (const AccessNode* node : out.access_tree.nodes()) {
    if (node->role != AccessRole::radio_button) continue;
    ++radios;
    selected += node->toggled == std::optional<bool>(true);
    disabled += node->disabled;
  }
  // The disabled tab is still published, so assistive technology sees all three with one of them
  // selected.
  EXPECT_EQ(radios, 3);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(disabled, 1);
  EXPECT_EQ(r.rect.height(), 28.0f);
  bool dim_label = false;
  const Color muted_45 = f.theme().text_muted.scaled(0.45f);
  for (const auto& t : f.shapes_of<TextShape>()) dim_label |= t.galley.text == "GOP" && t.color == muted_45;
  EXPECT_TRUE(dim_label);
}

TEST(Tabs, ClickAndKeyboardSteps) {
  WidgetFrame f;
  Tabs options = three(0);
  Response r;
  f.frame([&](Ui& ui) { r = tabs::show(ui, options); });
  f.headless.key(Key::ArrowRight);  // no tab has focus: nothing happens
  f.frame([&](Ui& ui) { r = tabs::show(ui, options); });
  EXPECT_EQ(options.selected, 0u);
  // The click changes no selection but gives the strip the focus that the arrow keys below depend
  // on.
  f.headless.click({10, 10});
  f.frame([&](Ui& ui) { r = tabs::show(ui, options); });
  EXPECT_FALSE(r.changed);  // the current tab clicked again
  struct Step {
    Key key;
    std::size_t expected;
  };
  // Starting from 0, the right arrow passes over disabled tab 1 to 2, then wraps round to 0; the
  // left arrow wraps back to 2. Each step starts from the one before, so the order matters.
  const Step steps[] = {{Key::ArrowRight, 2}, {Key::ArrowRight, 0}, {Key::ArrowLeft, 2}, {Key::Home, 0}, {Key::End, 2}};
  for (const Step& s : steps) {
    f.headless.key(s.key);
    f.frame([&](Ui& ui) { r = tabs::show(ui, options); });
    EXPECT_EQ(options.selected, s.expected) << int(s.key);
    f.frame([&](Ui& ui) { r = tabs::show(ui, options); });
  }
}

TEST(Tabs, UnderlineIndicatorAndBadgeThatDoesNotFit) {
  WidgetFrame f;
  Tabs options{.tabs = {{std::string("123"), "A", 230, true}, {std::nullopt, "Long label", 230, true}}, .style = TabStyle::Underline};
  f.frame([&](Ui& ui) { tabs::show(ui, options); });
  const auto rects = f.shapes_of<RectShape>();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].fill, f.theme().accent);
  // The selected tab's accent bar is the first rectangle painted, 2 high; the strip's rule is a
  // line shape and is counted separately.
  EXPECT_EQ(rects[0].rect.height(), 2.0f);
  EXPECT_EQ(f.shapes_of<LineShape>().size(), 1u);
  WidgetFrame narrow;
  Tabs squeezed{.tabs = {{std::string("999"), "Packets", 230, true}, {std::nullopt, "Other", 230, true}}};
  narrow.frame([&](Ui& ui) { tabs::show(ui, squeezed); }, {80, 100});
  int texts_999 = 0;
  for (const auto& t : narrow.shapes_of<TextShape>()) texts_999 += t.galley.text == "999";
  // In a strip 80 wide the badge is left out altogether, not elided or squeezed.
  EXPECT_EQ(texts_999, 0);
}

}  // namespace
}  // namespace korvane::orvex
