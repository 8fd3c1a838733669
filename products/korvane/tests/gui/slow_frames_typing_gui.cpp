// Typing into the real program on a busy machine: every frame is made 200 ms slow through the
// program's own frame-cost setting, and a person types at 20 ms a key straight after the click
// that puts the focus into a field, so that the click and many keys wait together for a frame.
// Every text field of the window (the start-up dialog's URL, the connection bar's URL and
// credentials, the wall's add-camera form, the pages' filters, Preferences') must show exactly
// what was typed, run after run; a click on a tab must switch the page. With a wall of live
// cameras as well, and secret fields checked by what the camera accepts, never by showing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::program {
namespace {

using namespace gui_testing;
using korvane::testing::CameraAuth;
using korvane::testing::CameraOptions;
using korvane::testing::RtspCamera;
using korvane::testing::run_process;

constexpr const char* kSlowFrames = "KORVANE_FRAME_COST_MS=200";
constexpr int kRuns = 10;
constexpr const char* kBarUrl = "rtsp://192.168.1.64:554/stream1";

// What run `run` types into a field: short, with the characters the issue saw lost (the "p" of
// rtsp, a leading digit, dots and the shifted colon).
std::string text_of_run(int run) { return "rtsp://10.0.0." + std::to_string(run) + ":554/p"; }

// The names of the text fields in the tree, top to bottom as the tree lists them.
std::vector<std::string> text_fields(const std::string& tree) {
  std::vector<std::string> names;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (!line.starts_with("text|")) continue;
    names.push_back(line.substr(5, line.find('|', 5) - 5));
  }
  return names;
}

class SlowFramesTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
  }

  // The line of the field at `index` among the fields named `name`, top to bottom.
  std::optional<ScreenRect> field(const std::string& name, std::size_t index = 0) {
    const auto found = program.rects_of_each("text|" + name + "|", index + 1);
    if (found.size() <= index) return std::nullopt;
    return found[index];
  }

  // A click into the field and typing at 20 ms a key at once, as one gesture; then the field
  // must show exactly the text. The field is emptied again afterwards.
  ::testing::AssertionResult type_into(const std::string& name, const std::string& text, std::size_t index = 0) {
    const auto rect = field(name, index);
    if (!rect) return ::testing::AssertionFailure() << "no field \"" << name << "\":\n" << program.tree();
    run_process({"xdotool", "windowfocus", "--sync", window});
    run_process({"xdotool", "mousemove", "--sync", std::to_string(rect->centre_x()), std::to_string(rect->centre_y()),
                 "click", "1", "type", "--delay", "20", text});
    if (!program.wait_for_line("text|" + name + "|" + text + "|")) {
      return ::testing::AssertionFailure() << "\"" << name << "\" does not show \"" << text << "\":\n" << program.tree();
    }
    keys(window, {"ctrl+a", "BackSpace"});
    if (!program.wait_for_line("text|" + name + "||")) {
      return ::testing::AssertionFailure() << "\"" << name << "\" is not emptied:\n" << program.tree();
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult click_on(const std::string& text) {
    const auto rect = program.rect_of(text);
    if (!rect) return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << program.tree();
    click(*rect);
    return ::testing::AssertionSuccess();
  }

  // A click on a page's tab switches to that page.
  ::testing::AssertionResult switch_to(const std::string& tab) {
    if (auto clicked = click_on("radio button|" + tab + "|"); !clicked) return clicked;
    if (program.wait_for_line("radio button|" + tab + "||checked")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the click on \"" << tab << "\" did not switch:\n" << program.tree();
  }

  Program program{std::vector<std::string>{}, {kSlowFrames}};
  std::string window;
};

// The start-up dialog's URL, typed into right after the click that focuses it (a click on the
// dialog's text first takes the focus away), run after run.
TEST_F(SlowFramesTyping, StartupDialogUrlKeepsEveryCharacter) {
  ASSERT_TRUE(program.wait_for_line("push button|Enter Studio|"));
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(click_on("label|Watch, record & troubleshoot any IP camera locally|"));
    // The dialog's field lies below the connection bar's, behind the dialog.
    ASSERT_TRUE(type_into(kBarUrl, text_of_run(run), 1));
  }
}

// The connection bar's URL and user, the add-camera form's fields and Preferences' text fields:
// each click moves the focus from the field typed into before, and a tab click comes between.
TEST_F(SlowFramesTyping, ConnectionBarFormAndPreferencesKeepEveryCharacter) {
  ASSERT_TRUE(enter_studio(program));
  ASSERT_TRUE(switch_to("Live Wall"));
  ASSERT_TRUE(click_on("push button|Auth|"));
  ASSERT_TRUE(program.wait_for_line("text|Password (memory-only, never persisted)|"));
  std::vector<std::string> fields;
  for (const std::string& name : text_fields(program.tree())) {
    // Secret fields publish no value; the live test below checks them by what a camera accepts.
    if (name.find("Password") == std::string::npos) fields.push_back(name);
  }
  ASSERT_GE(fields.size(), 5u) << program.tree();  // URL, user, the form's name, address, username
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(switch_to(run % 2 == 0 ? "Diagnosis" : "Wire & RTP"));
    ASSERT_TRUE(switch_to("Live Wall"));
    for (const std::string& name : fields) ASSERT_TRUE(type_into(name, text_of_run(run))) << name;
  }

  // Preferences' own text fields, when it has any beside the window's (it has sliders now).
  const std::vector<std::string> before = text_fields(program.tree());
  ASSERT_TRUE(click_on("push button|Preferences...|"));
  ASSERT_TRUE(program.wait_for_line("label|Preferences|Preferences|")) << program.tree();
  std::vector<std::string> preferences = text_fields(program.tree());
  for (const std::string& name : before) {
    if (const auto at = std::find(preferences.begin(), preferences.end(), name); at != preferences.end()) {
      preferences.erase(at);
    }
  }
  for (int run = 0; run < kRuns; ++run) {
    for (const std::string& name : preferences) ASSERT_TRUE(type_into(name, text_of_run(run))) << name;
  }
}

