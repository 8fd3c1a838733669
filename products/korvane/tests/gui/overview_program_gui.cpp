// The diagnosis overview in the real program under Xvfb, reached as a person reaches it: a
// probe of the project's GStreamer camera (H.265 video with a PCMU audio track) started from
// the connection bar, and a capture with packet loss opened through the real file dialog. The
// page's texts are read through the accessibility bus and its colours from screenshots of the
// window, which are kept under the build tree for review.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program.hpp"
#include "support/test_scene.hpp"
#include "testing/rtsp_camera.hpp"
#include "ui/kit/page_palette.hpp"
#include "ui/shell/palette.hpp"

namespace korvane::program {
namespace {

namespace fs = std::filesystem;
using namespace gui_testing;
using korvane::testing::run_process;
using platform::testing::count_colour;
using platform::testing::qcolor;

const fs::path kLossCapture = KORVANE_SOURCE_DIR "/products/korvane/tests/fixtures/av_udp_loss.pcapng";

class OverviewProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(enter_studio(program));
  }
  ::testing::AssertionResult shows(const std::string& text, int looks = 150) {
    if (program.wait_for_line(text, looks)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << program.tree();
  }
  void click_on(const std::string& text) {
    const auto rect = program.rect_of(text);
    ASSERT_TRUE(rect) << text << "\n" << program.tree();
    click(*rect);
  }
  // Turns the wheel over the middle of the page until the last line of the recipes card
  // is on screen.
  void scroll_page_down() {
    const auto tab = program.rect_of("radio button|Diagnosis|");
    ASSERT_TRUE(tab);
    move_pointer(tab->centre_x(), tab->y + 400);
    run_process({"xdotool", "click", "--repeat", "12", "--delay", "40", "5"});
  }

  // The texts that the accessibility bus reads off the page: what every full page shows
  // (the root cause card's actions, the ladder's requests, the way on to the GOP x-ray, the
  // recipes) and what the session adds.
  void expect_page_texts(const std::vector<std::string>& more) {
    std::vector<std::string> texts = {"push button|Copy Summary|", "push button|OPTIONS · 200 OK|",
                                      "push button|DESCRIBE · 200 OK|", "push button|Inspect Full GOP X-Ray|",
                                      "push button|FFmpeg|", "push button|Copy Command|"};
    texts.insert(texts.end(), more.begin(), more.end());
    const std::string tree = program.tree();
    for (const std::string& text : texts) EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
  }

  Program program;
  std::string window;
};

TEST_F(OverviewProgram, LiveH265AudioProbeShowsTheWholePage) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  korvane::testing::RtspCamera camera({.gop_frames = 10});
  ASSERT_TRUE(camera.ok()) << camera.error();
  click_on("radio button|Diagnosis|");
  ASSERT_TRUE(shows("radio button|Diagnosis||checked"));
  click_on("text|rtsp://192.168.1.64:554/stream1|");
  const std::string url = camera.url("/h265-av");
  type_text(window, url);
  ASSERT_TRUE(shows("text|rtsp://192.168.1.64:554/stream1|" + url + "|"));
  click_on("push button|Probe||enabled");
  ASSERT_TRUE(shows("Diagnosis complete", 600));
  ASSERT_TRUE(shows("push button|Inspect Full GOP X-Ray|"));
  // H.265 in the video tile, nothing lost, both transports proven, and a SETUP for each of
  // the two tracks.
  expect_page_texts({"push button|Watch|", "label|H265|", "label|0 lost|", "label|Auto Dual-Transport Proof (TCP vs UDP)|",
                     "push button|PLAY · 200 OK|", "push button|First IDR · H265 keyframe received|"});
  const std::string tree = program.tree();
  const auto setup = tree.find("push button|SETUP · 200 OK|");
  ASSERT_NE(setup, std::string::npos) << tree;
  EXPECT_NE(tree.find("push button|SETUP · 200 OK|", setup + 1), std::string::npos) << tree;
  const QImage top = window_screenshot(window, "overview-program-h265-audio.png");
  ASSERT_EQ(top.size(), QSize(1380, 860));
  const orvex::Theme theme = ui::shell::app_theme(true);
  const ui::kit::PagePalette palette = ui::kit::page_palette(true);
  EXPECT_GT(count_colour(top, qcolor(theme.background), top.rect()), 10000);
  EXPECT_GT(count_colour(top, qcolor(palette.chart_background), top.rect(), 2), 20000);
  EXPECT_GT(count_colour(top, qcolor(palette.amber), top.rect()), 20);  // IDR bars
  EXPECT_GT(count_colour(top, qcolor(palette.sky), top.rect()), 50);    // P bars and the bitrate line
  EXPECT_LT(count_colour(top, qcolor(palette.red), top.rect()), 20);    // a clean camera loses nothing

  // Further down: the findings beside the recipes, with the command in its dark box.
  scroll_page_down();
  const QImage lower = window_screenshot(window, "overview-program-h265-audio-lower.png");
  EXPECT_GT(count_colour(lower, QColor(0x0B, 0x0E, 0x13), lower.rect(), 1), 10000);
}

TEST_F(OverviewProgram, CaptureWithLossOpenedFromTheFileDialog) {
  click_on("push button|Open PCAP|");
  std::string dialog = run_process({"timeout", "30", "xdotool", "search", "--sync", "--name",
                                    "^Open Capture or RTSP Session$"})
                           .output;
  dialog = dialog.substr(0, dialog.find('\n'));
  ASSERT_FALSE(dialog.empty());
  // Typed and confirmed through the server's own input: the dialog closes on the key press.
  run_process({"xdotool", "windowfocus", "--sync", dialog});
  run_process({"xdotool", "type", kLossCapture.string()});
  run_process({"xdotool", "key", "Return"});
  ASSERT_TRUE(shows("Diagnosis complete"));
  ASSERT_TRUE(shows("push button|Inspect Full GOP X-Ray|"));
  ASSERT_TRUE(shows("radio button|Diagnosis||checked"));
  // The three lost packets in the headline, the finding and the delivery tile; the capture's
  // transport comes from its RTSP messages, as no dual probe ran.
  expect_page_texts({"label|RTP packet loss (3 lost, 2.01%)|", "label|3 lost|", "label|12 RTSP msgs|",
                     "push button|TEARDOWN · 200 OK|"});
  const QImage top = window_screenshot(window, "overview-program-capture-loss.png");
  ASSERT_EQ(top.size(), QSize(1380, 860));
  const ui::kit::PagePalette palette = ui::kit::page_palette(true);
  EXPECT_GT(count_colour(top, qcolor(palette.red), top.rect()), 50);  // loss lines, dots and bars
  scroll_page_down();
  window_screenshot(window, "overview-program-capture-loss-lower.png");
}

}  // namespace
}  // namespace korvane::program
