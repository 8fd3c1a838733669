#pragma once
// The part of the application state that pages, menus, the toolbar and dialogs may edit. Each
// frame they edit a working copy of it, which is committed after the frame (see FrameDraft).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "services/cameras/vendor_presets.hpp"
#include "services/settings/settings_record.hpp"
#include "components/status_bar/timeout.hpp"
#include "domain/packets/packet_query.hpp"

namespace korvane::model {

using services::settings::TransportPreference;
using services::settings::UserAgentPreset;

// The selected workspace page.
enum class WorkspaceTab : std::uint8_t { LiveWall = 0, Overview = 1, GopXray = 2, WireLab = 3 };

// The one open modal dialog.
enum class OpenDialog : std::uint8_t { Compare = 0, Preferences = 1, About = 2, None = 3 };

inline constexpr std::size_t kDefaultGopWindowSpan = 64;

struct WorkspaceState {
  std::optional<std::size_t> selected_access_unit;
  // The connection bar; the password lives in memory only and is never stored.
  std::string url;
  std::string username;
  std::string password;
  std::string camera_form_name;
  std::string camera_form_host;
  domain::packets::PacketTableQuery packet_query;
  std::optional<std::string> selected_camera;
  std::optional<std::string> selected_message;
  std::optional<std::string> selected_packet;
  // The verification recipe the diagnosis overview shows; read clamped to the list.
  std::size_t selected_recipe = 0;
  std::size_t camera_form_vendor = 0;
  services::cameras::StreamChoice camera_form_stream = services::cameras::StreamChoice::Main;
  std::size_t gop_window_start = 0;
  std::size_t gop_window_span = kDefaultGopWindowSpan;
  // What the connection bar's probes use.
  std::uint32_t connect_timeout_ms = 4000;
  std::uint16_t probe_duration_secs = 4;
  TransportPreference transport = TransportPreference::AutoDual;
  UserAgentPreset user_agent = UserAgentPreset::Korvane;
  // The preferences dialog's working values.
  std::uint32_t pref_connect_timeout_ms = 4000;
  std::uint16_t pref_probe_duration_secs = 4;
  TransportPreference pref_transport = TransportPreference::AutoDual;
  UserAgentPreset pref_user_agent = UserAgentPreset::Korvane;
  bool show_startup = false;
  bool show_auth_strip = false;
  OpenDialog open_dialog = OpenDialog::None;
  // The status bar's message timer, committed with the frame like everything else here.
  orvex::StatusMessageTimeout status_timeout;
  // The wire lab's packet table: RTCP packets instead of RTP.
  bool show_rtcp_packets = false;
  // The next frame gives the keyboard focus to the first control of the page it shows: a menu
  // command ran, or a control sent the user to another page, and what had the focus is gone.
  bool focus_page = false;
};

// The state after start-up: the probe values of both copies from the preferences, the startup
// dialog shown exactly when no launch target was given.
WorkspaceState initial_workspace(const services::settings::Settings& settings, bool has_launch_target);

}  // namespace korvane::model
