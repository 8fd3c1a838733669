// Typing into the real program on a busy machine: every frame is made 200 ms slow through the
// program's own frame-cost setting, and a person types at 20 ms a key straight after the click
// that puts the focus into a field, so that the click and many keys wait together for a frame.
// Every text field of the window (the start-up dialog's URL, the connection bar's URL and
// credentials, the wall's add-camera form, the pages' filters, Preferences') must show exactly
// what was typed, run after run; a click on a tab must switch the page. With a wall of live
// cameras as well, and secret fields checked by what the camera accepts, never by showing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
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

// A text field: its name and, where several share the name, which of them top to bottom.
struct Field {
  std::string name;
  std::size_t index = 0;
  friend bool operator==(const Field&, const Field&) = default;
};

// A text field's line: its box and its value.
struct FieldLine {
  ScreenRect rect;
  std::string value;
};

// The text field lines of the tree with this name, top to bottom, then left to right.
std::vector<FieldLine> field_lines(const std::string& tree, const std::string& name) {
  std::vector<FieldLine> found;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));
    const std::string head = "text|" + name + "|";
    if (!line.starts_with(head)) continue;
    FieldLine field;
    field.value = line.substr(head.size(), line.find('|', head.size()) - head.size());
    const std::string box = line.substr(line.rfind('|') + 1);
    if (std::sscanf(box.c_str(), "%d,%d,%d,%d", &field.rect.x, &field.rect.y, &field.rect.w, &field.rect.h) != 4) continue;
    found.push_back(field);
  }
  std::sort(found.begin(), found.end(), [](const FieldLine& a, const FieldLine& b) {
    return std::pair(a.rect.y, a.rect.x) < std::pair(b.rect.y, b.rect.x);
  });
  return found;
}

// The text fields of the tree, top to bottom as the tree lists them.
std::vector<Field> text_fields(const std::string& tree) {
  std::vector<Field> fields;
  std::istringstream lines(tree);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (!line.starts_with("text|")) continue;
    Field field{line.substr(5, line.find('|', 5) - 5)};
    field.index = std::size_t(std::count_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == field.name; }));
    fields.push_back(field);
  }
  return fields;
}

class SlowFramesTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
  }

  // The field's line as the program shows it now; none when it is not there.
  std::optional<FieldLine> line_of(const Field& field) {
    seen = program.tree();
    const auto lines = field_lines(seen, field.name);
    if (lines.size() <= field.index) return std::nullopt;
    return lines[field.index];
  }

  // Looks at the tree until the field shows `value` (the program takes its time to catch up).
  ::testing::AssertionResult shows(const Field& field, const std::string& value) {
    std::optional<FieldLine> line;
    for (int look = 0; look < 150; ++look) {
      line = line_of(field);
      if (line && line->value == value) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << field.name << "\" #" << field.index << " shows \""
                                         << (line ? line->value : "(no field)") << "\", not \"" << value << "\"";
  }

  // A search field keeps its query from assistive technology: what it holds is read by copying
  // it (Ctrl+A, Ctrl+C) until the program has caught up.
  ::testing::AssertionResult holds_query(const std::string& text) {
    std::string copied;
    for (int look = 0; look < 40 && copied != text; ++look) {
      keys(window, {"ctrl+a", "ctrl+c"});
      copied = clipboard_text();
    }
    if (copied == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the search field holds \"" << copied << "\", not \"" << text << "\"";
  }

  // Types into a search field as `type_into` does; it is emptied after.
  ::testing::AssertionResult type_query(const Field& field, const std::string& text, const std::string& away) {
    const auto line = line_of(field);
    if (!line) return ::testing::AssertionFailure() << "no field \"" << field.name << "\":\n" << program.tree();
    if (auto left = click_on_seen(away); !left) return left;
    run_process({"xdotool", "windowfocus", "--sync", window});
    click_and_type(line->rect, text);
    auto held = holds_query(text);
    keys(window, {"ctrl+a", "BackSpace"});
    return held;
  }

  // Empties the field: a click into it, Ctrl+A and Backspace. A field may get a value from
  // another (the wall form's address fills the connection bar's URL).
  ::testing::AssertionResult empty(const Field& field) {
    const auto line = line_of(field);
    if (!line) return ::testing::AssertionFailure() << "no field \"" << field.name << "\":\n" << program.tree();
    return empty(field, *line);
  }
  ::testing::AssertionResult empty(const Field& field, const FieldLine& line) {
    if (line.value.empty()) return ::testing::AssertionSuccess();
    click(line.rect);
    keys(window, {"ctrl+a", "BackSpace"});
    return shows(field, "");
  }

  // A click into the empty field, which moves the focus there from elsewhere (`away` first takes
  // it), and typing at 20 ms a key at once, as one gesture; then the field must show exactly
  // the text. The field stays where it was seen before `away` was clicked.
  ::testing::AssertionResult type_into(const Field& field, const std::string& text, const std::string& away) {
    const auto line = line_of(field);
    if (!line) return ::testing::AssertionFailure() << "no field \"" << field.name << "\":\n" << program.tree();
    if (auto emptied = empty(field, *line); !emptied) return emptied;
    if (auto left = click_on_seen(away); !left) return left;
    run_process({"xdotool", "windowfocus", "--sync", window});
    click_and_type(line->rect, text);
    return shows(field, text);
  }

  // The click and the keys in one xdotool run, so that they wait for a frame together.
  static void click_and_type(const ScreenRect& rect, const std::string& text) {
    move_pointer(rect.centre_x(), rect.centre_y());
    run_process({"xdotool", "click", "1", "type", "--delay", "20", text});
  }

  ::testing::AssertionResult click_on(const std::string& text) {
    const auto rect = program.rect_of(text);
    if (!rect) return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << program.tree();
    click(*rect);
    return ::testing::AssertionSuccess();
  }

  // Tabs and the dialog's text stay where they are: they are clicked where the last read saw
  // them, as every read costs the program several of its slow frames.
  ::testing::AssertionResult click_on_seen(const std::string& text) {
    return gui_testing::click_on_seen(program, seen, text);
  }

  // A click on a page's tab switches to that page.
  ::testing::AssertionResult switch_to(const std::string& tab) {
    if (auto clicked = click_on_seen("radio button|" + tab + "|"); !clicked) return clicked;
    const std::string checked = "radio button|" + tab + "||checked";
    for (int look = 0; look < 150; ++look) {
      seen = program.tree();
      if (seen.find(checked) != std::string::npos) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the click on \"" << tab << "\" did not switch:\n" << seen;
  }

  Program program{std::vector<std::string>{}, {kSlowFrames}};
  std::string window;
  // The tree as the test last read it.
  std::string seen;
};

// The start-up dialog's URL, typed into right after the click that focuses it (a click on the
// dialog's text first takes the focus away), run after run.
TEST_F(SlowFramesTyping, StartupDialogUrlKeepsEveryCharacter) {
  ASSERT_TRUE(program.wait_for_line("push button|Enter Studio|"));
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    // The dialog's field is the only one of its name in the tree (the connection bar's lies
    // behind the dialog); a click on the dialog's text takes the focus away first.
    ASSERT_TRUE(type_into(Field{kBarUrl, 0}, text_of_run(run), "label|Watch, record & troubleshoot any IP camera locally|"));
  }
}

// The connection bar's URL and user, the add-camera form's fields and Preferences' text fields:
// each click moves the focus from the field typed into before, and a tab click comes between.
TEST_F(SlowFramesTyping, ConnectionBarFormAndPreferencesKeepEveryCharacter) {
  ASSERT_TRUE(enter_studio(program));
  ASSERT_TRUE(switch_to("Live Wall"));
  ASSERT_TRUE(click_on("push button|Auth|"));
  ASSERT_TRUE(program.wait_for_line("text|Password (memory-only, never persisted)|"));
  std::vector<Field> fields;
  for (const Field& field : text_fields(program.tree())) {
    // Secret fields publish no value; the live test below checks them by what a camera accepts.
    if (field.name.find("Password") == std::string::npos) fields.push_back(field);
  }
  ASSERT_GE(fields.size(), 5u) << program.tree();  // URL, user, the form's name, address, username
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(switch_to(run % 2 == 0 ? "Diagnosis" : "Wire & RTP"));
    ASSERT_TRUE(switch_to("Live Wall"));
    for (const Field& field : fields) ASSERT_TRUE(type_into(field, text_of_run(run), "radio button|Live Wall|"));
  }

  // Preferences' own text fields, when it has any beside the window's (it has sliders now).
  const std::vector<Field> before = text_fields(program.tree());
  ASSERT_TRUE(click_on("push button|Preferences...|"));
  ASSERT_TRUE(program.wait_for_line("label|Preferences|Preferences|")) << program.tree();
  std::vector<Field> preferences = text_fields(program.tree());
  std::erase_if(preferences, [&](const Field& field) { return std::find(before.begin(), before.end(), field) != before.end(); });
  for (int run = 0; run < kRuns; ++run) {
    for (const Field& field : preferences) ASSERT_TRUE(type_into(field, text_of_run(run), "label|Preferences|Preferences|"));
  }
}

