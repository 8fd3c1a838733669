// The A/B compare dialog of the real program in a real window under Xvfb, used as a person uses
// it: the example trace pinned as Baseline A, the project's GStreamer camera probed as B, the
// dialog opened from the overview, looked at through the accessibility bus and a screenshot,
// A and B swapped, the diff copied and read back from the X clipboard, and the dialog closed
// with Escape. Keys go through the X server's own input and are released at once.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;

// The pixel matches the colour within a small step per channel (anti-aliased edges, blending).
::testing::AssertionResult near_colour(const QImage& image, int x, int y, QRgb expected) {
  const QColor seen = image.pixelColor(x, y);
  const QColor want(expected);
  const bool close = std::abs(seen.red() - want.red()) <= 6 && std::abs(seen.green() - want.green()) <= 6 &&
                     std::abs(seen.blue() - want.blue()) <= 6;
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << seen.name().toStdString() << ", not "
                                       << want.name().toStdString();
}

class CompareProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
    ASSERT_TRUE(camera_.ok()) << camera_.error();
    window_ = program_.window_id();
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(enter_studio(program_));
  }

  ::testing::AssertionResult shows(const std::string& text) { return gui_testing::shows(program_, text); }
  ::testing::AssertionResult click_on(const std::string& text) { return gui_testing::click_on(program_, text); }
  int count_lines(const std::string& tree, const std::string& text) const {
    int count = 0;
    for (auto at = tree.find(text); at != std::string::npos; at = tree.find(text, at + 1)) ++count;
    return count;
  }

  // The camera outlives a slow walk on a loaded machine; its handle stops it at the test's end.
  korvane::testing::RtspCamera camera_;
  Program program_;
  std::string window_;
};

TEST_F(CompareProgram, PinnedExampleAgainstTheProbedCameraSwapsCopiesAndCloses) {
  // The example trace, pinned as Baseline A from the overview.
  ASSERT_TRUE(click_on("push button|File|"));
  ASSERT_TRUE(click_on("|Load Example Trace|"));
  ASSERT_TRUE(shows("radio button|Diagnosis||checked"));
  ASSERT_TRUE(click_on("push button|Pin Baseline A|"));

  // The camera probed as the active session B.
  const std::string url = camera_.url("/h264");
  ASSERT_TRUE(click_on("text|rtsp://192.168.1.64:554/stream1|"));
  type_text(window_, url);
  ASSERT_TRUE(click_on("push button|Probe||enabled"));
  ASSERT_TRUE(shows("Diagnosis complete"));

  // The dialog: both header cards with their verdicts, the ten rows without an eleventh, the
  // summary and the key-figure badges.
  ASSERT_TRUE(click_on("push button|A/B Compare|"));
  ASSERT_TRUE(shows("push button|Copy A/B Diff|"));
  ASSERT_TRUE(shows("|Row 10|"));
  const std::string tree = program_.tree();
  EXPECT_EQ(tree.find("|Row 11|"), std::string::npos) << tree;
  EXPECT_NE(tree.find("|Baseline A|"), std::string::npos) << tree;
  EXPECT_NE(tree.find("|Active B|"), std::string::npos) << tree;
  EXPECT_NE(tree.find("push button|Swap A / B||enabled"), std::string::npos) << tree;
  EXPECT_NE(tree.find("push button|Clear Baseline|"), std::string::npos) << tree;

  // Sizes against the body's width W, which the footer spans from Pin Baseline A to Close: the
  // header cards share W around the 42-px swap column, the four key-figure cards stand 8 apart
  // with the first three floor((W - 24) / 4) wide, and the ten rows of 22 follow each other.
  // The page behind the dialog is out of the tree: the footer's Pin Baseline A is the only one,
  // and the header's and the footer's Close the only two.
  const auto pins = program_.rects_of_each("push button|Pin Baseline A|", 1);
  const auto closes = program_.rects_of_each("push button|Close|", 2);
  ASSERT_EQ(pins.size(), 1u) << tree;
  ASSERT_EQ(closes.size(), 2u) << tree;
  const int body = closes.back().x + closes.back().w - pins.back().x;
  const auto badge_a = program_.rect_of("|Baseline A|");
  const auto badge_b = program_.rect_of("|Active B|");
  ASSERT_TRUE(badge_a && badge_b);
  EXPECT_EQ(badge_b->x - badge_a->x, (std::max(body, 520) - 42) / 2 + 42);
  int previous_x = -1;
  for (const char* caption : {"|RTP LOSS|", "|PEAK JITTER|", "|FIRST IDR|", "|CORRUPTED|"}) {
    const auto card = program_.rect_of(caption);
    ASSERT_TRUE(card) << caption;
    if (previous_x >= 0) {
      EXPECT_EQ(card->x - previous_x, (std::max(body, 520) - 24) / 4 + 8) << caption;
    }
    previous_x = card->x;
  }
  const auto row_1 = program_.rect_of("|Row 1|");
  const auto row_10 = program_.rect_of("|Row 10|");
  ASSERT_TRUE(row_1 && row_10);
  EXPECT_EQ(row_10->y - row_1->y, 9 * 22);

  // Each header card carries a bar at its left edge, 14 px left of its title badge: amber for
  // Baseline A, the accent for Active B.
  const QImage shot = window_screenshot(window_, "compare-program-dialog.png");
  const ScreenRect a = window_relative(window_, *badge_a);
  const ScreenRect b = window_relative(window_, *badge_b);
  EXPECT_TRUE(near_colour(shot, a.x - 14 + 1, a.centre_y(), 0xF59E0B));
  EXPECT_TRUE(near_colour(shot, b.x - 14 + 1, b.centre_y(), 0x0EA5E9));

  // Swap, then copy: the Markdown diff names the camera as Baseline A now.
  ASSERT_TRUE(click_on("push button|Swap A / B|"));
  ASSERT_TRUE(click_on("push button|Copy A/B Diff|"));
  // The status bar's notice lies behind the dialog, out of the tree while it is open: the
  // clipboard is asked until the copy has arrived.
  std::string diff;
  for (int look = 0; look < 50 && !diff.starts_with("# Side-by-Side A/B Stream Comparison"); ++look) diff = clipboard_text();
  window_screenshot(window_, "compare-program-swapped.png");
  EXPECT_TRUE(diff.starts_with("# Side-by-Side A/B Stream Comparison\n\n- **Baseline A**: " + url + "\n")) << diff;
  const std::string table = "| Category | Metric | Baseline A | Active B | Delta |\n|---|---|---|---|---|\n";
  const auto header = diff.find(table);
  ASSERT_NE(header, std::string::npos) << diff;
  const std::string rows = diff.substr(header + table.size());
  EXPECT_EQ(count_lines(rows, "\n| "), 9) << rows;  // ten lines, each starting with "| "
  EXPECT_TRUE(rows.starts_with("| Verdict | Failure Boundary | ")) << rows;
  EXPECT_TRUE(rows.ends_with(" |\n")) << rows;

  // Escape closes the dialog; the key is pressed and released through the server's input.
  keys(window_, {"Escape"});
  EXPECT_TRUE(program_.wait_for_no_line("push button|Copy A/B Diff|")) << program_.tree();
}

}  // namespace
}  // namespace korvane::program
