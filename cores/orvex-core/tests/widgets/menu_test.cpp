#include <gtest/gtest.h>

#include <map>

#include "menu/behavior_menu.hpp"
#include "toolkit/layers.hpp"
#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(MenuRow, DesiredWidthAndColours) {
  EXPECT_EQ(menu::row_desired_width(40, 0), 200.0f);
  EXPECT_EQ(menu::row_desired_width(150, 40), 254.0f);
  EXPECT_EQ(menu::row_desired_width(NAN, 40), 200.0f);
  const Theme dark = Theme::dark_theme();
  const Theme light = Theme::light_theme();
  auto halved = [](Color c) {
    return Color::from_rgba_premultiplied((c.r() + 1) / 2, (c.g() + 1) / 2, (c.b() + 1) / 2, (c.a() + 1) / 2);
  };
  EXPECT_EQ(menu::row_content_color(dark, true, false, false), dark.text);
  EXPECT_EQ(menu::row_content_color(dark, true, true, false), dark.danger);
  EXPECT_EQ(menu::row_content_color(dark, false, true, false), halved(dark.text_muted));  // muted, not danger
  EXPECT_EQ(menu::row_content_color(dark, true, false, true), Color::from_hex(0xFB923C));
  EXPECT_EQ(menu::row_content_color(light, true, false, true), Color::from_hex(0xC2410C));
  EXPECT_EQ(menu::row_highlight(dark, true, 1.0f), Color::from_rgba_unmultiplied(0xF5, 0x9E, 0x0B, 34));
  EXPECT_EQ(menu::row_highlight(dark, false, 1.0f), dark.accent_subtle);
  EXPECT_EQ(menu::row_highlight(dark, false, 0.0f), Color::transparent());
}

TEST(MenuRow, StepEnabledItem) {
  const Id a = Id::from_name("a"), b = Id::from_name("b"), c = Id::from_name("c"), d = Id::from_name("d");
  const std::vector<NavigationEntry> items{{a, true}, {b, false}, {c, true}, {d, true}};
  using behavior_state::step_enabled_item;
  EXPECT_EQ(step_enabled_item(items, Id(), 0, false), a);
  EXPECT_EQ(step_enabled_item(items, Id(), 1, false), d);
  EXPECT_EQ(step_enabled_item(items, a, 2, false), c);  // b is disabled
  EXPECT_EQ(step_enabled_item(items, d, 2, false), a);  // wraps
  EXPECT_EQ(step_enabled_item(items, a, 2, true), d);
  EXPECT_EQ(step_enabled_item(items, b, 2, true), d);   // not among the enabled: the last
  EXPECT_EQ(step_enabled_item({{a, false}}, a, 2, false), std::nullopt);
}

// File (Open, a disabled row, Recent ▸ (One, Two), Quit), a disabled Edit menu and Help (About).
class DemoMenus {
 public:
  WidgetFrame f;
  std::map<std::string, Response> seen;
  FrameOutput out;
  float wide_label = 0.0f;

  FrameOutput frame() {
    seen.clear();
    out = f.frame([&](Ui& ui) {
      menu::menu_bar(ui, "bar", [&](Ui& bar) {
        seen["File"] = menu::menu_button(bar, "File", [&](Ui& m) {
          seen["Open"] = menu::item_shim(MenuItem{.label = "Open", .shortcut = KeyboardShortcut{{.ctrl = true}, Key::O}}, m);
          seen["Gone"] = menu::item_shim(MenuItem{.label = "Gone", .enabled = false}, m);
          seen["Recent"] = menu::menu_button(m, "Recent", [&](Ui& s) {
                             seen["One"] = menu::item_shim(MenuItem{.label = "One"}, s);
                             seen["Two"] = menu::item_shim(MenuItem{.label = "Two"}, s);
                           }).button;
          seen["Quit"] = menu::item_shim(MenuItem{.label = wide_label > 0 ? std::string(std::size_t(wide_label), 'W') : "Quit", .danger = true}, m);
        }).button;
        Ui off = bar.new_child(UiBuilder{}.with_disabled().with_max_rect(bar.available_rect()).with_direction(Direction::left_to_right));
        seen["Edit"] = menu::menu_button(off, "Edit", [](Ui&) {}).button;
        bar.advance_cursor_after_rect(seen["Edit"].rect);
        seen["Help"] = menu::menu_button(bar, "Help", [&](Ui& m) { seen["About"] = menu::item_shim(MenuItem{.label = "About"}, m); }).button;
      });
    });
    return out;
  }
  void key(Key k) {
    f.headless.key(k);
    frame();
    frame();
  }
  Id focus() const { return f.headless.ctx.focused_id(); }
  bool is(const char* name) const { return seen.count(name) && focus() == seen.at(name).id; }
};

TEST(MenuKeyboard, DownAndUpOpenAtFirstAndLastEnabledRow) {
  DemoMenus m;
  m.frame();
  m.f.headless.ctx.request_focus(m.seen["File"].id);
  m.key(Key::ArrowDown);
  EXPECT_TRUE(m.is("Open"));
  EXPECT_EQ(m.seen["Open"].rect.height(), 28.0f);
  m.key(Key::ArrowDown);
  EXPECT_TRUE(m.is("Recent"));  // the disabled row is skipped
  m.key(Key::ArrowDown);
  EXPECT_TRUE(m.is("Quit"));
  m.key(Key::ArrowDown);
  EXPECT_TRUE(m.is("Open"));  // wraps
  m.key(Key::End);
  EXPECT_TRUE(m.is("Quit"));
  m.key(Key::Home);
  EXPECT_TRUE(m.is("Open"));
  m.key(Key::Escape);
  EXPECT_TRUE(m.is("File"));
  EXPECT_FALSE(m.seen.count("Open"));  // closed
  m.key(Key::ArrowUp);
  EXPECT_TRUE(m.is("Quit"));
}

