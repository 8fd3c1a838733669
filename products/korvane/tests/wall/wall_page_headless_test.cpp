// The wall's two panes drawn headless as the shell's split lays them out, clicked as a user
// would: each button pushes exactly its action, and a typed password stays out of the
// accessibility tree.
#include <gtest/gtest.h>

#include <algorithm>

#include "theme/theme.hpp"
#include "toolkit/headless.hpp"
#include "ui/wall/dock_model.hpp"
#include "ui/wall/dock_pane.hpp"
#include "ui/wall/grid_pane.hpp"
#include "ui/wall/add_form_model.hpp"
#include "services/i18n/app_catalog.hpp"

namespace korvane::ui::wall {
namespace {

using orvex::AccessNode;
using orvex::FrameOutput;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

// Width of the dock and also the x that in_dock and in_grid split on. The grid pane starts 8 px
// further right, at 292, so a node's left edge alone tells which pane it belongs to, as long as
// the window starts at x = 0.
constexpr float kDockWidth = 284.0f;

SavedCamera camera(std::string id, std::string name) {
  // The id is copied, not moved, because the URL next to it in the same list still reads it.
  return SavedCamera{id, std::move(name), "rtsp://10.0.0." + id.substr(4) + ":8554/live", "", TransportPreference::Tcp,
                     std::nullopt};
}

// A wall page with its own state, drawn in a headless window 1400 × 900.
class WallPage {
 public:
  WallPage() : h(orvex::ContextOptions{true}) { h.screen = {1400, 900}; }

  // Draws one frame from the current fields. The actions are cleared first, so afterwards the list
  // holds just what this frame pushed. Every lookup through nodes, in_grid or in_dock draws a
  // frame too, so a test must check the actions before it looks up another node.
  FrameOutput frame() {
    actions.clear();
    // Built anew for each frame, so a field a test has changed shows in the next frame without
    // further calls.
    const WallView view{settings, statuses, textures, discovered, scanning, ffmpeg, probing, services::i18n::app_catalog(orvex::i18n::Language::English)};
    return h.frame([&](Ui& ui) {
      orvex::theme::install_for_frame(orvex::Theme::dark_theme(), ui);
      const Rect all = ui.max_rect();
      Ui dock = ui.new_child(UiBuilder{}.with_id_salt("dock").with_max_rect(
          Rect{all.min, {all.min.x + kDockWidth, all.max.y}}));
      show_dock_pane(dock, view, draft, actions);
      Ui grid = ui.new_child(UiBuilder{}.with_id_salt("grid").with_max_rect(
          Rect{{all.min.x + kDockWidth + 8, all.min.y}, all.max}));
      show_grid_pane(grid, view, draft, actions);
    });
  }

  // Hovers, then presses and releases at `p` in the next frame; returns that frame.
  FrameOutput click(Vec2 p) {
    // The first frame lets the widget under the pointer see the hover before the press arrives.
    // Anything it pushes is dropped when the second frame clears the list, so what remains comes
    // from the press and release.
    h.move_to(p);
    frame();
    h.press(p);
    h.release(p);
    return frame();
  }

  // Nodes with this label, left to right and top to bottom.
  std::vector<AccessNode> nodes(std::string_view label) {
    // Copies, because the pointers in the tree lead into the frame output, which ends with this
    // function. A returned node is thus a snapshot: its bounds and flags don't follow later
    // changes to the page.
    std::vector<AccessNode> found;
    const FrameOutput out = frame();
    for (const AccessNode* node : out.access_tree.nodes()) {
      // Text labels carry their text as value, other widgets as label, so both are compared. One
      // visible name can therefore give several nodes, such as a row's button and the label inside
      // it.
      if (node->label == label || (node->role == orvex::AccessRole::label && node->value == label)) found.push_back(*node);
    }
    // Tests index into this order. In the 2×2 wall, Gate and Dock share the first row and Yard
    // starts the second, so they come out as 0, 1 and 2. Nodes count as one row when their top
    // edges are exactly equal.
    std::sort(found.begin(), found.end(), [](const AccessNode& a, const AccessNode& b) {
      return std::pair(a.bounds.min.y, a.bounds.min.x) < std::pair(b.bounds.min.y, b.bounds.min.x);
    });
    return found;
  }
  // Draws a frame and keeps the nodes whose left edge is at or beyond the dock's width. Many
  // captions, such as Diagnose, Stop and Watch, appear in both panes, so a lookup has to name its
  // side.
  std::vector<AccessNode> in_grid(std::string_view label) {
    auto all = nodes(label);
    std::erase_if(all, [](const AccessNode& n) { return n.bounds.min.x < kDockWidth; });
    return all;
  }
  std::vector<AccessNode> in_dock(std::string_view label) {
    auto all = nodes(label);
    std::erase_if(all, [](const AccessNode& n) { return n.bounds.min.x >= kDockWidth; });
    return all;
  }

