// The live wall in a real window under Xvfb, used as an installer would: four cameras served
// by the project's GStreamer camera added through the form (one behind Digest auth with a
// canary password), every layout from 1×1 to 4×4 with live pictures, a recording that ffprobe
// can read, a snapshot, a camera stopped and removed, one diagnosed, and the cameras found
// again, without their passwords, after the window is opened anew; and a LAN scan answered by
// a fake ONVIF responder on loopback lists its camera in the dock. Screenshots are kept.
#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "namespaced_lan.hpp"
#include "responder.hpp"
#include "support/wall_window.hpp"
#include "testing/process.hpp"
#include "testing/rtsp_camera.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::app::testing {
namespace {

using korvane::testing::CameraAuth;
using korvane::testing::CameraOptions;
using korvane::testing::RtspCamera;
using korvane::testing::TempFolder;
using live_monitor::LiveState;
using orvex::AccessNode;

constexpr const char* kCanary = "Canary-wall-9d41";
constexpr float kDockRight = 284.0f;

bool wait_for(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout_ms) return false;
    QTest::qWait(20);
  }
  return true;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WallWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
    ASSERT_TRUE(folder.ok());
    std::filesystem::create_directories(folder / "config");
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    state.folder = folder.path();
  }

  void open() {
    state.file = std::make_unique<settings::SettingsFile>(settings::file_path());
    auto outcome = state.file->load();
    if (auto* loaded = std::get_if<settings::Settings>(&outcome)) state.settings = *loaded;
    view = open_wall_window(state, 1600, 1000);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_for([&] { return state.frames > 1; }, 10000));
  }

  // Widgets named `label`, top to bottom then left to right; in the dock or in the grid.
  std::vector<AccessNode> find(std::string_view label, bool in_dock) {
    QTest::qWait(50);
    std::vector<AccessNode> found;
    for (const AccessNode& node : state.nodes) {
      const bool named = node.label == label || (node.role == orvex::AccessRole::label && node.value == label);
      if (named && (node.bounds.min.x < kDockRight) == in_dock) found.push_back(node);
    }
    std::sort(found.begin(), found.end(), [](const AccessNode& a, const AccessNode& b) {
      return std::pair(a.bounds.min.y, a.bounds.min.x) < std::pair(b.bounds.min.y, b.bounds.min.x);
    });
    return found;
  }
  AccessNode one(std::string_view label, bool in_dock, std::size_t index = 0) {
    std::vector<AccessNode> found;
    wait_for([&] { return (found = find(label, in_dock)).size() > index; }, 10000);
    EXPECT_GT(found.size(), index) << label;
    return found.size() > index ? found[index] : AccessNode{};
  }

  // Waits until the window has drawn `count` more frames, however slow a frame is.
  void wait_frames(std::uint64_t count) {
    const std::uint64_t until = state.frames + count;
    view->update();
    ASSERT_TRUE(wait_for([&] { return state.frames >= until; }, 20000)) << "the window stopped drawing";
  }
  // Hover, press and release, each seen by a frame of its own, as a person's click is.
  void click(const AccessNode& node) {
    const QPoint at(int(node.bounds.center().x), int(node.bounds.center().y));
    QTest::mouseMove(view.get(), at);
    wait_frames(1);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    wait_frames(2);
  }
  // Types into the dock's field named `label`, whose text the draft keeps in `field`.
  void type_into(std::string_view label, const std::string& text, const std::string& field) {
    click(one(label, true));
    QTest::keyClicks(view.get(), QString::fromStdString(text));
    ASSERT_TRUE(wait_for([&] { return field.ends_with(text); }, 20000)) << label << " holds \"" << field << '"';
  }
  void add_camera(const std::string& name, const std::string& url) {
    const std::size_t before = state.settings.saved_cameras.size();
    type_into("Camera name (optional)", name, state.draft.camera_name);
    type_into("Camera IP or full rtsp:// URL", url, state.draft.camera_host);
    click(one("Add & Watch Live", true));
    ASSERT_TRUE(wait_for([&] { return state.settings.saved_cameras.size() == before + 1; }, 20000)) << name;
  }
  void screenshot(const std::string& name) {
    QTest::qWait(300);
    const QImage image = view->grabFramebuffer();
    const auto path = std::filesystem::path(KORVANE_ARTEFACT_DIR) / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
  }
  std::size_t live_cameras() {
    if (state.cameras == nullptr) return 0;
    return std::size_t(std::count_if(state.cameras->statuses().begin(), state.cameras->statuses().end(),
                                     [&](const auto& s) {
                                       return s.second.state == LiveState::Live &&
                                              state.cameras->texture_ids().contains(s.first);
                                     }));
  }

  TempFolder folder{"korvane-wall-gui"};
  WallWindowState state;
  std::unique_ptr<platform::GlView> view;
};

