#pragma once
// What the wall page and its dock read each frame, the draft fields they edit and the actions
// they ask the shell to run after the frame. The page owns none of it: the shell fills the
// view, commits the draft and runs the actions in order.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "system/camera_textures.hpp"
#include "services/cameras/vendor_presets.hpp"
#include "services/live_monitor/live_status.hpp"
#include "services/settings/settings_record.hpp"
#include "backend/discovery/discovered_camera.hpp"
#include "backend/shell/probe_request.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/color.hpp"
#include "model/ui_action.hpp"

namespace korvane::ui::wall {

using system::TextureId;
using services::live_monitor::LiveState;
using services::live_monitor::LiveStatus;
using services::settings::SavedCamera;
using services::settings::Settings;
using services::settings::WallLayout;
using backend::discovery::DiscoveredCamera;
using backend::shell::ProbeRequest;
using backend::shell::UserAgentPreset;
using domain::TransportPreference;

using services::cameras::StreamChoice;

// Read-only, borrowed for one frame.
struct WallView {
  const Settings& settings;
  const std::unordered_map<std::string, LiveStatus>& statuses;
  const std::unordered_map<std::string, TextureId>& texture_ids;
  const std::vector<DiscoveredCamera>& discovered;
  bool scan_in_progress = false;
  bool ffmpeg_available = true;
  bool probe_running = false;
  orvex::i18n::Catalog catalog;
};

// The fields of the shell's frame draft that the wall reads and writes. The password is the
// connection bar's: it lives in memory only.
struct WallDraft {
  std::string url;
  std::string username;
  std::string password;
  TransportPreference transport = TransportPreference::AutoDual;
  UserAgentPreset user_agent = UserAgentPreset::Korvane;
  std::optional<std::string> selected_camera_id;
  std::string camera_name;
  std::string camera_host;
  std::size_t vendor_index = 0;
  StreamChoice stream_choice = StreamChoice::Main;
};

// The wall asks for the shell's own actions.
using model::AddCameraRequest;
using model::UiAction;
namespace action = model::action;
using ActionList = std::vector<UiAction>;

// The wall's fixed colours for the theme's dark flag.
struct WallColors {
  orvex::Color video_background;
  orvex::Color line;
  orvex::Color danger;
  bool operator==(const WallColors&) const = default;
};

}  // namespace korvane::ui::wall
