// The live wall of the real program under Xvfb, used as an installer would: the wall opened from
// the frame's tab, cameras served by the project's GStreamer camera added through the dock's form
// (one by vendor preset and address, one behind Digest auth with a canary password typed into the
// secret field), every layout from 1×1 to 4×4 with live tiles, a snapshot and a recording saved
// through the real file dialogs (ffprobe reads the MP4), a camera stopped and removed, one
// diagnosed, and the cameras found again, without their passwords, after the program is quit and
// started again. The canary is looked for in every file, setting, printed line and accessibility
// tree. Also: the URL preview's place in the form, fast typing into the form while live tiles
// draw, and a LAN scan by the program started inside a test-made network. Screenshots are kept
// under the build tree.
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "i18n/catalog.hpp"
#include "namespaced_lan.hpp"
#include "services/i18n/app_catalog.hpp"
#include "support/atspi_listener.hpp"
#include "support/program.hpp"
#include "testing/rtsp_camera.hpp"

namespace korvane::program {
namespace {

namespace fs = std::filesystem;
using namespace gui_testing;
using korvane::testing::CameraAuth;
using korvane::testing::CameraOptions;
using korvane::testing::RtspCamera;
using korvane::testing::run_process;
using korvane::testing::TempFolder;

constexpr const char* kCanary = "Canary-wall-9d41";
// The dock's right edge in the window; the grid lies right of it.
constexpr int kDockRight = 300;

// The wall of a running program, found through its accessibility tree and used with the X
// server's pointer and keys.
class Wall {
 public:
  explicit Wall(Program& program) : program(program) {}

  // The same in the program's language, which the catalog gives.
  void open_in(const orvex::i18n::Catalog& texts) {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
    click_on("push button|" + std::string(texts.lookup("startup.dismiss")) + "|");
    ASSERT_TRUE(program.wait_for_no_line("push button|" + std::string(texts.lookup("startup.dismiss")) + "|"));
    click_on("radio button|" + std::string(texts.lookup("tab.wall")) + "|");
    ASSERT_TRUE(shows("radio button|" + std::string(texts.lookup("tab.wall")) + "||checked"));
    origin_x = window_origin_x();
  }

  // A person enters the studio and picks the frame's Live Wall tab.
  void open() {
    window = program.window_id();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(enter_studio(program));
    click_on("radio button|Live Wall|");
    ASSERT_TRUE(shows("radio button|Live Wall||checked"));
    origin_x = window_origin_x();
  }

  int window_info(const std::string& key) const {
    const std::string info = run_process({"xwininfo", "-id", window}).output;
    return std::atoi(info.c_str() + info.find(key) + key.size());
  }
  int window_origin_x() const { return window_info("Absolute upper-left X: "); }

  // Four tiles in a row of the default window are narrow: their buttons must still stand apart
  // and clear of the grid's scroll bar (the pane's 14-px margin and the 10-px bar).
  void expect_tile_buttons_apart() {
    std::vector<ScreenRect> buttons;
    for (const std::string name : {"Stop", "PNG", "Rec MP4", "Diagnose"}) {
      const auto found = each("push button|" + name + "|", false, 4);
      EXPECT_EQ(found.size(), 4u) << name << "\n" << remember_tree();
      buttons.insert(buttons.end(), found.begin(), found.end());
    }
    const int grid_right = origin_x + window_info("Width: ") - 14 - 10;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const ScreenRect& a = buttons[i];
      EXPECT_LE(a.x + a.w, grid_right) << "button at x " << a.x - origin_x;
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const ScreenRect& b = buttons[j];
        const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(overlap) << "buttons at x " << a.x - origin_x << " and " << b.x - origin_x << ", y " << a.y;
      }
    }
  }

