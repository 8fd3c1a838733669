// The real program in a real window under Xvfb, used as a person would: started from the
// command line, looked at through the X server and the accessibility bus, clicked and typed
// into. Needs an X display, a session bus and the project's GStreamer camera.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/process.hpp"
#include "testing/rtsp_camera.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::app {
namespace {

namespace fs = std::filesystem;
using korvane::testing::ChildProcess;
using korvane::testing::run_process;

const std::string kTreeScript = KORVANE_SOURCE_DIR "/cores/platform-core/tests/gui/support/atspi_tree.py";
const fs::path kCapture = KORVANE_SOURCE_DIR "/engines/korvane-engine/tests/fixtures/replay/h264_tcp.pcap";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int centre_x() const { return x + w / 2; }
  int centre_y() const { return y + h / 2; }
};

// The program with a preferences folder of its own and its accessibility tree always on.
class Program {
 public:
  explicit Program(std::vector<std::string> args = {}) {
    args.insert(args.begin(), KORVANE_BINARY);
    process_.emplace(ChildProcess::start(
        args, {.environment = {"XDG_CONFIG_HOME=" + config_.path().string(), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"}}));
  }
  pid_t pid() const { return process_->pid(); }
  ChildProcess& process() { return *process_; }
  fs::path settings_path() const { return config_.path() / "tollvik-software" / "korvane" / "settings.json"; }

  std::string tree() const {
    return run_process({"/usr/bin/python3", kTreeScript, std::to_string(pid())}).output;
  }
  // Looks at the tree until a line holds `text`; the program changes on its own schedule.
  std::optional<std::string> wait_for_line(std::string_view text, int looks = 150) const {
    for (int i = 0; i < looks; ++i) {
      std::istringstream lines(tree());
      for (std::string line; std::getline(lines, line);) {
        if (line.find(text) != std::string::npos) return line;
      }
    }
    return std::nullopt;
  }
  // The desktop rectangle of a node whose line holds `text`.
  std::optional<Rect> rect_of(std::string_view text) const {
    const auto line = wait_for_line(text);
    if (!line) return std::nullopt;
    Rect rect;
    const std::string box = line->substr(line->rfind('|') + 1);
    if (std::sscanf(box.c_str(), "%d,%d,%d,%d", &rect.x, &rect.y, &rect.w, &rect.h) != 4) return std::nullopt;
    return rect;
  }
  std::string window_id() const {
    // The main window is the one with the program's instance name (the group leader has none).
    std::string id = run_process({"timeout", "30", "xdotool", "search", "--sync", "--classname",
                                  "^com\\.tollviksoftware\\.korvane$"})
                         .output;
    return id.substr(0, id.find('\n'));
  }

 private:
  korvane::testing::TempFolder config_{"korvane-window"};
  std::optional<ChildProcess> process_;
};

void click(const Rect& rect) {
  run_process({"xdotool", "mousemove", "--sync", std::to_string(rect.centre_x()), std::to_string(rect.centre_y()),
               "click", "1"});
}

// Started without a target, the program greets with its start-up dialog; a person enters the
// studio before using the window.
::testing::AssertionResult enter_studio(const Program& program) {
  const auto enter = program.rect_of("push button|Enter Studio|");
  if (!enter) return ::testing::AssertionFailure() << "no start-up dialog:\n" << program.tree();
  click(*enter);
  for (int i = 0; i < 150; ++i) {
    if (program.tree().find("push button|Enter Studio|") == std::string::npos) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the start-up dialog stays:\n" << program.tree();
}

void screenshot(const std::string& name) {
  fs::create_directories(KORVANE_ARTEFACT_DIR);
  run_process({"import", "-window", "root", std::string(KORVANE_ARTEFACT_DIR) + "/" + name});
}

TEST(ProgramWindow, OpensFramelessCentredNamedAndQuits) {
  Program program;
  const std::string window = program.window_id();
  ASSERT_FALSE(window.empty());
  // The window can be mapped before Qt has set its name and icon: read until both are there.
  std::string props;
  for (int i = 0; i < 300; ++i) {
    props = run_process({"xprop", "-id", window, "WM_CLASS", "WM_NAME", "_MOTIF_WM_HINTS"}).output;
    if (props.find("WM_NAME(STRING) = \"") != std::string::npos) break;
  }
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"com.tollviksoftware.korvane\", \"Korvane\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_NAME(STRING) = \"Korvane\""), std::string::npos) << props;
  // Flags say "decorations given", and the decorations are none.
  EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x1, 0x0"), std::string::npos) << props;
  const std::string icon = run_process({"xprop", "-id", window, "-len", "1000000", "_NET_WM_ICON"}).output;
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

}  // namespace
}  // namespace korvane::app
