#pragma once
// The FFmpeg command lines of the live view and of a recording.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "domain/enums.hpp"
#include "services/live_monitor/live_status.hpp"

namespace korvane::services::live_monitor {

using domain::TransportPreference;

inline constexpr std::string_view kFfmpegProgram = "ffmpeg";
// FFmpeg gives up on a connection after this long without network I/O.
inline constexpr std::chrono::seconds kNetworkTimeout{6};

// "udp" for udp, "tcp" for tcp and auto-dual.
std::string_view transport_argument(TransportPreference transport);

// Only RTSP reaches FFmpeg: any other scheme (file:, concat:, http: …) would let a stored
// or typed URL make FFmpeg read local files or other hosts.
bool is_camera_url(std::string_view url);

// "ffmpeg" and 24 arguments: decode to 640x360 RGB24 at 10 pictures a second on stdout.
std::vector<std::string> decoder_command(const std::string& url, TransportPreference transport);

// "ffmpeg" and 15 arguments (17 for H.265, tagged "hvc1"): copy the camera's video into an
// MP4 until "q" on stdin.
std::vector<std::string> recorder_command(const std::string& url, TransportPreference transport,
                                          const std::string& output_path, VideoCodec codec);

// "ffmpeg -version", run once to learn whether FFmpeg can be run at all.
std::vector<std::string> presence_command();

}  // namespace korvane::services::live_monitor