  // Clicks the node and expects exactly `expected`.
  void expect_click(const AccessNode& node, const WallAction& expected) {
    SCOPED_TRACE(node.label.value_or("?"));
    click(node.bounds.center());
    // The fatal check guards front() against an empty list. It ends this helper and not the
    // calling test, which goes on with its next line.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front(), expected);
  }

  // Keeps the screen size and the pointer between frames: a pointer that isn't moved stays over
  // the same spot while the page below it changes.
  orvex::testing::Headless h;
  Settings settings;
  // Keyed by camera id, as are the textures. A saved camera with no entry here is drawn as standby
  // and offers Watch instead of Stop.
  std::unordered_map<std::string, LiveStatus> statuses;
  std::unordered_map<std::string, TextureId> textures;
  std::vector<DiscoveredCamera> discovered;
  bool scanning = false;
  bool ffmpeg = true;
  bool probing = false;
  // Shared by both panes and kept between frames. Clicks on pictures, rows and stream choices
  // write here directly and push no action.
  WallDraft draft;
  ActionList actions;
};

// Three cameras on a 2×2 wall, each in a different state: cam-1 is live with a picture, cam-2 is
// recording without a picture, cam-3 has no status. The fourth slot stays empty. The expected
// button counts in the tests follow from this mix.
class WallPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page.settings.wall_layout = WallLayout::Grid2x2;
    page.settings.saved_cameras = {camera("cam-1", "Gate"), camera("cam-2", "Dock"), camera("cam-3", "Yard")};
    LiveStatus live;
    live.camera_id = "cam-1";
    live.state = LiveState::Live;
    live.width = 640;
    live.height = 360;
    live.fps = 10.0f;
    page.statuses["cam-1"] = live;
    page.textures["cam-1"] = 42;
    // Copied from the live status, so its state is still Live: a recording camera counts in the
    // badge, which reads "2 LIVE", and offers Stop.
    LiveStatus recording = live;
    recording.camera_id = "cam-2";
    recording.recording = true;
    recording.recording_secs = 12;
    page.statuses["cam-2"] = recording;
  }
  WallPage page;
};

TEST_F(WallPageTest, LayoutButtonsPushTheirLayout) {
  const std::pair<std::string_view, WallLayout> buttons[] = {{"1\u00D71", WallLayout::Single1x1},
                                                             {"2\u00D72", WallLayout::Grid2x2},
                                                             {"3\u00D73", WallLayout::Grid3x3},
                                                             {"4\u00D74", WallLayout::Grid4x4}};
  for (const auto& [label, layout] : buttons) {
    const auto found = page.in_grid(label);
    ASSERT_EQ(found.size(), 1u) << label;
    // A click pushes the action but leaves the settings alone, as nothing here carries actions
    // out. So 2×2 stays the pressed button through all four passes.
    EXPECT_EQ(found[0].toggled.value_or(false), layout == WallLayout::Grid2x2) << label;
    page.expect_click(found[0], action::SetWallLayout{layout});
  }
  // The badge and the empty fourth slot.
  EXPECT_EQ(page.in_grid("2\u00D72 \u00B7 2 LIVE").size(), 1u);
}

