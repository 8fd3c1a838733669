#include "services/live_monitor/ffmpeg_command.hpp"

#include <chrono>

#include "services/live_monitor/live_status.hpp"
#include "common/ascii.hpp"

namespace korvane::services::live_monitor {
namespace {

// Debian's FFmpeg 5.1 refuses "-rw_timeout" for RTSP input ("Option rw_timeout not found.");
// its RTSP demuxer takes the same socket I/O time-out, in microseconds, as "-timeout".
constexpr std::string_view kNetworkTimeoutOption = "-timeout";

std::string network_timeout_micros() {
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(kNetworkTimeout).count());
}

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
  // Information level, each line marked with its level: the stream information names the
  // codec (which a recording's tag depends on), and the marks keep it apart from the errors
  // that explain a failure. No progress lines.
  return {std::string(kFfmpegProgram),
          "-hide_banner",
          "-nostats",
          "-loglevel",
          "level+info",
          std::string(kNetworkTimeoutOption),
          network_timeout_micros(),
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
                                          const std::string& output_path, VideoCodec codec) {
  // Video is copied as the camera sends it. Audio is left to the MP4 muxer's default
  // encoder (AAC): cameras commonly send G.711, which MP4 cannot carry, and a stream copy
  // of it makes FFmpeg refuse the whole recording.
  std::vector<std::string> command{std::string(kFfmpegProgram),
                                   "-hide_banner",
                                   "-loglevel",
                                   "error",
                                   "-y",
                                   std::string(kNetworkTimeoutOption),
                                   network_timeout_micros(),
                                   "-rtsp_transport",
                                   std::string(transport_argument(transport)),
                                   "-i",
                                   url,
                                   "-c:v",
                                   "copy"};
  // FFmpeg tags copied H.265 "hev1", which QuickTime and many players refuse; "hvc1" is the
  // same stream with its parameter sets in the sample description. The tag is refused for any
  // other codec, so it is given only when the stream is known to be H.265.
  if (codec == VideoCodec::h265) command.insert(command.end(), {"-tag:v", "hvc1"});
  command.insert(command.end(), {"-movflags", "+faststart", output_path});
  return command;
}

std::vector<std::string> presence_command() { return {std::string(kFfmpegProgram), "-version"}; }

}  // namespace korvane::services::live_monitor
