// The data table from the keyboard: one Tab stop however many rows it has, entered at the
// selected row (else the first), left by the next Tab; the arrow, page, Home and End keys move the
// focus from the focused row, report it as a click and bring it into view; the table and its
// focused row are reported to the accessibility tree.
#include "components/data_table/keys.hpp"
#include "components/data_table/rows.hpp"
#include "components/data_table/widget.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_frame.hpp"

namespace korvane::orvex {
namespace {

using testing::WidgetFrame;

TEST(DataTableKeys, StepsFromTheFocusedRow) {
  struct Case {
    Key key;
    std::size_t focused;
    std::size_t target;
  };
  // 100 rows, pages of 8.
  const Case cases[] = {
      {Key::ArrowDown, 5, 6},  {Key::ArrowDown, 99, 99}, {Key::ArrowUp, 5, 4},   {Key::ArrowUp, 0, 0},
      {Key::PageDown, 5, 13},  {Key::PageDown, 95, 99},  {Key::PageUp, 20, 12},  {Key::PageUp, 5, 0},
      {Key::Home, 57, 0},      {Key::End, 3, 99},
  };
  for (const Case& c : cases) {
    InputState input;
    InputFrame frame;
    frame.events = {KeyEvent{c.key, true, false, {}}, KeyEvent{c.key, false, false, {}}};
    input.begin_pass(frame, true);
    EXPECT_EQ(data_table::key_step(input, c.focused, 100, 8), c.target) << int(c.key) << " from " << c.focused;
    EXPECT_EQ(input.count_presses(c.key), 0u) << "the key is consumed";
  }
  InputState input;
  InputFrame frame;
  frame.events = {KeyEvent{Key::ArrowDown, true, false, {.ctrl = true}}, KeyEvent{Key::ArrowLeft, true, false, {}}};
  input.begin_pass(frame, true);
  EXPECT_FALSE(data_table::key_step(input, 5, 100, 8));
  EXPECT_EQ(input.count_presses(Key::ArrowDown), 1u);
}

TEST(DataTableKeys, PagesAndTheRowInView) {
  EXPECT_EQ(data_table::page_rows(200, 24), 8u);
  EXPECT_EQ(data_table::page_rows(10, 24), 1u);
  EXPECT_EQ(data_table::page_rows(NAN, 24), 1u);
  // A viewport of 200 scrolled by 240 shows rows 10 to 17 whole.
  EXPECT_EQ(data_table::offset_showing_row(240, 200, 24, 24, 12), 240);
  EXPECT_EQ(data_table::offset_showing_row(240, 200, 24, 24, 9), 216);
  EXPECT_EQ(data_table::offset_showing_row(240, 200, 24, 24, 18), 256);
  EXPECT_EQ(data_table::entry_row(std::nullopt, std::nullopt, 5), 0u);
  EXPECT_EQ(data_table::entry_row(std::nullopt, 3, 5), 3u);
  EXPECT_EQ(data_table::entry_row(std::nullopt, 7, 5), 0u);  // a selection past the rows
  EXPECT_EQ(data_table::entry_row(4, 3, 5), 4u);
}

// A button, a table of `rows` rows 240 high with the caller's selection, and a button below.
struct Window {
  std::size_t rows = 1000;
  std::optional<std::size_t> selected;
  DataTableResponse last;
  Id before, after, table_key;

  void operator()(Ui& ui) {
    before = ui.allocate_exact_size({60, 20}, Sense::click_sense()).id;
    DataTable table{.selected_row = selected,
                    .row_height = 24.0f,
                    .id = Id::from_name("packets"),
                    .columns = {{"#", ColumnWidth::fixed(68), true, ColumnAlign::Right},
                                {"Continuity", ColumnWidth::flexible(1, 120), false, ColumnAlign::Left}},
                    .height = 240.0f,
                    .label = "Packets"};
    table_key = ui.id().with(table.id);
    last = data_table::show(ui, table, rows, [](TableRow& row, std::size_t i) { data_table::mono_cell(row, std::to_string(i)); });
    if (last.clicked_row) selected = last.clicked_row;
    after = ui.allocate_exact_size({60, 20}, Sense::click_sense()).id;
  }
  Id row(std::size_t i) const { return table_key.with("row", i); }
};

class TableKeys : public ::testing::Test {
 protected:
  void press(Key key, Modifiers modifiers = {}) {
    f.headless.key(key, modifiers);
    // A row the focus arrives at by Tab is brought into view in the next frame, and the toolkit's
    // scroll areas move in the frame after they are told to.
    for (int frame = 0; frame < 3; ++frame) out = f.frame(draw, {600, 500});
  }
  bool shown(std::size_t row) const { return row >= w.last.first_visible_row && row < w.last.end_visible_row; }