// With the example trace loaded, every page's own text fields (filters, searches), each run
// after a click on the page's tab.
TEST_F(SlowFramesTyping, PageFiltersKeepEveryCharacter) {
  ASSERT_TRUE(click_on("push button|Example Trace|"));
  ASSERT_TRUE(program.wait_for_line("Example trace loaded")) << program.tree();
  std::vector<std::pair<std::string, std::string>> page_fields;  // tab, field
  for (const std::string tab : {"Diagnosis", "GOP & Codec", "Wire & RTP"}) {
    ASSERT_TRUE(switch_to(tab));
    for (const std::string& name : text_fields(program.tree())) {
      if (name != kBarUrl) page_fields.emplace_back(tab, name);
    }
  }
  ASSERT_FALSE(page_fields.empty()) << program.tree();
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    for (const auto& [tab, name] : page_fields) {
      ASSERT_TRUE(switch_to(tab));
      ASSERT_TRUE(type_into(name, text_of_run(run))) << tab << " / " << name;
    }
  }
}

// Slow frames and a wall of live cameras together: the form's fields still keep every
// character, and a password typed at 20 ms a key into the form's secret field opens a camera
// behind Digest auth, so its tile goes live.
TEST_F(SlowFramesTyping, WallOfLiveCamerasKeepsEveryCharacterAndThePassword) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  constexpr const char* kPassword = "Qp7-rtsp.Lm2:x9";
  RtspCamera cameras(CameraOptions{.shared = true, .lifetime_seconds = 900, .h264_paths = {"/a", "/b", "/c"}});
  RtspCamera locked(CameraOptions{
      .auth = CameraAuth::digest, .user = "admin", .password = kPassword, .lifetime_seconds = 900});
  ASSERT_TRUE(cameras.ok()) << cameras.error();
  ASSERT_TRUE(locked.ok()) << locked.error();
  ASSERT_TRUE(enter_studio(program));
  ASSERT_TRUE(switch_to("Live Wall"));
  const std::string address = "text|Camera IP or full rtsp:// URL|";
  int live = 0;
  for (const std::string path : {"/h264", "/a", "/b", "/c"}) {
    const auto rect = program.rect_of(address);
    ASSERT_TRUE(rect);
    click(*rect);
    type_text(window, cameras.url(path));
    ASSERT_TRUE(program.wait_for_line(address + cameras.url(path) + "|")) << program.tree();
    ASSERT_TRUE(click_on("push button|Add & Watch Live|"));
    ++live;
    ASSERT_TRUE(program.wait_for_line("\u00B7 " + std::to_string(live) + " LIVE|")) << program.tree();
  }
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(switch_to("Diagnosis"));
    ASSERT_TRUE(switch_to("Live Wall"));
    for (const std::string name : {"Camera name (optional)", "Camera IP or full rtsp:// URL", "Username"}) {
      ASSERT_TRUE(type_into(name, text_of_run(run))) << name;
    }
  }
  // The password, typed fast between the other fields of the form.
  const auto type_fast = [&](const std::string& name, const std::string& text) {
    const auto rect = field(name);
    ASSERT_TRUE(rect) << name;
    run_process({"xdotool", "mousemove", "--sync", std::to_string(rect->centre_x()),
                 std::to_string(rect->centre_y()), "click", "1", "type", "--delay", "20", text});
  };
  run_process({"xdotool", "windowfocus", "--sync", window});
  type_fast("Camera name (optional)", "Vault");
  type_fast("Username", "admin");
  type_fast("Password", kPassword);
  type_fast("Camera IP or full rtsp:// URL", locked.url("/h264"));
  ASSERT_TRUE(program.wait_for_line(address + locked.url("/h264") + "|")) << program.tree();
  ASSERT_TRUE(program.wait_for_line("text|Username|admin|")) << program.tree();
  ASSERT_TRUE(click_on("push button|Add & Watch Live|"));
  ASSERT_TRUE(program.wait_for_line("push button|Vault|")) << program.tree();
  EXPECT_TRUE(program.wait_for_line("\u00B7 5 LIVE|")) << program.tree();
  EXPECT_EQ(program.tree().find(kPassword), std::string::npos);
  window_screenshot(window, "slow-frames-live-wall.png");
}

}  // namespace
}  // namespace korvane::program
