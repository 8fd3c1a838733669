#include "ui/wall/dock_model.hpp"

#include <algorithm>

#include "common/unicode_whitespace.hpp"

namespace korvane::ui::wall {


using orvex::Color;

std::size_t discovered_rows_shown(std::size_t discovered) { return std::min(discovered, kMaxDiscoveredRows); }

AddCameraRequest discovered_add_request(const DiscoveredCamera& camera, const WallDraft& draft) {
  AddCameraRequest request;
  request.name = camera.name;
  request.url = camera.rtsp_url;
  request.username = std::string(common::trim_unicode_whitespace(draft.username));
  request.password = draft.password;
  request.vendor = camera.vendor;
  request.watch_now = true;
  request.transport = draft.transport;
  return request;
}

WallPalette wall_palette(bool dark) {
  if (dark) return {Color::from_hex(0x34D399), Color::from_hex(0xF59E0B), Color::from_hex(0xF87171)};
  return {Color::from_hex(0x059669), Color::from_hex(0xD97706), Color::from_hex(0xDC2626)};
}

std::uint8_t saved_state_byte(const std::unordered_map<std::string, LiveStatus>& statuses, const std::string& camera_id) {
  const auto found = statuses.find(camera_id);
  return found == statuses.end() ? 0 : std::uint8_t(found->second.state);
}

Color saved_dot_color(std::uint8_t state, const orvex::Theme& theme, const WallPalette& palette) {
  switch (state) {
    case 1: return theme.accent;
    case 2: return palette.green;
    case 3: return palette.amber;
    case 4: return palette.red;
    default: return theme.text_muted;
  }
}

SavedRowButton watch_or_stop(std::uint8_t state) {
  if (state == 0) return {104, "wall.watch"};
  return {106, "bar.stop"};
}

WallAction watch_or_stop_action(std::uint8_t state, const std::string& camera_id) {
  if (state == 0) return action::WatchCamera{camera_id};
  return action::StopCamera{camera_id};
}

void select_camera(WallDraft& draft, const SavedCamera& camera) {
  draft.selected_camera_id = camera.id;
  draft.url = camera.sanitized_url;
  draft.username = camera.username;
  draft.transport = camera.transport;
}

}  // namespace korvane::ui::wall
