// The window frame of the real program under Xvfb, operated as a person would: the title bar's
// menus opened with the pointer and walked with the keys, a URL typed into the connection bar,
// tabs switched, the about and preferences dialogs opened and closed, and the light theme
// chosen. Sizes come from the accessibility tree, colours from screenshots of the window,
// which are kept under the build tree for review.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/program.hpp"
#include "ui/shell/palette.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;

constexpr const char* kCanary = "canary-Pa55w0rd";

// A node line that reports keyboard focus.
std::string focused(const std::string& name) { return "push button|" + name + "||enabled,focusable,focused,"; }

::testing::AssertionResult colour_at(const QImage& image, int x, int y, QRgb expected) {
  const QRgb seen = image.pixel(x, y) & 0xFFFFFFu;
  if (seen == (expected & 0xFFFFFFu)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #" << std::hex << seen << ", not #"
                                       << (expected & 0xFFFFFFu);
}

// An opaque palette colour as the screenshot shows it.
QRgb rgb_of(orvex::Color c) { return qRgb(c.r(), c.g(), c.b()); }

// The share of the area's pixels that have exactly this colour.
double share_of(const QImage& image, const QRect& area, QRgb colour) {
  int matching = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) matching += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
  }
  return double(matching) / double(area.width() * area.height());
}

// Title bar and toolbar fills of the palette, at points that no text covers.
void expect_panel_fills(const QImage& shot, QRgb title, QRgb toolbar) {
  ASSERT_EQ(shot.size(), QSize(1380, 860));
  EXPECT_TRUE(colour_at(shot, 1000, 30, title));
  EXPECT_TRUE(colour_at(shot, 560, 66, toolbar));
}

class FrameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(enter_studio(program));
  }
  void press(const std::vector<std::string>& names) { keys(window, names); }
  ::testing::AssertionResult shows(const std::string& text) {
    if (program.wait_for_line(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << program.tree();
  }
  void click_on(const std::string& text) {
    const auto rect = program.rect_of(text);
    ASSERT_TRUE(rect) << text << "\n" << program.tree();
    click(*rect);
  }

  Program program;
  std::string window;
};

TEST_F(FrameWindow, MenusOpenWithThePointerAndWalkWithTheKeys) {
  // The title bar is 44 high with the headings on its centre line; the toolbar's 46 follow.
  const auto file = program.rect_of("push button|File|");
  const auto tabs = program.rect_of("radio button|Live Wall|");
  ASSERT_TRUE(file && tabs) << program.tree();
  EXPECT_NEAR(window_relative(window, *file).centre_y(), 22, 1);
  EXPECT_NEAR(window_relative(window, *tabs).centre_y(), 44 + 23, 1);
  expect_panel_fills(window_screenshot(window, "frame-dark.png"), 0x0D1015, 0x13171E);

  click(*file);
  const auto quick = program.rect_of("push button|Quick Connect...|");
  ASSERT_TRUE(quick) << program.tree();
  EXPECT_EQ(quick->h, 28);
  EXPECT_NEAR(quick->w, 232 - 12, 1);  // the rows of a menu whose rows all fit 232
  window_screenshot(window, "frame-menu-file.png");

  struct Step {
    std::string key;
    std::string focus;
  };
  const std::vector<Step> steps = {
      {"Down", "Quick Connect..."}, {"Down", "Open PCAP / Session..."}, {"End", "Quit"},
      {"Down", "Quick Connect..."}, {"Up", "Quit"},                     {"Home", "Quick Connect..."},
      {"Escape", "File"},
  };
  for (const Step& step : steps) {
    press({step.key});
    EXPECT_TRUE(shows(focused(step.focus))) << "after " << step.key;
  }
  EXPECT_TRUE(program.wait_for_no_line("|Quick Connect...|"));

  // With one menu open, moving the pointer onto another heading opens that one instead.
  click(*file);
  ASSERT_TRUE(shows("|Quick Connect...|"));
  const auto view = program.rect_of("push button|View|");
  ASSERT_TRUE(view);
  move_pointer(view->centre_x(), view->centre_y());
  EXPECT_TRUE(program.wait_for_no_line("|Quick Connect...|")) << program.tree();
  bool view_open = false;  // its rows repeat the tab names
  for (int look = 0; look < 50 && !view_open; ++look) {
    const std::string tree = program.tree();
    view_open = tree.find("|GOP & Codec|") != tree.rfind("|GOP & Codec|");
  }
  EXPECT_TRUE(view_open) << program.tree();
  window_screenshot(window, "frame-menu-view.png");
  press({"Escape"});

  // Enter on a row runs it: the example trace opens on the Diagnosis tab with its notice.
  click(*file);
  press({"Down", "Down", "Down"});
  ASSERT_TRUE(shows(focused("Load Example Trace")));
  press({"Return"});
  EXPECT_TRUE(shows("radio button|Diagnosis||checked"));
  EXPECT_TRUE(shows("Example trace loaded"));
  window_screenshot(window, "frame-example-dark.png");
}

TEST_F(FrameWindow, LeftAndRightMoveBetweenTheOpenMenus) {
  // Opened with the pointer, which stays on File: the menu still moves with the keys, and the
  // neighbour opens at its first row.
  const auto file = program.rect_of("push button|File|");
  ASSERT_TRUE(file) << program.tree();
  click(*file);
  ASSERT_TRUE(shows("|Quick Connect...|"));
  press({"Down"});
  ASSERT_TRUE(shows(focused("Quick Connect...")));
  press({"Right"});
  EXPECT_TRUE(shows(focused("Scan LAN Cameras")));
  EXPECT_TRUE(program.wait_for_no_line("|Quick Connect...|")) << "File's menu stays open beside Stream's";
  window_screenshot(window, "frame-menu-stream-by-key.png");
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Left", "Quick Connect..."}, {"Left", "About Korvane"}, {"Right", "Quick Connect..."}, {"Escape", "File"}};
  for (const auto& [key, focus] : steps) {
    press({key});
    EXPECT_TRUE(shows(focused(focus))) << "after " << key;
  }
  EXPECT_TRUE(program.wait_for_no_line("|About Korvane|"));
}

// Before a stream is loaded each analysis tab offers the same three ways to get one; with no URL
// typed the first goes to the live wall. The example trace loaded from the wire lab's copy opens
// on the diagnosis.
TEST_F(FrameWindow, EveryAnalysisTabOffersAWayToGetAStream) {
  for (const std::string tab : {"Diagnosis", "GOP & Codec", "Wire & RTP"}) {
    click_on("radio button|" + tab + "|");
    ASSERT_TRUE(shows("radio button|" + tab + "||checked"));
    for (const std::string button : {"push button|Live Wall|", "push button|Open PCAP|", "push button|Load Example Trace|"}) {
      EXPECT_TRUE(shows(button)) << tab;
    }
  }
  window_screenshot(window, "frame-wire-empty-state.png");
  click_on("push button|Load Example Trace|");
  EXPECT_TRUE(program.wait_for_no_line("push button|Load Example Trace|")) << program.tree();
  EXPECT_TRUE(shows("Example trace loaded"));
  EXPECT_TRUE(shows("radio button|Diagnosis||checked"));
}

// Ctrl+A after a click into the URL field that already edits selects the whole URL, so a new
// one typed over it replaces it; every typed character arrives.
TEST_F(FrameWindow, SelectAllReplacesTheUrlAfterAClickIntoTheField) {
  for (int round = 0; round < 3; ++round) {
    click_on("text|rtsp://192.168.1.64:554/stream1|");
    keys(window, {"ctrl+a", "BackSpace"});
    const std::string url = "rtsp://10.1.2.3:554/Streaming/Channels/10" + std::to_string(round);
    type_text(window, url);
    EXPECT_TRUE(shows("text|rtsp://192.168.1.64:554/stream1|" + url + "|")) << round;
  }
}

TEST_F(FrameWindow, UrlTabsDialogsAndTheLightTheme) {
  // A typed URL enables the main button; on the analysis tabs it reads Probe. Assistive
  // technology reads the field's value without the credentials typed into it.
  ASSERT_TRUE(shows("push button|Watch|||"));  // blank URL: not enabled
  click_on("text|rtsp://192.168.1.64:554/stream1|");
  type_text(window, std::string("rtsp://viewer:") + kCanary + "@127.0.0.1:9/cam");
  EXPECT_TRUE(shows("text|rtsp://192.168.1.64:554/stream1|rtsp://127.0.0.1:9/cam|"));
  EXPECT_TRUE(shows("push button|Watch||enabled"));

  // The password field is found by its name and publishes no value.
  click_on("push button|Auth|");
  click_on("text|Password (memory-only, never persisted)|");
  type_text(window, kCanary);
  EXPECT_TRUE(shows("text|Password (memory-only, never persisted)||"));
  EXPECT_TRUE(shows("label|RTSP Credentials (auto-redacted in logs & exports):|"));
  EXPECT_EQ(program.tree().find(kCanary), std::string::npos) << program.tree();
  click_on("radio button|Wire & RTP|");
  EXPECT_TRUE(shows("radio button|Wire & RTP||checked"));
  EXPECT_TRUE(shows("push button|Probe||enabled"));
  window_screenshot(window, "frame-url-wire-tab.png");

  // About: 460 wide, the product page link, closed by Escape.
  click_on("push button|Help|");
  click_on("push button|About Korvane|");
  ASSERT_TRUE(shows("push button|https://tollviksoftware.com/korvane|"));
  // Its texts are read as labels.
  for (const std::string text : {"label|Korvane|", "label|v", "label|RTSP/ONVIF Multi-Camera Monitor & Broadcast Diagnostics|",
                                 "label|100% local native app · No cloud account · Auto-redacted exports|"}) {
    EXPECT_TRUE(shows(text));
  }
  EXPECT_TRUE(shows(" · Tollvik Software|"));
  window_screenshot(window, "frame-about-dark.png");
  bool wide_460 = false;  // the dialog's frame
  for (int look = 0; look < 20 && !wide_460; ++look) wide_460 = program.tree().find(",460,") != std::string::npos;
  EXPECT_TRUE(wide_460) << program.tree();
  press({"Escape"});
  EXPECT_TRUE(program.wait_for_no_line("https://tollviksoftware.com/korvane")) << program.tree();

  // Preferences from the toolbar: the light theme, applied and saved.
  click_on("push button|Preferences...|");
  ASSERT_TRUE(shows("push button|Apply & Save|"));
  window_screenshot(window, "frame-preferences-dark.png");
  click_on("push button|Light|");
  EXPECT_TRUE(shows("push button|Light||checked"));
  click_on("push button|Apply & Save|");
  EXPECT_TRUE(program.wait_for_no_line("push button|Apply & Save|")) << program.tree();
  EXPECT_TRUE(shows("Preferences saved"));
  bool light = false;
  for (int look = 0; look < 50 && !light; ++look) {
    light = window_screenshot(window, "frame-light.png").pixel(1000, 30) == QColor(0xF4F6F9).rgb();
  }
  ASSERT_TRUE(light);
  const QImage light_shot = window_screenshot(window, "frame-light.png");
  expect_panel_fills(light_shot, 0xF4F6F9, 0xECF0F5);
  EXPECT_TRUE(colour_at(light_shot, 1000, 43, rgb_of(ui::shell::app_theme(false).border)));
  // The workspace under the toolbar and the credential strip is filled with the light
  // background around the page's placeholder card.
  const auto wire_tab = program.rect_of("radio button|Wire & RTP|");
  ASSERT_TRUE(wire_tab);
  const int workspace_top = window_relative(window, *wire_tab).y + wire_tab->h + 36 + 12;
  EXPECT_GT(share_of(light_shot, QRect(0, workspace_top, 1380, 860 - 40 - workspace_top), 0xF4F6F9), 0.5);
  EXPECT_TRUE(colour_at(light_shot, 8, workspace_top + 8, 0xF4F6F9));
  const std::string settings = read_file(program.settings_path());
  EXPECT_NE(settings.find("\"theme\": \"light\""), std::string::npos) << settings;
  EXPECT_EQ(settings.find(kCanary), std::string::npos) << settings;
}

// The 1-px lines under the title bar and the toolbar fill exactly one row of pixels in the border
// colour, and the window buttons keep to their 55 × 26 strip inside the bar's right margin.
TEST_F(FrameWindow, PanelRulesAreCrispAndWindowButtonsKeepTheirStrip) {
  const QRgb border = rgb_of(ui::shell::app_theme(true).border);
  QImage shot;
  for (int look = 0; look < 50; ++look) {
    shot = window_screenshot(window, "frame-rules-dark.png");
    if (shot.size() == QSize(1380, 860) && (shot.pixel(1000, 43) & 0xFFFFFFu) == (border & 0xFFFFFFu)) break;
  }
  EXPECT_TRUE(colour_at(shot, 1000, 42, 0x0D1015));
  EXPECT_TRUE(colour_at(shot, 1000, 43, border));
  EXPECT_TRUE(colour_at(shot, 1000, 44, 0x13171E));
  EXPECT_TRUE(colour_at(shot, 1000, 88, 0x13171E));
  EXPECT_TRUE(colour_at(shot, 1000, 89, border));

  int left = 1380, right = 0;
  for (const std::string name : {"|Minimize|", "|Maximize|", "|Close|"}) {
    const auto rect = program.rect_of(name);
    ASSERT_TRUE(rect) << name << "\n" << program.tree();
    const ScreenRect inside = window_relative(window, *rect);
    left = std::min(left, inside.x);
    right = std::max(right, inside.x + inside.w);
    EXPECT_EQ(inside.h, 26) << name;
  }
  EXPECT_EQ(right, 1380 - 12);
  EXPECT_EQ(right - left, 55);
  // Nothing of them is painted in the bar's right margin.
  for (int x = 1380 - 11; x < 1380; ++x) EXPECT_TRUE(colour_at(shot, x, 22, 0x0D1015));
}

// A person's click on a menu row, pressed and held until the press is drawn (the row takes the
// focus), then released in a frame of its own: the row runs and the window shows it without the
// pointer moving again.
TEST_F(FrameWindow, HeldClickOnAMenuRowRunsIt) {
  click_on("push button|File|");
  const auto row = program.rect_of("push button|Load Example Trace|");
  ASSERT_TRUE(row) << program.tree();
  press_primary(*row);
  const bool press_drawn = shows(focused("Load Example Trace"));
  release_primary();
  ASSERT_TRUE(press_drawn);
  EXPECT_TRUE(shows("radio button|Diagnosis||checked"));
  EXPECT_TRUE(shows("Example trace loaded"));
  EXPECT_TRUE(program.wait_for_no_line("|Quick Connect...|")) << program.tree();
  window_screenshot(window, "frame-held-click-example.png");
}

}  // namespace
}  // namespace korvane::program