  WidgetFrame f;
  Window w;
  std::function<void(Ui&)> draw = [this](Ui& ui) { w(ui); };
  FrameOutput out;
};

TEST_F(TableKeys, OneTabStopEnteredAtTheFirstRowAndLeftByTheNextTab) {
  out = f.frame(draw, {600, 500});
  press(Key::Tab);
  ASSERT_EQ(f.headless.ctx.focused_id(), w.before);
  press(Key::Tab);  // the sortable "#" header
  press(Key::Tab);
  EXPECT_EQ(f.headless.ctx.focused_id(), w.row(0));
  EXPECT_FALSE(w.last.clicked_row) << "entering the table moves nothing";
  press(Key::Tab);
  EXPECT_EQ(f.headless.ctx.focused_id(), w.after);
  press(Key::Tab, {.shift = true});
  EXPECT_EQ(f.headless.ctx.focused_id(), w.row(0));
  press(Key::Tab, {.shift = true});
  press(Key::Tab, {.shift = true});
  EXPECT_EQ(f.headless.ctx.focused_id(), w.before);
}

TEST_F(TableKeys, KeysMoveFromTheFocusedRowAndTheViewFollows) {
  w.selected = 600;  // out of view
  out = f.frame(draw, {600, 500});
  ASSERT_FALSE(shown(600));
  f.headless.ctx.request_focus(w.before);
  press(Key::Tab);
  press(Key::Tab);
  ASSERT_EQ(f.headless.ctx.focused_id(), w.row(600)) << "Tab enters at the selected row";
  EXPECT_TRUE(shown(600));

  press(Key::ArrowDown);
  EXPECT_EQ(w.selected, 601u);
  EXPECT_EQ(f.headless.ctx.focused_id(), w.row(601));
  press(Key::PageDown);
  EXPECT_GT(*w.selected, 605u);
  EXPECT_EQ(f.headless.ctx.focused_id(), w.row(*w.selected));
  EXPECT_TRUE(shown(*w.selected));
  press(Key::End);
  EXPECT_EQ(w.selected, 999u);
  EXPECT_TRUE(shown(999));
  press(Key::ArrowUp);
  EXPECT_EQ(w.selected, 998u);
  press(Key::Home);
  EXPECT_EQ(w.selected, 0u);
  EXPECT_EQ(w.last.first_visible_row, 0u);
  press(Key::PageUp);  // already the first row
  EXPECT_EQ(w.selected, 0u);

  // The rows above and below are no Tab stops: the next Tab leaves the table.
  press(Key::Tab);
  EXPECT_EQ(f.headless.ctx.focused_id(), w.after);
}

TEST_F(TableKeys, AClickedRowHoldsTheFocusAndTheKeysMoveFromIt) {
  w.rows = 20;
  w.selected = 2;
  out = f.frame(draw, {600, 500});
  const AccessNode* sixth = out.access_tree.find(w.row(5));
  ASSERT_NE(sixth, nullptr);
  f.headless.click(sixth->bounds.center());
  out = f.frame(draw, {600, 500});
  ASSERT_EQ(w.selected, 5u);
  ASSERT_EQ(f.headless.ctx.focused_id(), w.row(5));
  press(Key::ArrowDown);
  EXPECT_EQ(w.selected, 6u);
  // The caller moves the selection elsewhere: the keys still go from the focused row.
  w.selected = 15;
  press(Key::ArrowUp);
  EXPECT_EQ(w.selected, 5u);
  EXPECT_EQ(f.headless.ctx.focused_id(), w.row(5));
}

TEST_F(TableKeys, TheTableAndItsFocusedRowAreReported) {
  w.selected = 3;
  out = f.frame(draw, {600, 500});
  f.headless.ctx.request_focus(w.row(3));
  press(Key::ArrowDown);
  const AccessNode* table = out.access_tree.find(w.table_key);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role, AccessRole::group);
  EXPECT_EQ(table->label, "Packets");
  const AccessNode* row = out.access_tree.find(w.row(4));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->parent, w.table_key);
  EXPECT_EQ(row->label, "Row 5");
  EXPECT_TRUE(row->focused);
  EXPECT_TRUE(row->has_action(AccessAction::focus));
  EXPECT_EQ(row->toggled, true);
  const AccessNode* other = out.access_tree.find(w.row(3));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->focused);
  EXPECT_EQ(other->toggled, false);

  // The key's frame announced the row that got the focus.
  f.headless.key(Key::ArrowDown);
  out = f.frame(draw, {600, 500});
  bool announced = false;
  for (const AccessEvent& event : out.access_events) {
    if (event.id == w.row(5) && event.info.label == "Row 6") announced = true;
  }
  EXPECT_TRUE(announced);
}

}  // namespace
}  // namespace korvane::orvex