TEST_F(WallPageTest, TileButtonsPushTheirActions) {
  // Reading order: Gate (live with a picture), Dock (recording), Yard (standby).
  const auto diagnose = page.in_grid("Diagnose");
  ASSERT_EQ(diagnose.size(), 3u);
  page.expect_click(diagnose[0], action::DiagnoseCamera{"cam-1"});
  // The nodes found once serve for several clicks, because no click here changes the page and the
  // bounds stay valid.
  page.expect_click(diagnose[2], action::DiagnoseCamera{"cam-3"});

  const auto stop = page.in_grid("Stop");
  ASSERT_EQ(stop.size(), 2u);
  page.expect_click(stop[0], action::StopCamera{"cam-1"});
  page.expect_click(stop[1], action::StopCamera{"cam-2"});

  const auto watch = page.in_grid("Watch");
  ASSERT_EQ(watch.size(), 1u);
  page.expect_click(watch[0], action::WatchCamera{"cam-3"});

  const auto png = page.in_grid("PNG");
  ASSERT_EQ(png.size(), 3u);
  EXPECT_FALSE(png[0].disabled);
  EXPECT_TRUE(png[1].disabled);  // no picture uploaded yet
  EXPECT_TRUE(png[2].disabled);
  page.expect_click(png[0], action::SnapshotCamera{"cam-1"});
  // A disabled button has to swallow the click. expect_click can't be used, since it demands
  // exactly one action.
  page.click(png[2].bounds.center());
  EXPECT_TRUE(page.actions.empty());

  const auto rec = page.in_grid("Rec MP4");
  // Gate and Yard. Dock is recording, so its button reads "Stop Rec" instead, though both captions
  // push the same ToggleRecording action.
  ASSERT_EQ(rec.size(), 2u);
  page.expect_click(rec[0], action::ToggleRecording{"cam-1"});
  const auto stop_rec = page.in_grid("Stop Rec");
  ASSERT_EQ(stop_rec.size(), 1u);
  page.expect_click(stop_rec[0], action::ToggleRecording{"cam-2"});
}

