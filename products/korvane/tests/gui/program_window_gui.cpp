// The real program in a real window under Xvfb, used as a person would: started from the
// command line, looked at through the X server and the accessibility bus, clicked and typed
// into, and given a file dragged from another program. Needs an X display, a session bus and
// the project's GStreamer camera.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::program {
namespace {

namespace fs = std::filesystem;
using namespace gui_testing;
using korvane::testing::ChildProcess;
using korvane::testing::run_process;

const fs::path kCapture = KORVANE_SOURCE_DIR "/engines/korvane-engine/tests/fixtures/replay/h264_tcp.pcap";
const fs::path kSession = KORVANE_SOURCE_DIR "/engines/korvane-engine/tests/fixtures/session/full_session.kvsession";

// The primary button of the X server, released when the test leaves the scope however it
// leaves it, so that no later test finds it held.
class HeldButton {
 public:
  HeldButton() { run_process({"xdotool", "mousedown", "1"}); }
  ~HeldButton() { run_process({"xdotool", "mouseup", "1"}); }
  HeldButton(const HeldButton&) = delete;
  HeldButton& operator=(const HeldButton&) = delete;
};

TEST(ProgramWindow, OpensFramelessCentredNamedAndQuits) {
  Program program;
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  // The window can be mapped before Qt has set its name and icon: read each until it is there.
  std::string props;
  for (int i = 0; i < 300; ++i) {
    props = run_process({"xprop", "-id", window, "WM_CLASS", "WM_NAME", "_MOTIF_WM_HINTS"}).output;
    if (props.find("WM_NAME(STRING) = \"") != std::string::npos) break;
  }
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"com.tollviksoftware.korvane\", \"Korvane\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_NAME(STRING) = \"Korvane\""), std::string::npos) << props;
  // Flags say "decorations given", and the decorations are none.
  EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x1, 0x0"), std::string::npos) << props;
  std::string icon;
  for (int i = 0; i < 300; ++i) {
    icon = run_process({"xprop", "-id", window, "-len", "1000000", "_NET_WM_ICON"}).output;
    if (icon.find("Icon (") != std::string::npos) break;
  }
  EXPECT_NE(icon.find("Icon (256 x 256)"), std::string::npos) << icon;

  const std::string info = run_process({"xwininfo", "-id", window}).output;
  const std::string root = run_process({"xwininfo", "-root"}).output;
  const auto number = [](const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
  };
  EXPECT_EQ(number(info, "Width: "), 1380);
  EXPECT_EQ(number(info, "Height: "), 860);
  EXPECT_NEAR(number(info, "Absolute upper-left X: "), (number(root, "Width: ") - 1380) / 2, 1);
  EXPECT_NEAR(number(info, "Absolute upper-left Y: "), (number(root, "Height: ") - 860) / 2, 1);

  ASSERT_TRUE(program.wait_for_line("push button|Enter Studio|")) << program.tree();
  screenshot("korvane-window.png");
  ASSERT_TRUE(enter_studio(program));
  const auto file_menu = program.rect_of("|File|");
  ASSERT_TRUE(file_menu) << program.tree();
  click(*file_menu);
  const auto quit = program.rect_of("|Quit|");
  ASSERT_TRUE(quit) << program.tree();
  click(*quit);
  EXPECT_EQ(program.process().wait_exit(std::chrono::seconds(30)), 0);
}