TEST_F(WallWindowTest, InstallerWatchesRecordsAndKeepsCameras) {
  RtspCamera open_camera;
  RtspCamera locked_camera(CameraOptions{.auth = CameraAuth::digest, .user = "admin", .password = kCanary});
  ASSERT_TRUE(open_camera.ok()) << open_camera.error();
  ASSERT_TRUE(locked_camera.ok()) << locked_camera.error();
  open();
  screenshot("wall-empty.png");

  add_camera("Gate", open_camera.url("/h264"));
  add_camera("Dock", open_camera.url("/h265"));
  add_camera("Yard", open_camera.url("/av"));
  type_into("Username", "admin", state.draft.username);
  type_into("Password", kCanary, state.draft.password);
  add_camera("Vault", locked_camera.url("/h264"));
  ASSERT_EQ(state.settings.saved_cameras.size(), 4u);
  EXPECT_EQ(state.settings.saved_cameras[3].username, "admin");

  // Every layout, with the four cameras live.
  click(one("2\u00D72", false));
  ASSERT_TRUE(wait_for([&] { return live_cameras() == 4; }, 90000)) << live_cameras() << " live";
  for (const char* layout : {"1\u00D71", "2\u00D72", "3\u00D73", "4\u00D74"}) {
    click(one(layout, false));
    EXPECT_EQ(one(std::string(layout) + " \u00B7 4 LIVE", false).role, orvex::AccessRole::label);
    screenshot(std::string("wall-") + layout[0] + "x" + layout[0] + ".png");
  }
  click(one("2\u00D72", false));

  // Record the first tile, then stop: the MP4 is readable.
  click(one("Rec MP4", false, 0));
  ASSERT_TRUE(wait_for([&] { return !find("Stop Rec", false).empty(); }, 15000));
  // FFmpeg writes the file once it has studied the camera's streams.
  const auto mp4 = folder / "cam-1-recording.mp4";
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(mp4); }, 30000));
  QTest::qWait(2000);
  screenshot("wall-recording.png");
  click(one("Stop Rec", false));
  ASSERT_TRUE(wait_for([&] { return find("Stop Rec", false).empty(); }, 10000));
  const auto probe = korvane::testing::run_process(
      {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", mp4.string()});
  EXPECT_EQ(probe.status, 0);
  EXPECT_NE(probe.output.find("video"), std::string::npos) << probe.output;

  // Snapshot the second tile.
  click(one("PNG", false, 1));
  ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(folder / "cam-2-snapshot.png"); }, 5000));
  EXPECT_EQ(read_file(folder / "cam-2-snapshot.png").substr(1, 3), "PNG");

  // Stop the third camera, then remove it from the dock.
  click(one("Stop", false, 2));
  ASSERT_TRUE(wait_for([&] { return !state.cameras->statuses().contains("cam-3"); }, 5000));
  EXPECT_FALSE(one("Watch", false).disabled);
  click(one("Remove camera", true, 2));
  ASSERT_TRUE(wait_for([&] { return state.settings.saved_cameras.size() == 3; }, 5000));

  // Diagnose the locked camera: the probe gets the password kept in memory.
  click(one("Diagnose", false, 2));
  ASSERT_TRUE(wait_for([&] { return state.diagnosed.has_value(); }, 5000));
  EXPECT_EQ(state.diagnosed->password, kCanary);
  EXPECT_EQ(state.diagnosed->username, "admin");
  EXPECT_EQ(state.diagnosed->url, locked_camera.url("/h264"));
  screenshot("wall-after-remove.png");
  view.reset();

  // A new run finds the three cameras, without a password anywhere on disk.
  state = WallWindowState{};
  state.folder = folder.path();
  open();
  ASSERT_EQ(state.settings.saved_cameras.size(), 3u);
  EXPECT_EQ(state.settings.saved_cameras[2].name, "Vault");
  EXPECT_EQ(one("3", true).role, orvex::AccessRole::label);
  EXPECT_EQ(state.cameras->password_of("cam-4"), "");
  screenshot("wall-restarted.png");
  view.reset();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(read_file(entry.path()).find(kCanary), std::string::npos) << entry.path();
  }
}