// A 4×4 wall in a window too low for four rows of 196: the grid scrolls, its bar keeps the last
// column clear, and tiles too narrow for four labelled buttons show the left ones as icons
// that keep their names and actions.
TEST_F(WallPageTest, FourByFourTilesKeepEveryButtonApartAndInsideTheGrid) {
  page.h.screen = {1400, 760};
  page.settings.wall_layout = WallLayout::Grid4x4;
  // Brings the wall to 16 cameras, one for each slot. The new ones have no status, so 14 tiles
  // offer Watch and 2 offer Stop.
  for (int i = 4; i <= 16; ++i) page.settings.saved_cameras.push_back(camera("cam-" + std::to_string(i), "Cam " + std::to_string(i)));

  const FrameOutput out = page.frame();
  // The layout buttons in the header are buttons of the grid pane too. Taking only what lies below
  // them keeps them out of the tile checks.
  const float header_bottom = page.in_grid("4\u00D74").at(0).bounds.max.y;
  std::vector<AccessNode> buttons;  // the grid's, below the header
  for (const AccessNode* node : out.access_tree.nodes()) {
    if (node->role == orvex::AccessRole::button && node->bounds.min.x >= kDockWidth && node->bounds.min.y > header_bottom) {
      buttons.push_back(*node);
    }
  }
  // The grid's right edge: the window less the pane's 14-px margin and the 10-px scroll bar.
  constexpr float grid_right = 1400.0f - 14.0f - 10.0f;
  float rightmost_picture = 0.0f;
  for (const auto& camera : page.settings.saved_cameras) {
    // The picture is itself a button named after its camera. The check that follows must be fatal,
    // because the iterator is dereferenced right after it.
    const auto picture = std::find_if(buttons.begin(), buttons.end(), [&](const AccessNode& n) { return n.label == camera.name; });
    ASSERT_NE(picture, buttons.end()) << camera.name;
    rightmost_picture = std::max(rightmost_picture, picture->bounds.max.x);
  }
  // With grid_right at 1376, the last column's pictures must end at 1368. This shows that the
  // column reaches the scroll bar without going under it.
  EXPECT_NEAR(rightmost_picture, grid_right - 8.0f, 0.5f);  // the tile's 8-px margin

  for (const std::string_view label : {"Diagnose", "PNG"}) EXPECT_EQ(page.in_grid(label).size(), 16u) << label;
  // A tile has either Stop or Watch, so the two counts add up to the 16 tiles: 2 + 14. The
  // recording captions split the same way, 15 + 1.
  EXPECT_EQ(page.in_grid("Stop").size() + page.in_grid("Watch").size(), 16u);
  EXPECT_EQ(page.in_grid("Rec MP4").size() + page.in_grid("Stop Rec").size(), 16u);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_LE(buttons[i].bounds.max.x, grid_right + 0.01f) << buttons[i].label.value_or("?");
    // Starting at i + 1 compares each pair once and never a button with itself.
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      EXPECT_FALSE(buttons[i].bounds.intersects(buttons[j].bounds))
          << buttons[i].label.value_or("?") << " overlaps " << buttons[j].label.value_or("?");
    }
  }
  // The icon-only buttons are as narrow as tall; Diagnose keeps its label.
  EXPECT_NEAR(page.in_grid("Rec MP4")[0].bounds.width(), 24.0f, 0.01f);
  EXPECT_GT(page.in_grid("Diagnose")[0].bounds.width(), 40.0f);

  page.expect_click(page.in_grid("Stop")[0], action::StopCamera{"cam-1"});
  page.expect_click(page.in_grid("PNG")[0], action::SnapshotCamera{"cam-1"});
  page.expect_click(page.in_grid("Rec MP4")[0], action::ToggleRecording{"cam-1"});
  page.expect_click(page.in_grid("Stop Rec")[0], action::ToggleRecording{"cam-2"});
  page.expect_click(page.in_grid("Watch")[0], action::WatchCamera{"cam-3"});
  page.click(page.in_grid("PNG")[2].bounds.center());  // no picture yet
  EXPECT_TRUE(page.actions.empty());
}

TEST_F(WallPageTest, ClickOnAPictureSelectsTheCameraAndKeepsThePassword) {
  page.draft.password = "kept";
  const auto yard = page.in_grid("Yard");
  ASSERT_FALSE(yard.empty());
  // The name "Yard" belongs to more than one node of the tile. The picture is the tallest of them,
  // so height picks it out. The list was checked first, since max_element on an empty one gives
  // nothing to dereference.
  const AccessNode video = *std::max_element(yard.begin(), yard.end(), [](const AccessNode& a, const AccessNode& b) {
    return a.bounds.height() < b.bounds.height();
  });
  page.click(video.bounds.center());
  EXPECT_TRUE(page.actions.empty());
  EXPECT_EQ(page.draft.selected_camera_id, "cam-3");
  EXPECT_EQ(page.draft.url, "rtsp://10.0.0.3:8554/live");
  EXPECT_EQ(page.draft.transport, TransportPreference::Tcp);
  // Selecting a camera overwrites the draft's URL and transport, but a password already typed must
  // survive.
  EXPECT_EQ(page.draft.password, "kept");
}

