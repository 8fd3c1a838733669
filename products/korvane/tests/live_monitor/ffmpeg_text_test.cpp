#include <gtest/gtest.h>

#include "services/live_monitor/ffmpeg_command.hpp"
#include "services/live_monitor/ffmpeg_errors.hpp"

namespace korvane::services::live_monitor {
namespace {

TEST(FfmpegCommand, TheDecoderHas23ArgumentsAndTheRecorder15) {
  const auto decoder = decoder_command("rtsp://u:p@cam/live", TransportPreference::AutoDual);
  EXPECT_EQ(decoder, (std::vector<std::string>{
                         "ffmpeg", "-hide_banner", "-loglevel", "error", "-timeout", "6000000", "-rtsp_transport",
                         "tcp", "-fflags", "nobuffer", "-flags", "low_delay", "-i", "rtsp://u:p@cam/live", "-an",
                         "-vf", "scale=640:360:force_original_aspect_ratio=decrease,pad=640:360:(ow-iw)/2:(oh-ih)/2",
                         "-r", "10", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"}));
  EXPECT_EQ(decoder.size(), 24u);
  EXPECT_EQ(decoder_command("rtsp://cam", TransportPreference::Udp)[7], "udp");
  EXPECT_EQ(decoder_command("rtsp://cam", TransportPreference::Tcp)[7], "tcp");

  const auto recorder = recorder_command("rtsp://cam/live", TransportPreference::Udp, "/tmp/a b.mp4");
  EXPECT_EQ(recorder, (std::vector<std::string>{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-timeout",
                                                "6000000", "-rtsp_transport", "udp", "-i", "rtsp://cam/live", "-c:v",
                                                "copy", "-movflags", "+faststart", "/tmp/a b.mp4"}));
  EXPECT_EQ(recorder.size(), 16u);
  EXPECT_EQ(presence_command(), (std::vector<std::string>{"ffmpeg", "-version"}));
}

TEST(FfmpegCommand, OnlyRtspUrlsAreCameraUrls) {
  const std::pair<std::string, bool> cases[] = {
      {"rtsp://cam/live", true}, {"RTSP://cam", true},        {"rtsps://cam:322/x", true},
      {"file:///etc/passwd", false}, {"concat:a|b", false},   {"http://cam/x", false},
      {"/tmp/clip.mp4", false},      {"-i", false},           {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(is_camera_url(url), ok) << url;
}

TEST(FfmpegErrors, TheLastNonBlankLineIsUsed) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"first\nsecond\n", "second"},
      {"first\r\n  second  \r\n\r\n \n", "second"},
      {"only", "only"},
      {"", std::nullopt},
      {"\n \n\t\n", std::nullopt},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(last_error_line(text), line) << text;
}

TEST(FfmpegErrors, TheFirstMatchingRuleGivesTheTileMessage) {
  struct Case {
    std::string line, message;
    bool fatal;
  } cases[] = {
      {"[rtsp @ 0x5581] method DESCRIBE failed: 401 Unauthorized", "401 Unauthorized — check username & password",
       true},
      {"Authorization failed", "401 Unauthorized — check username & password", true},
      {"method DESCRIBE failed: 403 Forbidden", "403 Forbidden — camera rejected access", true},
      {"method DESCRIBE failed: 404 Not Found", "404 Not Found — verify vendor RTSP stream path", true},
      {"Stream not found", "404 Not Found — verify vendor RTSP stream path", true},
      {"timeout after 404 Not Found", "404 Not Found — verify vendor RTSP stream path", true},
      {"rtsp://127.0.0.1:9/x: Connection refused", "Connection refused — verify camera IP & RTSP port", false},
      {"Connection timed out", "Connection timed out — check LAN route or try Diagnose", false},
      {"Operation TIMEOUT", "Connection timed out — check LAN route or try Diagnose", false},
      {"Invalid data found when processing input", "Invalid data found when processing input", false},
  };
  for (const auto& c : cases) {
    const auto failure = classify_failure(c.line);
    EXPECT_EQ(failure.message, c.message) << c.line;
    EXPECT_EQ(failure.fatal, c.fatal) << c.line;
  }
}

TEST(FfmpegErrors, UrlsInUnknownLinesLoseTheirCredentials) {
  const std::pair<std::string, std::string> cases[] = {
      {"Could not open \"rtsp://admin:Canary-7f3@10.0.0.5/live?token=abc\", giving up",
       "Could not open rtsp://10.0.0.5/live?token=%3Credacted%3E giving up"},
      {"'RTSPS://u:Canary-7f3@cam:322/x': Invalid data", "rtsps://cam:322/x Invalid data"},
      {"  spaced\t\tout   words ", "spaced out words"},
  };
  for (const auto& [line, shown] : cases) {
    EXPECT_EQ(sanitize_stderr_line(line), shown);
    EXPECT_EQ(classify_failure(line).message, shown);
  }
}

}  // namespace
}  // namespace korvane::services::live_monitor
