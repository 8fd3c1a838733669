#pragma once
// Five ready-to-paste checks of the same camera with outside tools, over the transport the
// session proved to work. They are text only: the program never runs them. Credentials
// appear only as the placeholders <USER> and <PASS>.
#include <string>
#include <string_view>
#include <vector>

#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

struct VerificationRecipe {
  std::string_view tool;  // "FFmpeg", "FFprobe", "OpenCV", "GStreamer" or "go2rtc"
  std::string title;
  std::string command;
  std::string description;

  bool operator==(const VerificationRecipe&) const = default;
};

inline constexpr std::string_view kPlaceholderUrl = "rtsp://<CAMERA_IP>:554/<STREAM_PATH>";

// Always five, in the order FFmpeg, FFprobe, OpenCV, GStreamer, go2rtc.
std::vector<VerificationRecipe> verification_recipes(const domain::StreamSession& session);

// The URL made safe to stand inside shell double quotes, a single-quoted Python string and
// a YAML plain scalar: every byte outside the URL's unreserved and reserved characters is
// percent-encoded, and so are "$", "'", "!" (bash history expansion) and "#" (a comment in
// YAML, a directive in go2rtc). Existing "%XX" escapes are kept.
std::string command_safe_url(std::string_view url);

}  // namespace korvane::backend::exports