TEST_F(WallPageTest, SavedRowsPushTheirActions) {
  const auto remove = page.in_dock("Remove camera");
  ASSERT_EQ(remove.size(), 3u);
  page.expect_click(remove[1], action::RemoveCamera{"cam-2"});
  const auto diagnose = page.in_dock("Diagnose");
  ASSERT_EQ(diagnose.size(), 3u);
  page.expect_click(diagnose[0], action::DiagnoseCamera{"cam-1"});
  const auto stop = page.in_dock("Stop");
  ASSERT_EQ(stop.size(), 2u);
  page.expect_click(stop[1], action::StopCamera{"cam-2"});
  const auto watch = page.in_dock("Watch");
  ASSERT_EQ(watch.size(), 1u);
  page.expect_click(watch[0], action::WatchCamera{"cam-3"});

  // The saved camera's row, not the label of its name inside it.
  auto rows = page.in_dock("Dock");
  std::erase_if(rows, [](const AccessNode& n) { return n.role != orvex::AccessRole::button; });
  ASSERT_EQ(rows.size(), 1u);
  page.click(rows[0].bounds.center());
  EXPECT_TRUE(page.actions.empty());
  EXPECT_EQ(page.draft.selected_camera_id, "cam-2");
  EXPECT_EQ(page.draft.url, "rtsp://10.0.0.2:8554/live");
  // The lookup draws a new frame, in which the selection made by the click shows as the row's
  // pressed state.
  EXPECT_EQ(page.in_dock("Dock")[0].toggled, true);
  EXPECT_EQ(page.in_dock("3").size(), 1u);  // the count badge
}

TEST_F(WallPageTest, DiscoveryCardScansAndAdds) {
  for (int i = 1; i <= 9; ++i) {
    const std::string host = "10.9.0." + std::to_string(i);
    page.discovered.push_back({host, "Cam " + std::to_string(i), "Hikvision",
                               "rtsp://" + host + ":554/Streaming/Channels/101", {}, {}});
  }
  // The spaces are there on purpose: the request expected below carries "viewer" without them.
  page.draft.username = " viewer ";
  page.draft.password = "pw";
  EXPECT_EQ(page.in_dock("9").size(), 1u);
  const auto add = page.in_dock("Add");
  // Nine cameras were found and the badge says 9, but eight of them get an Add button.
  ASSERT_EQ(add.size(), 8u);
  // The third button belongs to the third camera found. Name, URL and vendor come from the
  // discovery, the credentials from the draft.
  page.expect_click(add[2], action::AddCamera{AddCameraRequest{"Cam 3", "rtsp://10.9.0.3:554/Streaming/Channels/101",
                                                               "viewer", "pw", "Hikvision", true,
                                                               TransportPreference::AutoDual}});
  const auto scan = page.in_dock("Scan LAN Cameras");
  ASSERT_EQ(scan.size(), 1u);
  page.expect_click(scan[0], action::ScanLan{});

  // During a scan the dock's button changes its caption as well as being disabled, so it has to be
  // looked up by the new text.
  page.scanning = true;
  const auto scanning = page.in_dock("Scanning LAN\u2026");
  ASSERT_EQ(scanning.size(), 1u);
  EXPECT_TRUE(scanning[0].disabled);
  page.click(scanning[0].bounds.center());
  EXPECT_TRUE(page.actions.empty());
  // The old rows stay clickable during a scan.
  page.expect_click(page.in_dock("Add")[0], action::AddCamera{discovered_add_request(page.discovered[0], page.draft)});
}

TEST_F(WallPageTest, EmptyWallButtons) {
  page.settings.saved_cameras.clear();
  // Live cameras are counted from the statuses, not from the saved list. Left in place, these two
  // would still count as live on an empty wall.
  page.statuses.clear();
  page.settings.wall_layout = WallLayout::Grid3x3;
  EXPECT_EQ(page.in_grid("3\u00D73 \u00B7 0 LIVE").size(), 1u);
  // Watch appears here once the draft has a URL, which the second half of the test fills in.
  EXPECT_TRUE(page.in_grid("Watch").empty());
  EXPECT_TRUE(page.in_dock("0").size() == 1u);
  page.expect_click(page.in_grid("Scan LAN Cameras").at(0), action::ScanLan{});
  page.expect_click(page.in_grid("Open PCAP").at(0), action::OpenCaptureDialog{});
  const auto two = page.in_grid("Open PCAP").at(0);
  // With two buttons each is at least 176 px wide; a third would lower that minimum to 152.
  EXPECT_GE(two.bounds.width(), 176.0f);

  // The trailing space reaches the request unchanged, as the expected action shows.
  page.draft.url = "rtsp://10.0.0.8/live ";
  page.draft.username = "u";
  page.draft.password = "p";
  const auto watch = page.in_grid("Watch");
  ASSERT_EQ(watch.size(), 1u);
  page.expect_click(watch[0], action::AddCamera{AddCameraRequest{"", "rtsp://10.0.0.8/live ", "u", "p", std::nullopt,
                                                                 true, TransportPreference::AutoDual}});
  // Unlike the dock's button, this one keeps its caption while scanning and is just disabled.
  page.scanning = true;
  EXPECT_TRUE(page.in_grid("Scan LAN Cameras").at(0).disabled);
  EXPECT_FALSE(page.in_grid("Open PCAP").at(0).disabled);
}