// With the example trace loaded, every page's own text fields (filters, searches), each run
// after a click on the page's tab. Their queries are read by copying them.
TEST_F(SlowFramesTyping, PageFiltersKeepEveryCharacter) {
  ASSERT_TRUE(click_on("push button|Example Trace|"));
  ASSERT_TRUE(program.wait_for_line("Example trace loaded")) << program.tree();
  std::vector<std::pair<std::string, Field>> page_fields;  // tab, field
  for (const std::string tab : {"Diagnosis", "GOP & Codec", "Wire & RTP"}) {
    ASSERT_TRUE(switch_to(tab));
    for (const Field& field : text_fields(program.tree())) {
      if (field.name != kBarUrl) page_fields.emplace_back(tab, field);
    }
  }
  ASSERT_FALSE(page_fields.empty()) << program.tree();
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(run);
    for (const auto& [tab, field] : page_fields) {
      ASSERT_TRUE(switch_to(tab));
      ASSERT_TRUE(type_query(field, text_of_run(run), "radio button|" + tab + "|")) << tab;
    }
  }
}

// Slow frames and a wall of live cameras together: the form's fields still keep every
// character, and a password typed at 20 ms a key into the form's secret field opens a camera
// behind Digest auth, so its tile goes live.
TEST_F(SlowFramesTyping, WallOfLiveCamerasKeepsEveryCharacterAndThePassword) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  constexpr const char* kPassword = "Qp7-rtsp.Lm2:x9";
  RtspCamera cameras(CameraOptions{.shared = true, .lifetime_seconds = 1800, .h264_paths = {"/a", "/b", "/c"}});
  RtspCamera locked(CameraOptions{
      .auth = CameraAuth::digest, .user = "admin", .password = kPassword, .lifetime_seconds = 1800});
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
    for (const std::string name : {"Camera name (optional)", "Camera IP or full rtsp:// URL"}) {
      ASSERT_TRUE(type_into(Field{name}, text_of_run(run), "radio button|Live Wall|"));
    }
  }
  // The password, typed fast between the other fields of the form.
  for (const std::string name : {"Camera name (optional)", "Camera IP or full rtsp:// URL"}) {
    ASSERT_TRUE(empty(Field{name}));
  }
  const auto type_fast = [&](const std::string& name, const std::string& text) {
    const auto line = line_of(Field{name});
    ASSERT_TRUE(line) << name;
    click_and_type(line->rect, text);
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
