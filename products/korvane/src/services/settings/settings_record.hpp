#pragma once
// What the program remembers between runs: the look and language of the interface, the
// defaults of a new probe, the wall layout, the cameras kept on the wall and the recent
// sources. No password is ever part of these records.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/shell/probe_request.hpp"
#include "domain/enums.hpp"

namespace korvane::services::settings {

using backend::shell::UserAgentPreset;
using domain::TransportPreference;

enum class AppTheme : std::uint8_t { Dark = 0, Light = 1, System = 2 };
enum class WallLayout : std::uint8_t { Single1x1 = 0, Grid2x2 = 1, Grid3x3 = 2, Grid4x4 = 3 };
enum class RecentSourceKind : std::uint8_t { LiveUrl = 0, PcapFile = 1, SessionFile = 2 };

inline constexpr std::array<std::string_view, 3> kAppThemeTexts = {"dark", "light", "system"};
inline constexpr std::array<std::string_view, 4> kWallLayoutTexts = {"single1x1", "grid2x2", "grid3x3", "grid4x4"};
inline constexpr std::array<std::string_view, 3> kRecentSourceKindTexts = {"live-url", "pcap-file", "session-file"};

inline std::span<const std::string_view> enum_texts(AppTheme) { return kAppThemeTexts; }
inline std::span<const std::string_view> enum_texts(WallLayout) { return kWallLayoutTexts; }
inline std::span<const std::string_view> enum_texts(RecentSourceKind) { return kRecentSourceKindTexts; }

// The name the preferences dialog lists for a preset.
std::string_view user_agent_display_name(UserAgentPreset preset);

inline constexpr std::uint32_t kSchemaVersion = 2;

// A camera kept on the live wall. It never holds a password: that lives in the camera
// manager's memory only.
struct SavedCamera {
  std::string id;             // the key of every per-camera map; letters, digits, '-' and '_'
  std::string name;
  std::string sanitized_url;  // no user name, no password, secret query values "<redacted>"
  std::string username;       // may be empty
  TransportPreference transport = TransportPreference::AutoDual;
  std::optional<std::string> vendor;

  bool operator==(const SavedCamera&) const = default;
};

struct RecentSource {
  RecentSourceKind kind = RecentSourceKind::LiveUrl;
  std::string label;
  std::string target;  // the redacted URL of a live source, the path of a file
  TransportPreference transport = TransportPreference::AutoDual;

  bool operator==(const RecentSource&) const = default;
};

struct Settings {
  std::uint32_t schema_version = kSchemaVersion;
  AppTheme theme = AppTheme::Dark;
  std::string language_code = "en";
  TransportPreference default_transport = TransportPreference::AutoDual;
  UserAgentPreset default_user_agent = UserAgentPreset::Korvane;
  std::uint16_t probe_duration_secs = 4;
  std::uint32_t connect_timeout_ms = 4000;
  WallLayout wall_layout = WallLayout::Single1x1;
  std::vector<SavedCamera> saved_cameras;
  std::vector<RecentSource> recent_sources;  // newest first, at most 8, targets unique

  bool operator==(const Settings&) const = default;

  // Keeps the numbers within what a probe can use and the language code non-blank.
  void sanitize();
};

inline constexpr std::size_t kMaxRecentSources = 8;

// Puts a new entry at the front, dropping an older one with the same target; a blank target
// changes nothing. Does not save.
void recent_push(Settings& settings, RecentSourceKind kind, std::string label, std::string target,
                 TransportPreference transport);

}  // namespace korvane::services::settings
