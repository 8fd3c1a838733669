#pragma once
// The dock's decisions: how many discovered cameras get a row, what their Add sends, and the
// saved-camera rows' state dots and watch-or-stop button.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "icons/icon_id.hpp"
#include "theme/theme.hpp"
#include "toolkit/geometry.hpp"
#include "ui/wall/wall_context.hpp"

namespace korvane::ui::wall {


inline constexpr std::size_t kMaxDiscoveredRows = 8;

std::size_t discovered_rows_shown(std::size_t discovered);
// Add of a discovered camera: its name, URL and vendor with the connection bar's user name
// (trimmed), password (as typed) and transport.
AddCameraRequest discovered_add_request(const DiscoveredCamera& camera, const WallDraft& draft);

// The wall palette's green, amber and red for the theme's dark flag.
struct WallPalette {
  orvex::Color green;
  orvex::Color amber;
  orvex::Color red;
};
WallPalette wall_palette(bool dark);

// The state of a camera's status, 0 (standby) without one.
std::uint8_t saved_state_byte(const std::unordered_map<std::string, LiveStatus>& statuses, const std::string& camera_id);
orvex::Color saved_dot_color(std::uint8_t state, const orvex::Theme& theme, const WallPalette& palette);

struct SavedRowButton {
  orvex::IconId icon = 104;
  std::string_view tooltip_key;
  bool operator==(const SavedRowButton&) const = default;
};
// Watch for a standby camera, Stop for every other state.
SavedRowButton watch_or_stop(std::uint8_t state);
WallAction watch_or_stop_action(std::uint8_t state, const std::string& camera_id);

// A saved camera's URL in `max_width`: whole when it fits, else cut in the middle so that its
// host and port stay: the scheme, host and port and as much of the path's end as fits; then
// "…", host and port and the path's end; when even those do not fit, its start and end
// around "…".
std::string elide_url_middle(std::string_view url, float max_width, const MeasureText& measure);

// After a pointer click on Remove, the row below moves up under the pointer: Remove stays off
// until the pointer has left the spot of that click.
bool remove_guard_holds(orvex::Vec2 removed_at, std::optional<orvex::Vec2> pointer);

// A click on a saved row or a tile's picture: the camera becomes the selection and fills the
// connection bar; the password is kept.
void select_camera(WallDraft& draft, const SavedCamera& camera);

}  // namespace korvane::ui::wall
