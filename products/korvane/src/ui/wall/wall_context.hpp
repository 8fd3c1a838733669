#pragma once
// What the wall page and its dock read each frame, the draft fields they edit and the actions
// they ask the shell to run after the frame. The page owns none of it: the shell fills the
// view, commits the draft and runs the actions in order.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "system/camera_textures.hpp"
#include "services/cameras/vendor_presets.hpp"
#include "services/live_monitor/live_status.hpp"
#include "services/settings/settings_record.hpp"
#include "backend/discovery/discovered_camera.hpp"
#include "backend/shell/probe_request.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/color.hpp"
#include "ui/kit/camera_request.hpp"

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
  // Brings the newest pictures of these cameras, the tiles on screen, into their textures.
  std::function<void(std::span<const std::string> camera_ids)> upload_pictures = nullptr;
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

using kit::AddCameraRequest;

// What the wall asks the shell to run after the frame.
namespace action {
struct ScanLan { bool operator==(const ScanLan&) const = default; };
// The shell probes the committed connection bar, which the draft's fields became.
struct StartProbe { bool operator==(const StartProbe&) const = default; };
struct OpenCaptureDialog { bool operator==(const OpenCaptureDialog&) const = default; };
struct AddCamera { AddCameraRequest request; bool operator==(const AddCamera&) const = default; };
struct RemoveCamera { std::string camera_id; bool operator==(const RemoveCamera&) const = default; };
struct WatchCamera { std::string camera_id; bool operator==(const WatchCamera&) const = default; };
struct StopCamera { std::string camera_id; bool operator==(const StopCamera&) const = default; };
struct SetWallLayout { WallLayout layout = WallLayout::Single1x1; bool operator==(const SetWallLayout&) const = default; };
struct SnapshotCamera { std::string camera_id; bool operator==(const SnapshotCamera&) const = default; };
struct ToggleRecording { std::string camera_id; bool operator==(const ToggleRecording&) const = default; };
struct DiagnoseCamera { std::string camera_id; bool operator==(const DiagnoseCamera&) const = default; };
}  // namespace action

using WallAction = std::variant<action::ScanLan, action::StartProbe, action::OpenCaptureDialog, action::AddCamera,
                                action::RemoveCamera, action::WatchCamera, action::StopCamera, action::SetWallLayout,
                                action::SnapshotCamera, action::ToggleRecording, action::DiagnoseCamera>;
using ActionList = std::vector<WallAction>;

// Width of a text in the font it is painted in.
using MeasureText = std::function<float(std::string_view)>;

// The wall's fixed colours for the theme's dark flag.
struct WallColors {
  orvex::Color video_background;
  orvex::Color line;
  orvex::Color danger;
  bool operator==(const WallColors&) const = default;
};

}  // namespace korvane::ui::wall
