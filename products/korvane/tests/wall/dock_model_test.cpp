/*
 * Checks the logic behind the wall's dock: discovered cameras, saved camera rows, shortened URLs
 * and the guard on the remove button. A discovered camera is added with the user name, password
 * and transport of the current draft. A saved row first looks up its live status as a byte, and
 * that byte decides the dot's colour, the button and the action it sends. Selecting a saved camera
 * copies its URL, user name and transport into the draft.
 */
#include "ui/wall/dock_model.hpp"

#include <gtest/gtest.h>

namespace korvane::ui::wall {
namespace {

using orvex::Color;

TEST(DockModel, DiscoveredRowsAndTheirAdd) {
  EXPECT_EQ(discovered_rows_shown(0), 0u);
  EXPECT_EQ(discovered_rows_shown(8), 8u);
  EXPECT_EQ(discovered_rows_shown(9), 8u);

  DiscoveredCamera camera{"10.0.0.9", "Lobby", "Axis", "rtsp://10.0.0.9:554/axis-media/media.amp", {}, {}};
  WallDraft draft;
  draft.username = "  viewer ";
  draft.password = " pass word ";
  draft.transport = TransportPreference::AutoDual;
  // AutoDual is passed on as it is, whereas form_add_request sends TCP for it. The vendor comes
  // from the discovered camera, not from a preset in the draft.
  EXPECT_EQ(discovered_add_request(camera, draft),
            (AddCameraRequest{"Lobby", "rtsp://10.0.0.9:554/axis-media/media.amp", "viewer", " pass word ", "Axis", true,
                              TransportPreference::AutoDual}));
  draft.username.clear();
  EXPECT_EQ(discovered_add_request(camera, draft).username, "");
}

TEST(DockModel, SavedRowDotsAndButtons) {
  const orvex::Theme theme = orvex::Theme::dark_theme();
  struct Case {
    std::optional<LiveState> state;
    Color dark;
    Color light;
    orvex::IconId icon;
    std::string_view tooltip;
  };
  const orvex::Theme light = orvex::Theme::light_theme();
  const Case cases[] = {
      {std::nullopt, theme.text_muted, light.text_muted, 104, "wall.watch"},
      {LiveState::Standby, theme.text_muted, light.text_muted, 104, "wall.watch"},
      {LiveState::Connecting, theme.accent, light.accent, 106, "bar.stop"},
      {LiveState::Live, Color::from_hex(0x34D399), Color::from_hex(0x059669), 106, "bar.stop"},
      {LiveState::Reconnecting, Color::from_hex(0xF59E0B), Color::from_hex(0xD97706), 106, "bar.stop"},
      {LiveState::Error, Color::from_hex(0xF87171), Color::from_hex(0xDC2626), 106, "bar.stop"},
  };
  for (const Case& c : cases) {
    std::unordered_map<std::string, LiveStatus> statuses;
    // With no state the map stays empty, so that case tests a camera without a status entry.
    if (c.state) statuses["cam-1"].state = *c.state;
    const std::uint8_t state = saved_state_byte(statuses, "cam-1");
    EXPECT_EQ(saved_dot_color(state, theme, wall_palette(true)), c.dark);
    EXPECT_EQ(saved_dot_color(state, light, wall_palette(false)), c.light);
    EXPECT_EQ(watch_or_stop(state), (SavedRowButton{c.icon, c.tooltip}));
    // Byte 0 expects Watch and other values expect Stop, so a stream that is connecting,
    // reconnecting or in error can be stopped just as a live one can.
    const WallAction expected =
        state == 0 ? WallAction{action::WatchCamera{"cam-1"}} : WallAction{action::StopCamera{"cam-1"}};
    EXPECT_EQ(watch_or_stop_action(state, "cam-1"), expected);
  }
  // Another camera's status says nothing about this one.
  std::unordered_map<std::string, LiveStatus> statuses;
  // "cam-10" begins with "cam-1", so a match by prefix would find it; the result 0 shows that the
  // whole id is compared.
  statuses["cam-10"].state = LiveState::Live;
  EXPECT_EQ(saved_state_byte(statuses, "cam-1"), 0);
}

TEST(DockModel, SelectingACameraKeepsThePassword) {
  WallDraft draft;
  draft.password = "typed";
  SavedCamera camera{"cam-2", "Yard", "rtsp://10.0.0.2/live", "operator", TransportPreference::Udp, std::nullopt};
  select_camera(draft, camera);
  EXPECT_EQ(draft.selected_camera_id, "cam-2");
  EXPECT_EQ(draft.url, "rtsp://10.0.0.2/live");
  EXPECT_EQ(draft.username, "operator");
  EXPECT_EQ(draft.transport, TransportPreference::Udp);
  EXPECT_EQ(draft.password, "typed");
}

TEST(DockModel, LongUrlsAreCutInTheMiddleKeepingHostAndPort) {
  // Each scalar value is 6 px wide, like a monospace face.
  const auto six_per_scalar = [](std::string_view text) {
    float width = 0;
    for (const char byte : text) {
      // UTF-8 continuation bytes (10xxxxxx) are skipped, so the three-byte ellipsis counts as one
      // character of 6 px.
      if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) width += 6.0f;
    }
    return width;
  };
  const std::string url = "rtsp://192.168.1.64:554/Streaming/Channels/101";
  struct Case {
    float width;
    std::string shown;
  };
  // At 6 px a character, 180 has room for 30: 23 for scheme, host and port, 1 for the ellipsis and
  // 6 for "ls/101". 132 has room for 22: two ellipses, 16 for host and port and 4 for "/101". 60
  // has room for 10: 5, the ellipsis and 4.
  const Case cases[] = {
      {300, url},                                          // fits
      {180, "rtsp://192.168.1.64:554\u2026ls/101"},        // host and port whole, then the path's end
      {132, "\u2026192.168.1.64:554\u2026/101"},           // without the scheme
      {60, "rtsp:\u2026/101"},                             // not even host and port: start and end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(elide_url_middle(url, c.width, six_per_scalar), c.shown) << c.width;
  }
}

TEST(DockModel, RemoveStaysOffUntilThePointerMoves) {
  const orvex::Vec2 clicked{100, 100};
  EXPECT_TRUE(remove_guard_holds(clicked, orvex::Vec2{100, 100}));
  // A shift of 1.5 by 1 px still counts as resting, so a slight tremble after the click doesn't
  // release the guard; 3 px does.
  EXPECT_TRUE(remove_guard_holds(clicked, orvex::Vec2{101.5f, 99}));
  EXPECT_FALSE(remove_guard_holds(clicked, orvex::Vec2{103, 100}));
  EXPECT_FALSE(remove_guard_holds(clicked, orvex::Vec2{100, 60}));
  EXPECT_FALSE(remove_guard_holds(clicked, std::nullopt));  // the pointer left the window
}

}  // namespace
}  // namespace korvane::ui::wall
