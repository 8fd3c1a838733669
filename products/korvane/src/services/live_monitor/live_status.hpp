#pragma once
// What the wall sees of one watched camera: its status and its latest decoded picture.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::services::live_monitor {

inline constexpr std::uint32_t kPictureWidth = 640;
inline constexpr std::uint32_t kPictureHeight = 360;
inline constexpr std::size_t kPictureBytes = std::size_t{kPictureWidth} * kPictureHeight * 3;  // RGB24

enum class LiveState : std::uint8_t { Standby = 0, Connecting = 1, Live = 2, Reconnecting = 3, Error = 4 };

// Why the last FFmpeg run failed, as far as its messages tell. `other` keeps FFmpeg's own text
// in the message; every other reason has a short text of its own in each language.
enum class FailureReason : std::uint8_t { none, timed_out, refused, not_found, unauthorized, forbidden, not_rtsp, other };

// The camera's video codec as FFmpeg's stream information names it.
enum class VideoCodec : std::uint8_t { unknown, h264, h265, other };

struct LiveStatus {
  std::string camera_id;
  LiveState state = LiveState::Standby;
  std::string message;               // one line for the tile
  // The last failure, kept through the reconnects after it until a picture comes, so that a
  // tile can say why the camera is not live while the message counts the attempts.
  FailureReason failure = FailureReason::none;
  std::string failure_message;  // its English text, or FFmpeg's own message for `other`
  VideoCodec codec = VideoCodec::unknown;       // learnt when a run opens the stream
  // Wall-clock time of the latest picture, so a tile can say how old a picture is.
  std::optional<std::chrono::system_clock::time_point> last_frame_at;
  std::uint64_t frames_decoded = 0;  // over all runs of the session, saturating
  std::uint64_t frame_seq = 0;       // of the latest picture
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float fps = 0.0f;
  std::uint32_t reconnect_attempt = 0;
  bool recording = false;
  std::uint64_t recording_secs = 0;
  std::optional<std::string> recording_path;  // display form, kept after the recording ends

  bool operator==(const LiveStatus&) const = default;
};

// One 640x360 RGB24 picture, rows top to bottom.
struct LiveFrame {
  std::vector<std::uint8_t> pixels;
  std::uint64_t seq = 0;
  std::uint32_t width = kPictureWidth;
  std::uint32_t height = kPictureHeight;
};

}  // namespace korvane::services::live_monitor
