/*
 * Checks the records that widgets and menus keep in the context between passes: column widths,
 * flags, the installed theme, and menu navigation. Records are found by ids derived from a
 * widget's or menu's id, so a store and its load must derive the same one. Menu records also carry
 * a pass number, which decides whether a write counts and whether an open submenu is still
 * current.
 */
#include "components/state/widget_state.hpp"

#include <gtest/gtest.h>

#include "../toolkit/headless.hpp"
#include "menu/navigation_memory.hpp"
#include "theme/theme.hpp"

namespace korvane::orvex {
namespace {

using testing::Headless;

TEST(WidgetState, ColumnWidthsAndFlags) {
  Headless h;
  const Id table = Id::from_name("rtsp-rtcp-datatable").with("col-widths");
  data_table::store_column_widths(h.ctx, table, {80, 120, 200}, 400);
  EXPECT_EQ(data_table::load_column_widths(h.ctx, table)->widths, (std::vector<float>{80, 120, 200}));
  // Forgetting hands back the record it removes, so the caller can still read the available width;
  // the next load finds nothing.
  EXPECT_EQ(data_table::forget_column_widths(h.ctx, table)->available, 400.0f);
  EXPECT_FALSE(data_table::load_column_widths(h.ctx, table));
  data_table::store_auto_follow(h.ctx, Id::from_name("t").with("auto-follow"), true);
  const auto follow = *data_table::load_auto_follow(h.ctx, Id::from_name("t").with("auto-follow"));
  EXPECT_TRUE(follow.following && follow.follow_option);
  EXPECT_EQ(follow.row_count, 0u);
  const Id reveal = Id::from_name("password").with("reveal-secret");
  // load_bool_flag tells a flag never stored from one stored as false; load_stored_bool reads both
  // as false.
  EXPECT_FALSE(load_bool_flag(h.ctx, reveal).has_value());
  EXPECT_FALSE(load_stored_bool(h.ctx, reveal));
  store_bool_flag(h.ctx, reveal, true);
  EXPECT_EQ(load_bool_flag(h.ctx, reveal), true);
}

TEST(WidgetState, InstalledThemeRecord) {
  Headless h;
  EXPECT_FALSE(theme::load(h.ctx));
  theme::install(Theme::dark_theme(), h.ctx);
  const auto record = theme::load_record(h.ctx, theme::installed_id());
  ASSERT_TRUE(record);
  // Compared by pointer: the record has to hold the very style object that the context uses, not
  // an equal copy.
  EXPECT_EQ(record->style_snapshot.get(), h.ctx.style().get());
  EXPECT_EQ(record->theme, Theme::dark_theme());
}

TEST(MenuMemory, RowWidthsBelongToTheirPass) {
  Headless h;
  const Id menu = Id::from_name("file").with("popup");
  const Id nav = menu::navigation_id(menu);
  menu::store_row_width(h.ctx, nav, 4, 300);  // no record: nothing
  EXPECT_FALSE(menu::load_navigation(h.ctx, menu));
  MenuNavigation record;
  record.pass = 4;
  // NaN stands for no width yet. The first width of the pass must replace it, which a plain
  // maximum may fail to do, as comparisons with NaN are false.
  record.width_this_pass = NAN;
  h.ctx.memory().insert(nav, record);
  menu::store_row_width(h.ctx, nav, 3, 500);  // an older pass changes nothing
  // The widest row wins whatever the order: 180, then 240, and 200 does not lower it.
  for (float w : {180.0f, 240.0f, 200.0f}) menu::store_row_width(h.ctx, nav, 4, w);
  EXPECT_EQ(menu::load_navigation(h.ctx, menu)->width_this_pass, 240.0f);
  const Id row = Id::from_name("quit");
  menu::store_row_entry(h.ctx, nav, 4, row, true);
  // A row stored again in the same pass updates its entry instead of adding a second one.
  menu::store_row_entry(h.ctx, nav, 4, row, false);
  const auto rows = menu::load_navigation(h.ctx, menu)->rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].enabled);
}

TEST(MenuMemory, NavigationRecordsAreCreatedWhenMissing) {
  Headless h;
  const Id a = Id::from_name("a"), b = Id::from_name("b");
  menu::store_navigation(h.ctx, a);
  const auto closed = *menu::load_navigation(h.ctx, a);
  EXPECT_EQ(closed.pending_focus, 2);
  EXPECT_TRUE(closed.closed_by_keyboard);
  EXPECT_FALSE(closed.keyboard_mode);
  // This takes the navigation id, whereas store_navigation and load_navigation take the menu's own
  // id.
  menu::store_navigation_key(h.ctx, menu::navigation_id(b), 1);
  const auto keyed = *menu::load_navigation(h.ctx, b);
  EXPECT_EQ(keyed.pending_focus, 1);
  EXPECT_TRUE(keyed.keyboard_mode);
  EXPECT_EQ(menu::load_root_heading(h.ctx, a), Id());
  EXPECT_FALSE(menu::load_completed_path(h.ctx, menu::bar_navigation_id(a)));
  menu::update_bar_state(h.ctx, menu::bar_navigation_id(a), b);
  const auto bar = *h.ctx.memory().get<MenuBarNavigation>(menu::bar_navigation_id(a));
  EXPECT_EQ(bar.keyboard_target, b);
  EXPECT_EQ(bar.switch_state, 2);
}

TEST(MenuMemory, OpenSubmenuGoesStaleAfterTwoPasses) {
  Headless h;
  const Id parent = Id::from_name("view"), sub = Id::from_name("view").with("theme");
  menu::touch_state(h.ctx, parent, 10);
  menu::touch_state(h.ctx, sub, 10);
  menu::store_menu_state(h.ctx, parent, 10, sub);
  // One pass after it was last shown, the submenu still counts as open.
  EXPECT_EQ(menu::load_menu_state(h.ctx, parent, 11), sub);
  // The parent is touched again, so only the submenu's age, 12 - 10 = 2 passes, can make the next
  // load come back empty.
  menu::touch_state(h.ctx, parent, 12);
  EXPECT_FALSE(menu::load_menu_state(h.ctx, parent, 12));  // the submenu was last shown in pass 10
  // Loading a stale submenu also clears it from the parent's record, so a load can write.
  EXPECT_FALSE(h.ctx.memory().get<MenuState>(parent.with("menu_state"))->open_item);
  menu::store_menu_state(h.ctx, parent, 12, sub);
  menu::write_menu_state(h.ctx, parent, 12);
  EXPECT_FALSE(menu::load_menu_state(h.ctx, parent, 12));
}

}  // namespace
}  // namespace korvane::orvex
