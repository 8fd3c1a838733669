// The real program under Xvfb from the keyboard alone, as a person who never touches the mouse
// uses its lists and charts: the RTP table is one Tab stop that the keys move through with the
// packet inspector following, and the GOP chart steps the access-unit inspector frame by frame.
// What the program shows is read through AT-SPI, as a screen reader reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/packets/packet_query.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "support/program.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;

// The indentation of a line of the tree: its depth below the application.
std::size_t depth_of(const std::string& tree, const std::string& text) {
  const auto at = tree.find(text);
  if (at == std::string::npos) return 0;
  const auto start = tree.rfind('\n', at);
  const std::string line = tree.substr(start == std::string::npos ? 0 : start + 1);
  return line.find_first_not_of(' ');
}

class KeyboardOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(program.wait_for_line("push button|Enter Studio|")) << program.tree();
  }

  // Presses `key` and returns the line of the object that has the focus after it.
  std::string press(const std::string& key) {
    keys(window, {key});
    focused = focused_line(program, focused);
    return focused;
  }

  // Presses Tab until the focused object's line starts with `prefix`; at most `presses` times.
  ::testing::AssertionResult tab_to(const std::string& prefix, int presses) {
    std::string walk;
    for (int i = 0; i < presses; ++i) {
      if (press("Tab").starts_with(prefix)) return ::testing::AssertionSuccess();
      walk += "  " + focused + "\n";
    }
    return ::testing::AssertionFailure() << "no \"" << prefix << "\" within " << presses << " Tabs:\n" << walk;
  }

  // The example trace from the start-up dialog's button, by the keys alone.
  ::testing::AssertionResult load_example_trace() {
    if (auto found = tab_to("push button|Example Trace|", 30); !found) return found;
    keys(window, {"Return"});
    return shows(program, "radio button|Diagnosis||checked");
  }

  Program program;
  std::string window;
  std::string focused;
};

TEST_F(KeyboardOnly, RtpTableIsOneTabStopAndThePacketInspectorFollowsItsFocus) {
  const domain::StreamSession example = domain::samples::field_sample();
  const domain::packets::RowPositions rows = domain::packets::filter_and_sort_rows(example.rtp_packets, {});
  ASSERT_GT(rows.size(), 60u);
  const auto row_line = [](std::size_t row) { return "|Row " + std::to_string(row + 1) + "|"; };
  const auto inspected = [&](std::size_t row) {
    return "|Seq " + std::to_string(example.rtp_packets[rows[row]].sequence) + "|";
  };

  ASSERT_TRUE(load_example_trace());
  keys(window, {"ctrl+4"});
  ASSERT_TRUE(shows(program, "radio button|Wire & RTP||checked"));
  // The last of the table's sortable headers, then one Tab into the rows at the selected one.
  ASSERT_TRUE(tab_to("push button|Size|", 80));
  ASSERT_NE(press("Tab").find(row_line(0)), std::string::npos) << focused;
  EXPECT_TRUE(shows(program, inspected(0)));
  // The rows sit inside the table's own object, which a screen reader names.
  const std::string tree = program.tree();
  ASSERT_NE(tree.find("|Packet Stream · RTP|"), std::string::npos) << tree;
  EXPECT_GT(depth_of(tree, row_line(0)), depth_of(tree, "|Packet Stream · RTP|")) << tree;

  // Page Down moves the focus a page of rows on, and the inspector shows that row's packet.
  const std::string after_page = press("Page_Down");
  std::size_t paged = 0;
  for (std::size_t row = 1; row < 40 && paged == 0; ++row) {
    if (after_page.find(row_line(row)) != std::string::npos) paged = row;
  }
  ASSERT_GT(paged, 3u) << after_page;
  EXPECT_TRUE(shows(program, inspected(paged)));

  // End goes to the last row, brought into view, and the inspector follows.
  const std::size_t last = rows.size() - 1;
  EXPECT_NE(press("End").find(row_line(last)), std::string::npos) << focused;
  EXPECT_TRUE(shows(program, inspected(last)));
  const auto last_row = program.rect_of(row_line(last));
  const auto first_header = program.rect_of("push button|#|");
  ASSERT_TRUE(last_row && first_header) << program.tree();
  EXPECT_GT(last_row->y, first_header->y);
  screenshot("keyboard-rtp-table-end.png");

  // One Tab leaves the table; Shift+Tab comes back to the row the focus left.
  const std::string out = press("Tab");
  EXPECT_EQ(out.find("|Row "), std::string::npos) << out;
  EXPECT_FALSE(out.empty());
  EXPECT_NE(press("shift+Tab").find(row_line(last)), std::string::npos) << focused;
  EXPECT_NE(press("Up").find(row_line(last - 1)), std::string::npos) << focused;
  EXPECT_TRUE(shows(program, inspected(last - 1)));
}

TEST_F(KeyboardOnly, GopChartStepsTheAccessUnitInspector) {
  ASSERT_TRUE(load_example_trace());
  keys(window, {"ctrl+3"});
  ASSERT_TRUE(shows(program, "radio button|GOP & Codec||checked"));
  ASSERT_TRUE(tab_to("chart|", 40));
  // Home selects the first frame, Right the next one; the chart's name tells the selected frame
  // and the inspector shows it.
  EXPECT_TRUE(press("Home").starts_with("chart|Frame #0 [")) << focused;
  EXPECT_TRUE(shows(program, "label|#0|"));
  EXPECT_TRUE(press("Right").starts_with("chart|Frame #1 [")) << focused;
  EXPECT_TRUE(shows(program, "label|#1|"));
  EXPECT_TRUE(press("Right").starts_with("chart|Frame #2 [")) << focused;
  EXPECT_TRUE(shows(program, "label|#2|"));
  screenshot("keyboard-gop-chart-right.png");
  EXPECT_TRUE(press("Left").starts_with("chart|Frame #1 [")) << focused;
  EXPECT_TRUE(shows(program, "label|#1|"));
}

}  // namespace
}  // namespace korvane::program