TEST(MenuKeyboard, RightOpensSubmenuAndEscapeReturnsToItsRow) {
  DemoMenus m;
  m.frame();
  m.f.headless.ctx.request_focus(m.seen["File"].id);
  m.key(Key::ArrowDown);
  m.key(Key::ArrowDown);
  ASSERT_TRUE(m.is("Recent"));
  m.key(Key::ArrowRight);
  EXPECT_TRUE(m.is("One"));
  EXPECT_GT(m.seen["One"].rect.left(), m.seen["Recent"].rect.right());
  m.key(Key::ArrowDown);
  EXPECT_TRUE(m.is("Two"));
  m.key(Key::Escape);
  EXPECT_TRUE(m.is("Recent"));
  EXPECT_FALSE(m.seen.count("One"));
  EXPECT_TRUE(m.seen.count("Open"));  // the parent menu stays open
}

TEST(MenuKeyboard, LeftAndRightWalkTheBarSkippingTheDisabledMenu) {
  DemoMenus m;
  m.frame();
  m.f.headless.ctx.request_focus(m.seen["File"].id);
  m.key(Key::ArrowDown);
  m.key(Key::ArrowRight);  // from the Open row: next menu, Edit is disabled
  EXPECT_TRUE(m.is("About"));  // the neighbour's menu opens at its first row
  EXPECT_FALSE(m.seen.count("Open"));
  m.key(Key::ArrowLeft);  // from Help's row back to File, which the bar drew before Help
  EXPECT_TRUE(m.is("Open"));
  EXPECT_FALSE(m.seen.count("About"));
  m.key(Key::ArrowLeft);  // wraps from the first to the last
  EXPECT_TRUE(m.is("About"));
  m.key(Key::Escape);
  EXPECT_TRUE(m.is("Help"));
  m.key(Key::ArrowRight);  // on a heading whose menu is closed: the focus moves, no menu opens
  EXPECT_TRUE(m.is("File"));
  EXPECT_FALSE(m.seen.count("Open"));
}

TEST(MenuKeyboard, LeftAndRightOnTheHeadingOfAnOpenMenuMoveTheMenuAlong) {
  DemoMenus m;
  m.frame();
  m.f.headless.click(m.seen["File"].rect.center());
  m.frame();
  ASSERT_TRUE(m.is("File"));  // the click leaves the focus on the heading
  ASSERT_TRUE(m.seen.count("Open"));
  m.key(Key::ArrowLeft);  // wraps to Help
  EXPECT_TRUE(m.is("About"));  // the pointer resting on File does not take the menu back
  EXPECT_FALSE(m.seen.count("Open"));
  m.f.headless.move_to(m.seen["File"].rect.center() + Vec2{2.0f, 0.0f});
  m.frame();
  m.frame();
  EXPECT_TRUE(m.is("File"));  // moving it over File does
  EXPECT_TRUE(m.seen.count("Open"));
  EXPECT_FALSE(m.seen.count("About"));
}

TEST(MenuPopup, WidthAlignsAndNeverShowsAtAWrongSize) {
  DemoMenus m;
  m.frame();
  m.f.headless.click(m.seen["File"].rect.center());
  const FrameOutput first = m.frame();
  EXPECT_EQ(first.passes, 2);  // the new popup is measured in a pass that is thrown away
  EXPECT_EQ(m.seen["Open"].rect.width(), 232.0f - 12.0f);
  EXPECT_EQ(menu::menu_width(m.f.headless.ctx, m.seen["File"].id.with("popup")), 232.0f);
  m.wide_label = 60;  // a row that needs more than 232
  m.frame();
  const float wanted = m.f.headless.ctx.fonts().text_width(FontId::proportional(13.0f), std::string(60, 'W')) + 64.0f;
  EXPECT_NEAR(menu::menu_width(m.f.headless.ctx, m.seen["File"].id.with("popup")), wanted, 1e-3);
  m.frame();
  EXPECT_NEAR(m.seen["Open"].rect.width(), wanted - 12.0f, 1e-3);
  // Clicking the button again closes the menu and leaves no focus on it.
  m.f.headless.click(m.seen["File"].rect.center());
  m.frame();
  m.frame();
  EXPECT_FALSE(m.seen.count("Open"));
  EXPECT_FALSE(m.is("File"));
}

TEST(MenuRow, DisabledRowRegisteredAndReportedWithoutSelectedState) {
  DemoMenus m;
  m.frame();
  m.f.headless.ctx.request_focus(m.seen["File"].id);
  m.key(Key::ArrowDown);
  const auto record = menu::load_navigation(m.f.headless.ctx, m.seen["File"].id.with("popup"));
  ASSERT_TRUE(record);
  ASSERT_EQ(record->rows.size(), 4u);
  EXPECT_FALSE(record->rows[1].enabled);
  const AccessNode* open = m.out.access_tree.find(m.seen["Open"].id);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->label, "Open");
  EXPECT_FALSE(open->toggled.has_value());
  const AccessNode* gone = m.out.access_tree.find(m.seen["Gone"].id);
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(gone->disabled);
}

}  // namespace
}  // namespace korvane::orvex