  // The nodes whose line holds `text`, in the dock or in the grid, top to bottom.
  std::vector<ScreenRect> each(const std::string& text, bool in_dock, std::size_t count = 1) {
    std::vector<ScreenRect> found;
    for (const ScreenRect& rect : program.rects_of_each(text, count)) {
      if ((rect.x - origin_x < kDockRight) == in_dock) found.push_back(rect);
    }
    return found;
  }
  void click_nth(const std::string& text, bool in_dock, std::size_t index) {
    const auto found = each(text, in_dock, index + 1);
    ASSERT_GT(found.size(), index) << text << "\n" << remember_tree();
    click(found[index]);
  }
  void click_on(const std::string& text) {
    const auto rect = program.rect_of(text);
    ASSERT_TRUE(rect) << text << "\n" << remember_tree();
    click(*rect);
  }
  ::testing::AssertionResult shows(const std::string& text) {
    if (const auto line = program.wait_for_line(text)) {
      trees += *line + '\n';
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no line holds \"" << text << "\":\n" << remember_tree();
  }
  // The tree as it is now, kept for the canary search at the end.
  std::string remember_tree() {
    const std::string tree = program.tree();
    trees += tree;
    return tree;
  }

  // Clicks the dock's empty field named `name` and types into it as a person types.
  void type_into(const std::string& name, const std::string& text) {
    click_on("text|" + name + "||");
    type_text(window, text);
  }
  // The same, for a field that shows what it holds: the test goes on once it shows `text`.
  void type_shown(const std::string& name, const std::string& text) {
    type_into(name, text);
    ASSERT_TRUE(shows("text|" + name + "|" + text + "|"));
  }
  void add_camera(const std::string& name, const std::string& address) {
    ASSERT_NO_FATAL_FAILURE(type_shown("Camera name (optional)", name));
    ASSERT_NO_FATAL_FAILURE(type_shown("Camera IP or full rtsp:// URL", address));
    click_on("push button|Add & Watch Live|");
    ASSERT_TRUE(shows("push button|" + name + "|")) << name;  // in the saved list
  }

  // Answers the real save dialog titled `title` with `path`, typed into its file-name field.
  void save_through_dialog(const std::string& title, const fs::path& path) {
    // xdotool reads the name as an extended regular expression: "(MP4)" must match itself.
    std::string pattern;
    for (const char c : title) {
      if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
    std::string dialog = run_process({"timeout", "60", "xdotool", "search", "--sync", "--name", "^" + pattern + "$"}).output;
    dialog = dialog.substr(0, dialog.find('\n'));
    ASSERT_FALSE(dialog.empty()) << title;
    keys(dialog, {"ctrl+a"});
    type_text(dialog, path.string());
    ASSERT_TRUE(shows("text|File name:|" + path.string() + "|"));
    // Qt's file-name field offers completions in a popup that its file-system model fills in
    // the background, late on a busy machine; a Return that meets the popup only closes it. A
    // person presses Return again while the dialog stays.
    for (int attempt = 0; attempt < 3; ++attempt) {
      keys(dialog, {"Return"});
      if (program.wait_for_no_line("|" + title + "|", 40)) return;
    }
    FAIL() << "the dialog \"" << title << "\" stays open:\n" << remember_tree();
  }

  QImage look(const std::string& name) { return window_screenshot(window, name); }

  Program& program;
  std::string window;
  int origin_x = 0;
  std::string trees;  // every accessibility tree the test read
};

TEST(WallProgram, InstallerWatchesRecordsAndKeepsCameras) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  TempFolder folder{"korvane-wall-program"};
  ASSERT_TRUE(folder.ok());
  Program program{Program::PrintsToTest{}};
  Wall wall(program);
  ASSERT_NO_FATAL_FAILURE(wall.open());
  // A UniFi Protect camera serves its main stream at port 7447 and /s0.
  // The cameras outlive the whole visit, however slow the machine is.
  RtspCamera vendor_camera(CameraOptions{.lifetime_seconds = 1800, .port = 7447, .h264_paths = {"/s0"}});
  RtspCamera locked_camera(CameraOptions{
      .auth = CameraAuth::digest, .user = "admin", .password = kCanary, .lifetime_seconds = 1800});
  ASSERT_TRUE(vendor_camera.ok()) << vendor_camera.error();
  ASSERT_TRUE(locked_camera.ok()) << locked_camera.error();
  wall.look("wall-empty.png");

  // By vendor preset and address: the form composes the URL.
  wall.click_on("combo box|");
  wall.click_on("push button|UniFi Protect|");
  ASSERT_TRUE(wall.shows("combo box|UniFi Protect|"));
  ASSERT_NO_FATAL_FAILURE(wall.add_camera("Gate", "127.0.0.1"));
  EXPECT_NE(read_file(program.settings_path()).find("\"rtsp://127.0.0.1:7447/s0\""), std::string::npos);
  // By full URL.
  ASSERT_NO_FATAL_FAILURE(wall.add_camera("Dock", vendor_camera.url("/h265")));
  ASSERT_NO_FATAL_FAILURE(wall.add_camera("Yard", vendor_camera.url("/av")));
  // Behind Digest auth: the password goes into the secret field and nowhere else.
  ASSERT_NO_FATAL_FAILURE(wall.type_shown("Username", "admin"));
  wall.type_into("Password", kCanary);
  wall.remember_tree();
  wall.look("wall-form-password.png");
  ASSERT_NO_FATAL_FAILURE(wall.add_camera("Vault", locked_camera.url("/h264")));
  ASSERT_TRUE(wall.shows("label|4|"));  // the saved list's count
  EXPECT_NE(read_file(program.settings_path()).find("\"username\": \"admin\""), std::string::npos);

  // Every layout, with the four cameras live.
  wall.click_on("push button|2\u00D72|");
  ASSERT_TRUE(wall.shows("2\u00D72 \u00B7 4 LIVE"));
  for (const std::string layout : {"1\u00D71", "2\u00D72", "3\u00D73", "4\u00D74"}) {
    wall.click_on("push button|" + layout + "|");
    ASSERT_TRUE(wall.shows("push button|" + layout + "||checked"));
    ASSERT_TRUE(wall.shows(layout + " \u00B7 4 LIVE"));
    wall.look("wall-" + layout.substr(0, 1) + "x" + layout.substr(0, 1) + ".png");
  }
  wall.expect_tile_buttons_apart();
  wall.click_on("push button|2\u00D72|");
  ASSERT_EQ(wall.each("|LIVE|", false, 4).size(), 4u) << wall.remember_tree();

  // Record the first tile through the save dialog, then stop: ffprobe reads the MP4.
  // The notices stay five seconds, less than one read of a live wall's tree may take on a busy
  // machine: they are heard as a screen reader hears them.
  platform::testing::AtspiListener reader(program.pid(), {"object:text-changed:insert"});
  ASSERT_TRUE(reader.listening());
  const fs::path mp4 = folder / "gate.mp4";
  wall.click_nth("push button|Rec MP4|", false, 0);
  wall.save_through_dialog("Record Live Camera Stream (MP4)", mp4);
  ASSERT_TRUE(reader.wait_for({"|label|", "Recording started"}, std::chrono::seconds(120))) << reader.heard();
  ASSERT_TRUE(wall.shows("push button|Stop Rec|"));
  ASSERT_TRUE(wall.shows("label|REC "));  // "REC 3s", counting the seconds
  wall.look("wall-recording.png");
  wall.click_on("push button|Stop Rec|");
  ASSERT_TRUE(reader.wait_for({"|label|", "Recording saved"}, std::chrono::seconds(120))) << reader.heard();
  const auto probe = run_process(
      {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", mp4.string()});
  EXPECT_EQ(probe.status, 0);
  EXPECT_NE(probe.output.find("video"), std::string::npos) << probe.output;

  // Snapshot the second tile through the save dialog: a PNG.
  const fs::path png = folder / "dock.png";
  wall.click_nth("push button|PNG|", false, 1);
  wall.save_through_dialog("Save Camera Snapshot (PNG)", png);
  ASSERT_TRUE(wall.shows("Snapshot saved"));
  EXPECT_EQ(read_file(png).substr(1, 3), "PNG");

  // Stop the third camera: its tile offers Watch where Stop was. Then remove it in the dock.
  const auto stops = wall.each("push button|Stop|", false, 4);
  ASSERT_EQ(stops.size(), 4u) << wall.remember_tree();
  click(stops[2]);
  ASSERT_TRUE(wall.shows("2\u00D72 \u00B7 3 LIVE"));
  const auto watches = wall.each("push button|Watch||enabled", false);
  EXPECT_TRUE(std::any_of(watches.begin(), watches.end(),
                          [&](const ScreenRect& watch) { return watch.x == stops[2].x && watch.y == stops[2].y; }))
      << wall.remember_tree();
  wall.click_nth("push button|Remove camera|", true, 2);
  ASSERT_TRUE(program.wait_for_no_line("push button|Yard|")) << wall.remember_tree();
  wall.look("wall-after-remove.png");

  // Diagnose the locked camera: the probe uses the password kept in memory, and the diagnosis
  // of that camera opens.
  wall.click_nth("push button|Diagnose|", false, 2);
  ASSERT_TRUE(wall.shows("radio button|Diagnosis||checked"));
  ASSERT_TRUE(wall.shows("Diagnosis complete"));
  ASSERT_TRUE(wall.shows("push button|Inspect Full GOP X-Ray|"));
  wall.look("wall-diagnosed.png");

  // The probe got the password kept in memory: past the camera's Digest challenge it read the
  // stream's parameter sets (the H.264 profile).
  ASSERT_TRUE(wall.shows("label|Constrained Baseline"));

  // Quit, start again: the three cameras are there, without a password.
  wall.click_on("push button|File|");
  wall.click_on("push button|Quit|");
  std::string printed = program.output_until_exit(std::chrono::seconds(60));
  const std::string settings = read_file(program.settings_path());
  for (const char* name : {"Gate", "Dock", "Vault"}) {
    EXPECT_NE(settings.find(std::string("\"name\": \"") + name + "\""), std::string::npos) << settings;
  }
  EXPECT_EQ(settings.find("password"), std::string::npos) << settings;
  program.start_again();
  ASSERT_NO_FATAL_FAILURE(wall.open());
  ASSERT_TRUE(wall.shows("label|3|"));
  ASSERT_TRUE(wall.shows("|Vault|"));
  EXPECT_EQ(wall.remember_tree().find("push button|Yard|"), std::string::npos);
  wall.look("wall-restarted.png");
  wall.click_on("push button|File|");
  wall.click_on("push button|Quit|");
  printed += program.output_until_exit(std::chrono::seconds(60));

  EXPECT_EQ(printed.find(kCanary), std::string::npos) << printed;
  EXPECT_EQ(wall.trees.find(kCanary), std::string::npos);
  for (const fs::path& root : {folder.path(), program.config_home()}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(read_file(entry.path()).find(kCanary), std::string::npos) << entry.path();
    }
  }
}

// Whether a process whose command line holds `text` still runs (zombies have none).
bool process_running(const std::string& text) { return run_process({"pgrep", "-f", "--", text}).status == 0; }

// Waits until no process's command line holds `text`, for at most about a minute.
bool no_process_left(const std::string& text) {
  for (int look = 0; look < 600; ++look) {
    if (!process_running(text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Waits until the file holds more than `bytes`, for at most about a minute.
bool file_grows_past(const fs::path& path, std::uintmax_t bytes) {
  for (int look = 0; look < 600; ++look) {
    std::error_code error;
    if (fs::file_size(path, error) > bytes && !error) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Ended by a signal while it records, the program leaves a playable MP4 and no FFmpeg behind:
// SIGTERM, SIGINT and SIGHUP close the window as its close button does; after SIGKILL the kernel
// tells the decoders and the recorder that the program is gone, and the recorder finishes.
TEST(WallProgram, EndedBySignalWhileRecordingLeavesAPlayableMp4AndNoFfmpeg) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  RtspCamera camera(CameraOptions{.lifetime_seconds = 1200});
  ASSERT_TRUE(camera.ok()) << camera.error();
  TempFolder folder{"korvane-wall-signal"};
  ASSERT_TRUE(folder.ok());
  const std::pair<int, std::string> cases[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGKILL, "SIGKILL"}};
  for (const auto& [signal_number, signal_name] : cases) {
    SCOPED_TRACE(signal_name);
    Program program{Program::PrintsToTest{}};
    Wall wall(program);
    ASSERT_NO_FATAL_FAILURE(wall.open());
    // Only this test's FFmpegs read this camera (pgrep reads the URL as a pattern: no "?").
    const std::string url = camera.url("/h264");
    ASSERT_NO_FATAL_FAILURE(wall.add_camera("Gate", url));
    ASSERT_TRUE(wall.shows("|LIVE|"));
    const fs::path mp4 = folder / (signal_name + ".mp4");
    wall.click_nth("push button|Rec MP4|", false, 0);
    wall.save_through_dialog("Record Live Camera Stream (MP4)", mp4);
    ASSERT_TRUE(wall.shows("label|REC "));
    ASSERT_TRUE(process_running(mp4.string()));
    // The end comes once pictures are in the file, not while FFmpeg still opens the camera.
    ASSERT_TRUE(file_grows_past(mp4, 64 * 1024));

    ASSERT_EQ(::kill(program.pid(), signal_number), 0);
    program.output_until_exit(std::chrono::seconds(120));
    EXPECT_TRUE(no_process_left(url)) << run_process({"pgrep", "-af", "--", url}).output;
    const auto probe = run_process(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", mp4.string()});
    EXPECT_EQ(probe.status, 0) << probe.output;
    EXPECT_NE(probe.output.find("video"), std::string::npos) << probe.output;
  }
}

// The first column with ink in the band between the stream buttons and the add button, where
// the URL preview is drawn, searched from a little left of the form's edge; -1 when none.
// `above` and `below` are in the window's own coordinates.
int first_ink_column(const QImage& image, const ScreenRect& above, const ScreenRect& below) {
  const int left = below.x;
  const int top = above.y + above.h + 1;
  const int bottom = below.y - 1;
  const QRgb fill = image.pixel(left - 3, top + 1);  // the card's own fill, in its margin
  for (int x = left - 3; x < left + 40; ++x) {
    for (int y = top; y < bottom; ++y) {
      const QRgb pixel = image.pixel(x, y);
      const int difference = std::max({std::abs(qRed(pixel) - qRed(fill)), std::abs(qGreen(pixel) - qGreen(fill)),
                                       std::abs(qBlue(pixel) - qBlue(fill))});
      if (difference > 24) return x;
    }
  }
  return -1;
}

// The URL preview under the stream buttons, muted (":554/cam/realmonitor?…") and composed
// ("rtsp://192.168.100.200:554/cam/…", with the longest preset path): it starts at the form's
// left edge, like the heading and the buttons, with nothing of it cut off by a clip.
TEST(WallProgram, UrlPreviewStartsAtTheFormsLeftEdge) {
  Program program;
  Wall wall(program);
  ASSERT_NO_FATAL_FAILURE(wall.open());
  wall.click_on("combo box|");
  wall.click_on("push button|Dahua / Amcrest|");
  ASSERT_TRUE(wall.shows("combo box|Dahua / Amcrest|"));
  const auto in_window = [&](const std::string& text) {
    const auto rect = program.rect_of(text);
    return rect ? window_relative(wall.window, *rect) : ScreenRect{};
  };
  const ScreenRect streams = in_window("push button|Main Stream|");
  const ScreenRect add = in_window("push button|Add & Watch Live|");
  ASSERT_GT(add.x, 3);
  const int muted = first_ink_column(wall.look("wall-url-preview-muted.png"), streams, add);
  EXPECT_GE(muted, add.x);
  EXPECT_LE(muted, add.x + 3);  // the colon's dots sit inside its cell
  // The typed address turns the muted preview into the composed URL, drawn a frame or so later.
  const QImage muted_look = wall.look("wall-url-preview-muted.png");
  wall.type_into("Camera IP or full rtsp:// URL", "192.168.100.200");
  QImage composed_look;
  for (int look = 0; look < 50 && (composed_look.isNull() || composed_look == muted_look); ++look) {
    composed_look = wall.look("wall-url-preview.png");
  }
  const int composed = first_ink_column(composed_look, streams, add);
  EXPECT_GE(composed, add.x);
  EXPECT_LE(composed, add.x + 2);
}

// The network namespace of the test's own thread whose network has the link `link`, opened; the
// threads of a NamespacedLan live in the LAN's namespaces. Empty when no thread's has it.
std::optional<int> network_with_link(const std::string& link) {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    const int network = ::open((task.path() / "ns" / "net").c_str(), O_RDONLY | O_CLOEXEC);
    if (network < 0) continue;
    bool has_link = false;
    // Entering a namespace moves only the calling thread: a thread of its own looks.
    std::thread([&] { has_link = ::setns(network, CLONE_NEWNET) == 0 && ::if_nametoindex(link.c_str()) != 0; }).join();
    if (has_link) return network;
    ::close(network);
  }
  return std::nullopt;
}

// The installer's laptop and a camera on a LAN of their own (network namespaces this test makes):
// the program, started on the laptop's side, scans, lists that camera and only it in the dock,
// and its Add saves the camera with the stream path its vendor serves. The program then watches
// it, but inside that LAN nothing answers RTSP, so nothing reaches a real network.
TEST(WallProgram, LanScanInATestMadeNetworkListsTheCameraOnItsSubnet) {
  korvane::testing::NamespacedLan lan(
      "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/Yard%20Cam "
      "onvif://www.onvif.org/hardware/DS-2CD2143</d:Scopes></d:ProbeMatch>");
  if (const auto reason = lan.unavailable()) GTEST_SKIP() << *reason;
  ASSERT_EQ(lan.failure(), "");
  const auto laptop = network_with_link("kv-scan");
  ASSERT_TRUE(laptop) << "no thread of the test is on the laptop's side of the LAN";
  // A process is born in the network namespace of the thread that starts it.
  std::optional<Program> program;
  std::thread([&] {
    if (::setns(*laptop, CLONE_NEWNET) == 0) program.emplace();
  }).join();
  ::close(*laptop);
  ASSERT_TRUE(program) << "cannot enter the laptop's side of the LAN";
  Wall wall(*program);
  ASSERT_NO_FATAL_FAILURE(wall.open());
  wall.click_on("push button|Scan LAN Cameras|");
  ASSERT_TRUE(wall.shows("|Yard Cam|"));
  ASSERT_TRUE(wall.shows(korvane::testing::NamespacedLan::kCameraAddress));
  EXPECT_EQ(wall.each("push button|Add|", true).size(), 1u) << wall.remember_tree();
  EXPECT_TRUE(wall.shows("label|1|"));  // the count badge
  EXPECT_GE(lan.probes_seen(), 1u);
  wall.look("wall-discovered-subnet.png");

  wall.click_on("push button|Add|");
  ASSERT_TRUE(wall.shows("push button|Yard Cam|"));  // in the saved list
  const std::string settings = read_file(program->settings_path());
  EXPECT_NE(settings.find("\"rtsp://10.213.7.2:554/Streaming/Channels/101\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("Hikvision"), std::string::npos) << settings;
}

// A person who types fast into the dock's form while live tiles draw, on a machine busy enough
// that a click and the keys around it reach the program together: each field is clicked and
// typed into at 20 ms a key straight away, the clicks falling between the keys of the field
// before and those of the field after. Every character lands in its own field: the name, the
// username and the address show it, and the 16-letter password opens the camera's Digest
// challenge, so its tile goes live.
TEST(WallProgram, FastTypingIntoTheFormWhileTilesDrawKeepsEveryCharacter) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  constexpr const char* kPassword = "Kx7-Lm2qRw9-Tz4v";
  Program program;
  Wall wall(program);
  ASSERT_NO_FATAL_FAILURE(wall.open());
  RtspCamera open_camera;
  RtspCamera locked_camera(CameraOptions{.auth = CameraAuth::digest, .user = "admin", .password = kPassword});
  ASSERT_TRUE(open_camera.ok()) << open_camera.error();
  ASSERT_TRUE(locked_camera.ok()) << locked_camera.error();
  // Each entry: the field's name and what goes into it, one after the other without a pause.
  const auto type_fast = [&](const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<ScreenRect> fields;
    for (const auto& [name, text] : entries) {
      const auto rect = program.rect_of("text|" + name + "||");
      ASSERT_TRUE(rect) << name << "\n" << wall.remember_tree();
      fields.push_back(*rect);
    }
    run_process({"xdotool", "windowfocus", "--sync", wall.window});
    for (std::size_t i = 0; i < entries.size(); ++i) {
      move_pointer(fields[i].centre_x(), fields[i].centre_y());
      run_process({"xdotool", "click", "1", "type", "--delay", "20", entries[i].second});
    }
  };

  const std::string open_url = open_camera.url("/h264");
  ASSERT_NO_FATAL_FAILURE(type_fast({{"Camera name (optional)", "Dock"}, {"Camera IP or full rtsp:// URL", open_url}}));
  ASSERT_TRUE(wall.shows("text|Camera name (optional)|Dock|"));
  ASSERT_TRUE(wall.shows("text|Camera IP or full rtsp:// URL|" + open_url + "|"));
  wall.click_on("push button|Add & Watch Live|");
  ASSERT_TRUE(wall.shows("|LIVE|"));

  const std::string locked_url = locked_camera.url("/h264");
  ASSERT_NO_FATAL_FAILURE(type_fast({{"Camera name (optional)", "Vault"},
                                     {"Username", "admin"},
                                     {"Password", kPassword},
                                     {"Camera IP or full rtsp:// URL", locked_url}}));
  ASSERT_TRUE(wall.shows("text|Camera name (optional)|Vault|"));
  ASSERT_TRUE(wall.shows("text|Username|admin|"));
  ASSERT_TRUE(wall.shows("text|Camera IP or full rtsp:// URL|" + locked_url + "|"));
  wall.look("wall-fast-typing.png");
  wall.click_on("push button|Add & Watch Live|");
  ASSERT_TRUE(wall.shows("push button|Vault|"));
  EXPECT_TRUE(wall.shows("\u00B7 2 LIVE|"));  // the grid's count: "1×1 · 2 LIVE"
  wall.look("wall-fast-typing-live.png");
}

// Saved cameras named in scripts that no catalog uses: Chinese, Cyrillic, Greek, accented Latin.
// Their addresses are on the program's own loopback, where nothing answers.
constexpr std::string_view kSettingsWithCamerasInEveryScript = R"({
  "saved_cameras": [
    {"id": "cam-yard", "name": "后院摄像头", "sanitized_url": "rtsp://127.0.0.1:9/yard", "username": "", "transport": "tcp", "vendor": null},
    {"id": "cam-porch", "name": "Камера Подъезд №2", "sanitized_url": "rtsp://127.0.0.1:9/porch", "username": "", "transport": "tcp", "vendor": null},
    {"id": "cam-gate", "name": "Θύρα Νότια", "sanitized_url": "rtsp://127.0.0.1:9/gate", "username": "", "transport": "tcp", "vendor": null},
    {"id": "cam-hall", "name": "Entrée Nguyễn Ærø", "sanitized_url": "rtsp://127.0.0.1:9/hall", "username": "", "transport": "tcp", "vendor": null}
  ]
})";

// A camera found on the LAN named 前门摄像机 and saved cameras named in any script are drawn with
// their own glyphs, which the font atlas gains when they are first drawn, not as "?". The
// screenshot is kept for review.
TEST(WallProgram, CamerasNamedInAnyScriptAreDrawnWithTheirOwnGlyphs) {
  // The camera sends its name as UTF-8 in the scope.
  korvane::testing::NamespacedLan lan(
      "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/前门摄像机 "
      "onvif://www.onvif.org/hardware/DS-2CD2143</d:Scopes></d:ProbeMatch>");
  if (const auto reason = lan.unavailable()) GTEST_SKIP() << *reason;
  ASSERT_EQ(lan.failure(), "");
  const auto laptop = network_with_link("kv-scan");
  ASSERT_TRUE(laptop) << "no thread of the test is on the laptop's side of the LAN";
  // The settings file goes into the program's preferences folder between a first run, which
  // only prints its version, and the run on the laptop's side of the LAN.
  Program program{Program::PrintsToTest{}, std::vector<std::string>{"--version"}};
  program.output_until_exit(std::chrono::seconds(60));
  fs::create_directories(program.settings_path().parent_path());
  ASSERT_TRUE(std::ofstream(program.settings_path()) << kSettingsWithCamerasInEveryScript);
  bool started = false;
  std::thread([&] {
    if (::setns(*laptop, CLONE_NEWNET) != 0) return;
    program.start_again();
    started = true;
  }).join();
  ::close(*laptop);
  ASSERT_TRUE(started) << "cannot enter the laptop's side of the LAN";

  Wall wall(program);
  ASSERT_NO_FATAL_FAILURE(wall.open());
  for (const char* name : {"后院摄像头", "Камера Подъезд №2", "Θύρα Νότια", "Entrée Nguyễn Ærø"}) {
    EXPECT_TRUE(wall.shows(std::string("push button|") + name + "|")) << name;
  }
  wall.click_on("push button|Scan LAN Cameras|");
  ASSERT_TRUE(wall.shows("|前门摄像机|"));
  wall.look("wall-names-in-every-script.png");
}

// The preferences of an installer who saved six cameras on a 4×4 wall: the settings file as the
// program writes it, in the given language.
std::string six_camera_preferences(const std::string& language, const std::vector<std::pair<std::string, std::string>>& cameras) {
  std::string json = "{\"schema_version\": 2, \"language_code\": \"" + language +
                     "\", \"wall_layout\": \"grid4x4\", \"saved_cameras\": [";
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const auto& [name, url] = cameras[i];
    json += std::string(i == 0 ? "" : ", ") + "{\"id\": \"cam-" + std::to_string(i + 1) + "\", \"name\": \"" + name +
            "\", \"sanitized_url\": \"" + url + "\", \"username\": \"" + (name == "Vault" ? "admin" : "") +
            "\", \"transport\": \"tcp\", \"vendor\": null}";
  }
  return json + "]}";
}

// Every way a camera address fails, each on a tile of a 4×4 wall in the program's language: the
// reason is painted on the tile (screenshots kept for review) and read from the accessibility
// tree; a camera that goes away keeps its picture, marked with the time of its last frame.
void expect_failure_reasons_on_tiles(const std::string& code, orvex::i18n::Language language) {
  using korvane::testing::NotRtspPeer;
  RtspCamera locked(CameraOptions{
      .auth = CameraAuth::basic, .user = "admin", .password = kCanary, .lifetime_seconds = 1200});
  NotRtspPeer web(NotRtspPeer::Mode::http, 1200);
  NotRtspPeer silent(NotRtspPeer::Mode::silent, 1200);
  ASSERT_TRUE(locked.ok()) << locked.error();
  ASSERT_TRUE(web.ok()) << web.error();
  ASSERT_TRUE(silent.ok()) << silent.error();
  const std::uint16_t closed = korvane::testing::closed_loopback_port();
  ASSERT_NE(closed, 0);

  const orvex::i18n::Catalog texts = services::i18n::app_catalog(language);
  // A camera without a password of its own that shows its picture until it goes away.
  auto plain = std::make_unique<RtspCamera>(CameraOptions{.lifetime_seconds = 1200});
  ASSERT_TRUE(plain->ok()) << plain->error();
  Program program{Program::PrintsToTest{},
                  Program::Preferences{six_camera_preferences(
                      code, {{"Vault", locked.url("/h264")},  // no password kept in memory: 401
                             {"Attic", plain->url("/no-such-stream")},
                             {"Porch", "rtsp://127.0.0.1:" + std::to_string(closed) + "/live"},
                             {"Web", web.url("/")},
                             {"Shed", silent.url("/live")},
                             {"Yard", plain->url("/h264")}})}};
  Wall wall(program);
  ASSERT_NO_FATAL_FAILURE(wall.open_in(texts));
  const std::string watch(texts.lookup("wall.watch"));
  const auto watches = wall.each("push button|" + watch + "||enabled", false, 6);
  ASSERT_EQ(watches.size(), 6u) << wall.remember_tree();
  // One camera at a time: each click is seen to take its tile out of standby.
  const std::string standby = "label|" + std::string(texts.lookup("wall.badge_standby")) + ": ";
  for (std::size_t clicked = 0; clicked < watches.size(); ++clicked) {
    click(watches[clicked]);
    const std::size_t left = watches.size() - clicked - 1;
    std::size_t seen = watches.size();
    for (int look = 0; look < 150 && seen != left; ++look) {
      const std::string tree = program.tree();
      seen = 0;
      for (auto at = tree.find(standby); at != std::string::npos; at = tree.find(standby, at + 1)) ++seen;
    }
    ASSERT_EQ(seen, left) << wall.remember_tree();
  }

  const std::string live(texts.lookup("wall.badge_live"));
  ASSERT_TRUE(wall.shows("label|" + live + ": 640\u00D7360|"));
  // Each reason is a label of its tile; the badge before it may flip while the camera is retried.
  for (const std::string_view key : {"wall.reason_unauthorized", "wall.reason_not_found", "wall.reason_refused",
                                     "wall.reason_not_rtsp", "wall.reason_timed_out"}) {
    const auto line = program.wait_for_line(": " + std::string(texts.lookup(key)) + "|");
    ASSERT_TRUE(line) << key << "\n" << wall.remember_tree();
    EXPECT_NE(line->find("label|"), std::string::npos) << *line;
    wall.trees += *line + '\n';
  }
  // The tiles are nodes named by their cameras.
  for (const std::string name : {"Vault", "Attic", "Porch", "Web", "Shed", "Yard"}) {
    EXPECT_EQ(wall.each("push button|" + name + "|", false).size(), 1u) << name;
  }
  EXPECT_EQ(program.tree().find("Invalid data found"), std::string::npos);

  // The live camera goes away: its tile keeps the picture, with the time of the last frame.
  plain.reset();
  const std::string last_frame(texts.lookup("wall.last_frame"));
  ASSERT_TRUE(wall.shows(last_frame.substr(0, last_frame.find("{time}"))));
  wall.look("wall-failures-4x4-" + code + ".png");

  wall.remember_tree();
  EXPECT_EQ(wall.trees.find(kCanary), std::string::npos);
  EXPECT_EQ(read_file(program.settings_path()).find(kCanary), std::string::npos);
}

TEST(WallProgram, EachFailingCameraSaysWhyOnItsTileInEnglish) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  expect_failure_reasons_on_tiles("en", orvex::i18n::Language::English);
}

TEST(WallProgram, EachFailingCameraSaysWhyOnItsTileInRussian) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  expect_failure_reasons_on_tiles("ru", orvex::i18n::Language::Russian);
}

}  // namespace
}  // namespace korvane::program