TEST_F(WallPageTest, FfmpegMissingBadge) {
  EXPECT_TRUE(page.in_grid("FFmpeg not in PATH (Probe-only)").empty());
  page.ffmpeg = false;
  const auto badge = page.in_grid("FFmpeg not in PATH (Probe-only)");
  ASSERT_EQ(badge.size(), 1u);
  // The badge must end before the first layout button starts, so the two don't overlap.
  EXPECT_LT(badge[0].bounds.max.x, page.in_grid("1\u00D71").at(0).bounds.min.x);
}

TEST_F(WallPageTest, AddFormComposesAddsAndProbes) {
  const std::string canary = "Canary-7f3e-Pass";
  // Finds a field by its hint, clicks it to give it the focus, then queues the text, which the
  // next frame delivers. The draft holds the new text once that frame is drawn. A failed size
  // check leaves this lambda, not the test.
  auto type_into = [&](std::string_view hint, std::string text) {
    const auto field = page.in_dock(hint);
    ASSERT_EQ(field.size(), 1u) << hint;
    page.click(field[0].bounds.center());
    page.h.pending.push_back(orvex::TextEvent{std::move(text)});
    page.frame();
  };
  type_into("Camera IP or full rtsp:// URL", "192.168.1.64");
  EXPECT_EQ(page.draft.camera_host, "192.168.1.64");
  // A bare IP is completed with port 554 and the main stream's path, ending in 101. Choosing the
  // sub stream recomposes the URL with 102.
  EXPECT_EQ(page.draft.url, "rtsp://192.168.1.64:554/Streaming/Channels/101");
  EXPECT_EQ(page.in_dock("rtsp://192.168.1.64:554/Streaming/Channels/101").size(), 0u);  // painted, not a widget

  page.click(page.in_dock("Sub Stream").at(0).bounds.center());
  EXPECT_TRUE(page.actions.empty());
  EXPECT_EQ(page.draft.stream_choice, StreamChoice::Sub);
  EXPECT_EQ(page.draft.url, "rtsp://192.168.1.64:554/Streaming/Channels/102");

  type_into("Camera name (optional)", "Gate 2");
  type_into("Username", "admin");
  type_into("Password", canary);
  // Shows that the typing arrived. Without this, the search below would also pass if the password
  // had never been entered.
  EXPECT_EQ(page.draft.password, canary);
  // The typed password is in no node of the accessibility tree.
  const FrameOutput out = page.frame();
  // All four text fields of each node are searched, so the password can't slip through as a value
  // or a description. The output must outlive the loop, which walks pointers into its tree.
  for (const AccessNode* node : out.access_tree.nodes()) {
    for (const auto& text : {node->label, node->value, node->placeholder, node->description}) {
      EXPECT_EQ(text.value_or("").find(canary), std::string::npos) << node->label.value_or("");
    }
  }

  // A running probe blocks another probe but not adding the camera.
  page.probing = true;
  EXPECT_TRUE(page.in_dock("Probe").at(0).disabled);
  EXPECT_FALSE(page.in_dock("Add & Watch Live").at(0).disabled);
  page.probing = false;
  // The dispatcher probes the connection fields the form leaves in the draft.
  page.expect_click(page.in_dock("Probe").at(0), action::StartProbe{});
  EXPECT_EQ(page.draft.username, "admin");
  page.expect_click(page.in_dock("Add & Watch Live").at(0),
                    action::AddCamera{AddCameraRequest{"Gate 2", "rtsp://192.168.1.64:554/Streaming/Channels/102",
                                                       "admin", canary, "Hikvision", true, TransportPreference::Tcp}});
  // Adding clears the name and the host but keeps the password and the URL: the emptied host
  // doesn't wipe the composed address.
  EXPECT_EQ(page.draft.camera_name, "");
  EXPECT_EQ(page.draft.camera_host, "");
  EXPECT_EQ(page.draft.password, canary);
  EXPECT_EQ(page.draft.url, "rtsp://192.168.1.64:554/Streaming/Channels/102");
}