TEST_F(WallWindowTest, LanScanListsTheCameraThatAnswers) {
  auto listener = korvane::testing::udp_socket("127.0.0.1", 0);
  ASSERT_TRUE(listener);
  backend::discovery::DiscoveryEndpoints endpoints;
  endpoints.bind_address.s_addr = htonl(INADDR_LOOPBACK);
  endpoints.target_address.s_addr = htonl(INADDR_LOOPBACK);
  endpoints.target_port = korvane::testing::local_port(listener);
  state.scan = [endpoints] { return backend::discovery::discover_onvif_cameras(600, endpoints); };
  korvane::testing::DiscoveryResponder responder(std::move(listener), [](std::size_t) {
    return std::vector<std::pair<std::string, std::string>>{
        {"127.0.0.1",
         "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/Lobby%20Dome onvif://www.onvif.org/hardware/DS-2CD2143"
         "</d:Scopes><d:XAddrs>http://127.0.0.1/onvif/device_service</d:XAddrs></d:ProbeMatch>"}};
  });
  open();
  click(one("Scan LAN Cameras", true));
  ASSERT_TRUE(wait_for([&] { return !find("Add", true).empty(); }, 15000));
  EXPECT_EQ(one("1", true).role, orvex::AccessRole::label);  // the count badge
  EXPECT_FALSE(responder.probes().empty());
  screenshot("wall-discovered.png");
  click(one("Add", true));
  ASSERT_TRUE(wait_for([&] { return state.settings.saved_cameras.size() == 1; }, 5000));
  EXPECT_EQ(state.settings.saved_cameras[0].sanitized_url, "rtsp://127.0.0.1:554/Streaming/Channels/101");
  EXPECT_EQ(state.settings.saved_cameras[0].vendor, "Hikvision");
  view.reset();
}

// The installer's laptop and a camera on a LAN of their own (network namespaces this test
// makes): the program's scan, with its own endpoints and window, lists that camera and only
// it in the dock. Nothing is added, so nothing tries to reach the camera from outside the LAN.
TEST_F(WallWindowTest, LanScanInATestMadeNetworkListsTheCameraOnItsSubnet) {
  korvane::testing::NamespacedLan lan(
      "<d:ProbeMatch><d:Scopes>onvif://www.onvif.org/name/Yard%20Cam "
      "onvif://www.onvif.org/hardware/DS-2CD2143</d:Scopes></d:ProbeMatch>");
  if (const auto reason = lan.unavailable()) GTEST_SKIP() << *reason;
  ASSERT_EQ(lan.failure(), "");
  state.scan = [&lan] { return lan.scan(1600); };
  open();
  click(one("Scan LAN Cameras", true));
  ASSERT_TRUE(wait_for([&] { return !find("Add", true).empty(); }, 20000));
  EXPECT_EQ(find("Add", true).size(), 1u);
  EXPECT_EQ(one("1", true).role, orvex::AccessRole::label);  // the count badge
  const auto& listed = state.cameras->discovered();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].host, korvane::testing::NamespacedLan::kCameraAddress);
  EXPECT_EQ(listed[0].name, "Yard Cam");
  EXPECT_EQ(lan.probes_seen(), 2u);
  screenshot("wall-discovered-subnet.png");
  view.reset();
}

}  // namespace
}  // namespace korvane::app::testing
