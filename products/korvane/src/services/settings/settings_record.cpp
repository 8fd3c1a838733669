/*
 * Keeps the preferences usable: it names the user agent presets, repairs values out of range and
 * maintains the recent list. sanitize() and recent_push() change the record in place and share one
 * test for blank text, which also counts Unicode white space.
 */
#include "services/settings/settings_record.hpp"

#include <algorithm>

#include "common/unicode_whitespace.hpp"

namespace korvane::services::settings {
namespace {

constexpr std::uint16_t kMinProbeSecs = 1;
constexpr std::uint16_t kMaxProbeSecs = 30;
constexpr std::uint32_t kMinTimeoutMs = 1000;
constexpr std::uint32_t kMaxTimeoutMs = 15000;

bool blank(std::string_view text) { return common::trim_unicode_whitespace(text).empty(); }

}  // namespace

std::string_view user_agent_display_name(UserAgentPreset preset) {
  switch (preset) {
    case UserAgentPreset::Korvane: return "Korvane";
    case UserAgentPreset::LibVlc: return "LibVLC";
    case UserAgentPreset::FfmpegLavf: return "FFmpeg (Lavf)";
    case UserAgentPreset::OpenCv: return "OpenCV";
    case UserAgentPreset::Go2rtcFrigate: return "go2rtc / Frigate";
  }
  // Reached only by a value outside the enumeration, such as one cast from a number.
  return "Korvane";
}

void Settings::sanitize() {
  // A duration of 0 becomes 1 and 200 becomes 30; values from 1 to 30 stay as they are.
  probe_duration_secs = std::clamp(probe_duration_secs, kMinProbeSecs, kMaxProbeSecs);
  connect_timeout_ms = std::clamp(connect_timeout_ms, kMinTimeoutMs, kMaxTimeoutMs);
  // Surrounding white space of a usable code is kept: the language lookup decides on it.
  if (blank(language_code)) language_code = "en";
}

void recent_push(Settings& settings, RecentSourceKind kind, std::string label, std::string target,
                 TransportPreference transport) {
  if (blank(target)) return;
  auto& list = settings.recent_sources;
  // Must come before the insertion, which moves `target` away and would itself add a match.
  std::erase_if(list, [&](const RecentSource& entry) { return entry.target == target; });
  list.insert(list.begin(), RecentSource{kind, std::move(label), std::move(target), transport});
  // Cuts any excess, not just one entry, since a list read from a document may be longer.
  if (list.size() > kMaxRecentSources) list.resize(kMaxRecentSources);
}

}  // namespace korvane::services::settings
