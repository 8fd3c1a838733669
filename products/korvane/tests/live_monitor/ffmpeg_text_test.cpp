#include <gtest/gtest.h>

#include "services/live_monitor/ffmpeg_command.hpp"
#include "services/live_monitor/ffmpeg_errors.hpp"

namespace korvane::services::live_monitor {
namespace {

TEST(FfmpegCommand, TheDecoderHas24ArgumentsAndTheRecorder15Or17) {
  const auto decoder = decoder_command("rtsp://u:p@cam/live", TransportPreference::AutoDual);
  EXPECT_EQ(decoder, (std::vector<std::string>{
                         "ffmpeg", "-hide_banner", "-nostats", "-loglevel", "level+info", "-timeout", "6000000",
                         "-rtsp_transport", "tcp", "-fflags", "nobuffer", "-flags", "low_delay", "-i",
                         "rtsp://u:p@cam/live", "-an", "-vf",
                         "scale=640:360:force_original_aspect_ratio=decrease,pad=640:360:(ow-iw)/2:(oh-ih)/2", "-r",
                         "10", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"}));
  EXPECT_EQ(decoder.size(), 25u);
  EXPECT_EQ(decoder_command("rtsp://cam", TransportPreference::Udp)[8], "udp");
  EXPECT_EQ(decoder_command("rtsp://cam", TransportPreference::Tcp)[8], "tcp");

  const std::vector<std::string> copy_video = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-timeout",
                                               "6000000", "-rtsp_transport", "udp", "-i", "rtsp://cam/live", "-c:v",
                                               "copy"};
  auto untagged = copy_video;
  untagged.insert(untagged.end(), {"-movflags", "+faststart", "/tmp/a b.mp4"});
  for (const VideoCodec codec : {VideoCodec::unknown, VideoCodec::h264, VideoCodec::other}) {
    EXPECT_EQ(recorder_command("rtsp://cam/live", TransportPreference::Udp, "/tmp/a b.mp4", codec), untagged);
  }
  EXPECT_EQ(untagged.size(), 16u);
  // H.265 is tagged hvc1, which players take where they refuse FFmpeg's default hev1.
  auto tagged = copy_video;
  tagged.insert(tagged.end(), {"-tag:v", "hvc1", "-movflags", "+faststart", "/tmp/a b.mp4"});
  EXPECT_EQ(recorder_command("rtsp://cam/live", TransportPreference::Udp, "/tmp/a b.mp4", VideoCodec::h265), tagged);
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

TEST(FfmpegErrors, TheLastNonBlankErrorLineIsUsed) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"first\nsecond\n", "second"},
      {"first\r\n  second  \r\n\r\n \n", "second"},
      {"only", "only"},
      {"", std::nullopt},
      {"\n \n\t\n", std::nullopt},
      // "-loglevel level+info": lines below "error" are passed over, the level mark goes.
      {"[tcp @ 0x562e1ff65840] [error] Connection to tcp://127.0.0.1:18309?timeout=6000000 failed: Connection "
       "refused\n[error] rtsp://127.0.0.1:18309/x: Connection refused\n[info] video:0kB audio:0kB\n",
       "rtsp://127.0.0.1:18309/x: Connection refused"},
      {"[rtsp @ 0x5653f7475a00] [error] method DESCRIBE failed: 401 Unauthorized\n[warning] late\n",
       "[rtsp @ 0x5653f7475a00] method DESCRIBE failed: 401 Unauthorized"},
      {"[info] Input #0, rtsp, from 'rtsp://cam/x':\n[info] Press [q] to stop, [?] for help\n", std::nullopt},
      {"[fatal] out of memory\n", "out of memory"},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(last_error_line(text), line) << text;
}

// FFmpeg 5.1's own last lines, captured from the local ffmpeg against loopback peers:
// tools/testing/gst_rtsp_server.py with Basic auth and without, a closed port, a listener that
// never answers and Python's http.server.
TEST(FfmpegErrors, RealFfmpegLinesGiveTheirReasons) {
  using R = FailureReason;
  const RunContext opened_nothing{false, false, true};
  const RunContext waited_out{false, true, true};
  const RunContext had_pictures{true, false, true};
  const RunContext killed{false, false, false};
  struct Case {
    std::string line;
    RunContext run;
    RunFailure failure;
  } cases[] = {
      {"rtsp://127.0.0.1:18309/x: Connection refused", opened_nothing,
       {R::refused, "Connection refused", false}},
      {"[tcp @ 0x559325c768c0] Connection to tcp://127.0.0.1:18309?timeout=6000000 failed: Connection refused",
       opened_nothing, {R::refused, "Connection refused", false}},
      {"rtsp://u:wrong@127.0.0.1:18303/h264: Server returned 401 Unauthorized (authorization failed)",
       opened_nothing, {R::unauthorized, "401 Unauthorized \u2014 check username & password", true}},
      {"[rtsp @ 0x5653f7475a00] method DESCRIBE failed: 401 Unauthorized", opened_nothing,
       {R::unauthorized, "401 Unauthorized \u2014 check username & password", true}},
      {"rtsp://127.0.0.1:18304/nothere: Server returned 404 Not Found", opened_nothing,
       {R::not_found, "Stream not found (404)", true}},
      {"[rtsp @ 0x55ea009aaa00] method DESCRIBE failed: 404 Not Found", opened_nothing,
       {R::not_found, "Stream not found (404)", true}},
      {"method DESCRIBE failed: 403 Forbidden", opened_nothing,
       {R::forbidden, "403 Forbidden \u2014 camera rejected access", true}},
      // The listener that never answers and the HTTP server print the same line: only the
      // time FFmpeg waited tells them apart.
      {"rtsp://127.0.0.1:18301/stream: Invalid data found when processing input", waited_out,
       {R::timed_out, "Connection timed out", false}},
      {"rtsp://127.0.0.1:18305/: Invalid data found when processing input", opened_nothing,
       {R::not_rtsp, "Not an RTSP server", false}},
      // The same line after pictures, or from an FFmpeg that was killed, is FFmpeg's own.
      {"rtsp://127.0.0.1:18305/: Invalid data found when processing input", had_pictures,
       {R::other, "Invalid data found when processing input", false}},
      {"rtsp://127.0.0.1:18305/: Invalid data found when processing input", killed,
       {R::other, "Invalid data found when processing input", false}},
      {"[tcp @ 0x55] Connection to tcp://10.0.0.9:554?timeout=6000000 failed: Connection timed out", opened_nothing,
       {R::timed_out, "Connection timed out", false}},
      // A URL's own "timeout=" is no time-out.
      {"[tcp @ 0x55] Connection to tcp://10.0.0.9:554?timeout=6000000 failed: No route to host", opened_nothing,
       {R::other, "Connection to tcp://10.0.0.9:554?timeout=6000000 failed: No route to host", false}},
      {"timeout after 404 Not Found", opened_nothing, {R::not_found, "Stream not found (404)", true}},
      {"[rtsp @ 0x55] method SETUP failed: 461 Unsupported transport", had_pictures,
       {R::other, "method SETUP failed: 461 Unsupported transport", false}},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_failure(c.line, c.run), c.failure) << c.line;
}

TEST(FfmpegErrors, TheStreamInformationNamesTheCodec) {
  const std::pair<std::string, std::optional<VideoCodec>> cases[] = {
      {"[info]   Stream #0:0: Video: hevc (Rext), yuv444p12le(tv, smpte170m), 320x240 [SAR 1:1 DAR 4:3], 15 fps",
       VideoCodec::h265},
      {"  Stream #0:0: Video: h264 (Constrained Baseline), yuv420p(progressive), 320x240, 15 fps", VideoCodec::h264},
      {"  Stream #0:0: Video: mjpeg, yuvj420p, 640x480", VideoCodec::other},
      {"  Stream #0:1: Audio: pcm_mulaw, 8000 Hz, mono, s16, 64 kb/s", std::nullopt},
      {"[info] Press [q] to stop, [?] for help", std::nullopt},
  };
  for (const auto& [line, codec] : cases) EXPECT_EQ(video_codec_in(line), codec) << line;
}

TEST(FfmpegErrors, UrlsInUnknownLinesLoseTheirCredentials) {
  struct Case {
    std::string line, sanitized, detail;
  } cases[] = {
      {"Could not open \"rtsp://admin:Canary-7f3@10.0.0.5/live?token=abc\", giving up",
       "Could not open rtsp://10.0.0.5/live?token=%3Credacted%3E giving up",
       "Could not open rtsp://10.0.0.5/live?token=%3Credacted%3E giving up"},
      {"'RTSPS://u:Canary-7f3@cam:322/x': Invalid data", "rtsps://cam:322/x Invalid data", "Invalid data"},
      {"  spaced\t\tout   words ", "spaced out words", "spaced out words"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_stderr_line(c.line), c.sanitized);
    EXPECT_EQ(classify_failure(c.line, RunContext{}).message, c.detail);
  }
  // The camera's own URL that starts a line is left out; the canary never shows.
  EXPECT_EQ(failure_detail("rtsp://admin:Canary-7f3@10.0.0.5/live: Operation not permitted"),
            "Operation not permitted");
  EXPECT_EQ(failure_detail("'rtsp://admin:Canary-7f3@10.0.0.5/live':"), "rtsp://10.0.0.5/live");
}

}  // namespace
}  // namespace korvane::services::live_monitor