TEST(ProgramWindow, ProbesTheRtspUrlOfTheCommandLine) {
  if (auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  korvane::testing::RtspCamera camera;
  ASSERT_TRUE(camera.ok()) << camera.error();
  const std::string url = camera.url("/h264");
  Program program({url});
  const auto done = program.wait_for_line("Diagnosis complete");
  ASSERT_TRUE(done) << program.tree();
  // The diagnosis overview shows the session.
  ASSERT_TRUE(program.wait_for_line("push button|Inspect Full GOP X-Ray|")) << program.tree();
  screenshot("korvane-probed.png");
  const std::string settings = read_file(program.settings_path());
  EXPECT_NE(settings.find("\"target\": \"" + url + "\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"kind\": \"live-url\""), std::string::npos) << settings;
}

TEST(ProgramWindow, OpensTheCaptureOfTheCommandLine) {
  Program program({kCapture.string()});
  ASSERT_TRUE(program.wait_for_line("Diagnosis complete")) << program.tree();
  ASSERT_TRUE(program.wait_for_line("push button|Inspect Full GOP X-Ray|")) << program.tree();
  const std::string settings = read_file(program.settings_path());
  EXPECT_NE(settings.find("\"kind\": \"pcap-file\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"label\": \"h264_tcp.pcap\""), std::string::npos) << settings;
}

TEST(ProgramWindow, RealFileDialogOpensTheChosenCapture) {
  Program program;
  ASSERT_TRUE(enter_studio(program));
  const auto open = program.rect_of("push button|Open PCAP|");
  ASSERT_TRUE(open) << program.tree();
  click(*open);
  std::string dialog = run_process({"timeout", "30", "xdotool", "search", "--sync", "--name",
                                    "^Open Capture or RTSP Session$"})
                           .output;
  dialog = dialog.substr(0, dialog.find('\n'));
  ASSERT_FALSE(dialog.empty());
  screenshot("korvane-file-dialog.png");
  // The file-name field has the focus: type the path as a person would and confirm. The keys go
  // through the X server's own input (no --window): a key sent to a window that closes on its
  // press would never be released, and the server would repeat it into every later window.
  run_process({"xdotool", "windowfocus", "--sync", dialog});
  run_process({"xdotool", "type", kCapture.string()});
  run_process({"xdotool", "key", "Return"});
  ASSERT_TRUE(program.wait_for_line("Diagnosis complete")) << program.tree();
  ASSERT_TRUE(program.wait_for_line("push button|Inspect Full GOP X-Ray|")) << program.tree();
  screenshot("korvane-capture-opened.png");
  EXPECT_NE(read_file(program.settings_path()).find("\"label\": \"h264_tcp.pcap\""), std::string::npos);
}

// A session file dragged from another program (a file manager in miniature) and dropped onto
// the window opens: the drag crosses the X server by its drag-and-drop protocol, the window
// shows the drop hint while the file is over it, and the dropped session is diagnosed.
TEST(ProgramWindow, OpensTheSessionFileDroppedOntoIt) {
  Program program;
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(enter_studio(program));

  ChildProcess source = ChildProcess::start({KORVANE_DRAG_SOURCE, kSession.string()});
  const auto ready = source.read_line(std::chrono::seconds(30));
  ASSERT_TRUE(ready && ready->starts_with("READY ")) << ready.value_or("no answer from the drag source");
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(ready->c_str(), "READY %d %d", &x, &y), 2);
  const auto [wx, wy] = [&] {
    const std::string info = run_process({"xwininfo", "-id", window}).output;
    const auto number = [&](const std::string& key) { return std::atoi(info.c_str() + info.find(key) + key.size()); };
    return std::pair{number("Absolute upper-left X: ") + 690, number("Absolute upper-left Y: ") + 500};
  }();
  run_process({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
  {
    HeldButton held;
    // A drag starts once the pointer has moved a little with the button down; then it crosses
    // to the window in a few steps, as a hand would.
    run_process({"xdotool", "mousemove", "--sync", std::to_string(x + 20), std::to_string(y + 20)});
    for (int step = 1; step <= 4; ++step) {
      run_process({"xdotool", "mousemove", "--sync", std::to_string(x + (wx - x) * step / 4),
                   std::to_string(y + (wy - y) * step / 4)});
    }
    run_process({"xdotool", "mousemove", "--sync", std::to_string(wx + 5), std::to_string(wy + 5)});
    // While the file is over the window the workspace wears the accent overlay: its left edge
    // turns from the near-black background to the accent's blue.
    bool tinted = false;
    for (int look = 0; look < 50 && !tinted; ++look) {
      const QImage shot = window_screenshot(window, "korvane-drop-hover.png");
      for (int x = 0; x < 3 && !tinted; ++x) {
        const QColor edge = shot.pixelColor(x, 400);
        tinted = edge.blue() - edge.red() > 40;
      }
    }
    EXPECT_TRUE(tinted);
  }
  const auto dropped = source.read_line(std::chrono::seconds(30));
  EXPECT_EQ(dropped.value_or("no answer"), "DROPPED copy");
  ASSERT_TRUE(program.wait_for_line("push button|Inspect Full GOP X-Ray|")) << program.tree();
  screenshot("korvane-drop-opened.png");
  const std::string settings = read_file(program.settings_path());
  EXPECT_NE(settings.find("\"kind\": \"session-file\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"label\": \"full_session.kvsession\""), std::string::npos) << settings;
}

}  // namespace
}  // namespace korvane::program