TEST_F(WallPageTest, AddFormButtonsNeedAUrl) {
  const auto add = page.in_dock("Add & Watch Live");
  ASSERT_EQ(add.size(), 1u);
  // A fresh draft has no URL, so both buttons start disabled and the click below has no effect.
  EXPECT_TRUE(add[0].disabled);
  EXPECT_TRUE(page.in_dock("Probe").at(0).disabled);
  page.click(add[0].bounds.center());
  EXPECT_TRUE(page.actions.empty());
}

TEST_F(WallPageTest, AddFormRefusesAnAddressOfAnotherScheme) {
  const auto host = page.in_dock("Camera IP or full rtsp:// URL");
  ASSERT_EQ(host.size(), 1u);
  page.click(host[0].bounds.center());
  page.h.pending.push_back(orvex::TextEvent{"http://127.0.0.1:18202/"});
  page.frame();
  // The refused text stays in the field for the user to correct. Only the composed URL is left
  // empty, and that is what keeps both buttons disabled.
  EXPECT_EQ(page.draft.camera_host, "http://127.0.0.1:18202/");
  EXPECT_EQ(page.draft.url, "");  // nothing composed from it
  // Looked up again because the first node is a copy from before the typing and can't show the
  // error.
  const auto refused = page.in_dock("Camera IP or full rtsp:// URL");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].invalid);
  EXPECT_EQ(refused[0].description, "Only rtsp:// or rtsps:// addresses, or a camera IP, can be added.");
  EXPECT_TRUE(page.in_dock("Probe").at(0).disabled);
  const auto add = page.in_dock("Add & Watch Live");
  ASSERT_EQ(add.size(), 1u);
  EXPECT_TRUE(add[0].disabled);
  page.click(add[0].bounds.center());
  EXPECT_TRUE(page.actions.empty());
}

TEST_F(WallPageTest, RepeatedClicksOnRemoveAtOneSpotRemoveOneCamera) {
  // A point is kept rather than a node, because the rows move up after the removal while the
  // pointer stays.
  const Vec2 spot = page.in_dock("Remove camera").at(0).bounds.center();
  page.click(spot);
  ASSERT_EQ(page.actions, ActionList{action::RemoveCamera{"cam-1"}});
  // The shell removes it; the next row moves up under the pointer, which stays where it was.
  page.settings.saved_cameras.erase(page.settings.saved_cameras.begin());
  // The lookup draws the shortened list with the pointer still at the spot, so cam-2's button, now
  // under it, has to come up disabled.
  EXPECT_TRUE(page.in_dock("Remove camera").at(0).disabled);
  // Pressed directly, without click(), so that no pointer movement is sent between the two
  // presses.
  page.h.press(spot);
  page.h.release(spot);
  page.frame();
  EXPECT_TRUE(page.actions.empty());
  // Once the pointer has moved away, Remove works again.
  page.h.move_to(spot + Vec2{0, 80});
  // This frame lets the page see the pointer elsewhere. Without it, the pointer would be back at
  // the spot before the next drawing and the button would stay disabled.
  page.frame();
  EXPECT_FALSE(page.in_dock("Remove camera").at(0).disabled);
  page.click(spot);
  EXPECT_EQ(page.actions, ActionList{action::RemoveCamera{"cam-2"}});
}

}  // namespace
}  // namespace korvane::ui::wall
