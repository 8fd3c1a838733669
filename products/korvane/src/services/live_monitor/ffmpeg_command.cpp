#include "services/live_monitor/ffmpeg_command.hpp"

#include "services/live_monitor/live_status.hpp"
#include "common/ascii.hpp"

namespace korvane::services::live_monitor {
namespace {

// Debian's FFmpeg 5.1 refuses "-rw_timeout" for RTSP input ("Option rw_timeout not found.");
// its RTSP demuxer takes the same socket I/O time-out, in microseconds, as "-timeout".
constexpr std::string_view kNetworkTimeoutOption = "-timeout";
constexpr std::string_view kNetworkTimeoutMicros = "6000000";

std::string scale_filter() {
  const auto w = std::to_string(kPictureWidth);
  const auto h = std::to_string(kPictureHeight);
  return "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,pad=" + w + ":" + h +
         ":(ow-iw)/2:(oh-ih)/2";
}

}  // namespace

std::string_view transport_argument(TransportPreference transport) {
  return transport == TransportPreference::Udp ? "udp" : "tcp";
}

bool is_camera_url(std::string_view url) {
  return common::ascii_istarts_with(url, "rtsp://") || common::ascii_istarts_with(url, "rtsps://");
}

std::vector<std::string> decoder_command(const std::string& url, TransportPreference transport) {
  return {std::string(kFfmpegProgram),
          "-hide_banner",
          "-loglevel",
          "error",
          std::string(kNetworkTimeoutOption),
          std::string(kNetworkTimeoutMicros),
          "-rtsp_transport",
          std::string(transport_argument(transport)),
          "-fflags",
          "nobuffer",
          "-flags",
          "low_delay",
          "-i",
          url,
          "-an",
          "-vf",
          scale_filter(),
          "-r",
          "10",
          "-f",
          "rawvideo",
          "-pix_fmt",
          "rgb24",
          "pipe:1"};
}

std::vector<std::string> recorder_command(const std::string& url, TransportPreference transport,
                                          const std::string& output_path) {
  // Video is copied as the camera sends it. Audio is left to the MP4 muxer's default
  // encoder (AAC): cameras commonly send G.711, which MP4 cannot carry, and a stream copy
  // of it makes FFmpeg refuse the whole recording.
  return {std::string(kFfmpegProgram),
          "-hide_banner",
          "-loglevel",
          "error",
          "-y",
          std::string(kNetworkTimeoutOption),
          std::string(kNetworkTimeoutMicros),
          "-rtsp_transport",
          std::string(transport_argument(transport)),
          "-i",
          url,
          "-c:v",
          "copy",
          "-movflags",
          "+faststart",
          output_path};
}

std::vector<std::string> presence_command() { return {std::string(kFfmpegProgram), "-version"}; }

}  // namespace korvane::services::live_monitor
