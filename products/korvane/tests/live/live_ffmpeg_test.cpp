// The live monitor and camera manager against the real FFmpeg and the project's GStreamer
// camera on 127.0.0.1 (Digest authentication, H.264, H.265, PCMA audio).
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <csignal>
#include <fstream>

#include "../support/fake_ffmpeg.hpp"
#include "services/cameras/camera_text.hpp"
#include "services/live_monitor/live_monitor.hpp"
#include "testing/process.hpp"
#include "testing/rtsp_camera.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::services::live_monitor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::eventually;
using domain::TransportPreference;
using korvane::testing::RtspCamera;

constexpr const char* kUser = "viewer";
constexpr const char* kCanary = "Canary-c0ffee";

// The GStreamer camera with Digest authentication; `port` 0 picks a free one.
korvane::testing::CameraOptions camera_options(std::uint16_t port = 0) {
  return {.auth = korvane::testing::CameraAuth::digest,
          .user = kUser,
          .password = kCanary,
          .lifetime_seconds = 300,
          .port = port};
}

class LiveFfmpegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);
    ASSERT_TRUE(ffmpeg_runs()) << "ffmpeg is not installed";
    ASSERT_TRUE(folder_.ok());
  }

  static std::string camera_url(const RtspCamera& camera, const std::string& path, const std::string& password) {
    return cameras::url_with_credentials(camera.url(path), kUser, password);
  }

  static std::optional<LiveStatus> status_of(LiveMonitor& monitor) {
    std::unordered_map<std::string, LiveStatus> statuses;
    monitor.collect_statuses(statuses);
    if (!statuses.contains("cam-1")) return std::nullopt;
    return statuses.at("cam-1");
  }

  template <typename Wanted>
  std::optional<LiveStatus> wait_for(LiveMonitor& monitor, Wanted wanted, std::chrono::milliseconds limit = 30s) {
    std::optional<LiveStatus> seen;
    eventually(
        [&] {
          seen = status_of(monitor);
          if (seen) messages_.push_back(seen->message);
          return seen && wanted(*seen);
        },
        limit);
    return seen && wanted(*seen) ? seen : std::nullopt;
  }

  // Every text the monitor showed holds no password.
  void expect_no_canary() {
    for (const auto& message : messages_) EXPECT_EQ(message.find(kCanary), std::string::npos) << message;
  }

  korvane::testing::TempFolder folder_{"korvane-live"};
  std::vector<std::string> messages_;
  SharedRepaint repaint_ = std::make_shared<RepaintHook>([] {});
};

// Pictures per second over a few seconds of a live session.
double picture_rate(LiveMonitor& monitor, std::chrono::seconds span) {
  std::unordered_map<std::string, LiveStatus> statuses;
  monitor.collect_statuses(statuses);
  const auto first = statuses.at("cam-1").frame_seq;
  const auto start = Clock::now();
  std::this_thread::sleep_for(span);
  monitor.collect_statuses(statuses);
  const auto last = statuses.at("cam-1").frame_seq;
  return static_cast<double>(last - first) / std::chrono::duration<double>(Clock::now() - start).count();
}

bool is_live_message(const std::string& message, const std::string& transport) {
  const std::string head = "LIVE · 640×360 · ";
  const std::string tail = " fps · " + transport;
  if (message.rfind(head, 0) != 0 || message.size() < head.size() + tail.size()) return false;
  if (message.compare(message.size() - tail.size(), tail.size(), tail) != 0) return false;
  const double fps = std::stod(message.substr(head.size()));
  return fps >= 7.0 && fps <= 13.0;
}

TEST_F(LiveFfmpegTest, H264OverTcpAndH265OverUdpDecodeToTenPicturesASecond) {
  RtspCamera camera(camera_options());
  ASSERT_TRUE(camera.ok()) << camera.error();
  LiveMonitor monitor(repaint_, true);
  const std::pair<std::string, TransportPreference> runs[] = {{"/h264", TransportPreference::Tcp},
                                                              {"/h265", TransportPreference::Udp}};
  for (const auto& [path, transport] : runs) {
    monitor.start("cam-1", camera_url(camera, path, kCanary), transport);
    const std::string label = transport == TransportPreference::Udp ? "UDP" : "TCP";
    const auto first = wait_for(monitor, [](const LiveStatus& s) { return s.frames_decoded >= 1; });
    ASSERT_TRUE(first) << path;
    // Give the first second's window time to close, then measure. On a loaded machine FFmpeg
    // catches up on the pictures it fell behind with in a burst, which a one-second window
    // shows as a higher rate for a moment: the tile settles on the camera's rate after it.
    const auto settled = wait_for(monitor, [&label](const LiveStatus& s) {
      return s.frames_decoded >= 25 && is_live_message(s.message, label);
    });
    ASSERT_TRUE(settled) << path << ": " << (messages_.empty() ? std::string() : messages_.back());
    EXPECT_EQ(settled->state, LiveState::Live);
    const auto frame = monitor.latest_frame_since("cam-1", 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixels.size(), 691'200u);
    const double rate = picture_rate(monitor, 3s);
    EXPECT_GT(rate, 7.0) << path;
    EXPECT_LT(rate, 13.0) << path;
    std::cout << path << " over " << label << ": " << rate << " pictures/s, tile \"" << settled->message << "\"\n";
  }
  monitor.stop("cam-1");
  expect_no_canary();
}

TEST_F(LiveFfmpegTest, AWrongPasswordIsA401WithoutRetry) {
  RtspCamera camera(camera_options());
  ASSERT_TRUE(camera.ok()) << camera.error();
  LiveMonitor monitor(repaint_, true);
  monitor.start("cam-1", camera_url(camera, "/h264", "wrong-password"), TransportPreference::Tcp);
  const auto status = wait_for(monitor, [](const LiveStatus& s) { return s.state == LiveState::Error; });
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message, "401 Unauthorized — check username & password");
  EXPECT_EQ(status->reconnect_attempt, 0u);
}

// Each way a camera address can fail, against a real peer: its own reason, never FFmpeg's
// "Invalid data found when processing input" with the URL in front.
TEST_F(LiveFfmpegTest, EachFailureKindGivesItsOwnReason) {
  RtspCamera camera(camera_options());
  ASSERT_TRUE(camera.ok()) << camera.error();
  korvane::testing::NotRtspPeer web(korvane::testing::NotRtspPeer::Mode::http);
  ASSERT_TRUE(web.ok()) << web.error();
  korvane::testing::NotRtspPeer silent(korvane::testing::NotRtspPeer::Mode::silent);
  ASSERT_TRUE(silent.ok()) << silent.error();
  const std::uint16_t closed = korvane::testing::closed_loopback_port();
  ASSERT_NE(closed, 0);
  struct Case {
    std::string url;
    FailureReason reason;
    std::string message;
  } cases[] = {
      {camera_url(camera, "/h264", "wrong-password"), FailureReason::unauthorized,
       "401 Unauthorized — check username & password"},
      {camera_url(camera, "/no-such-stream", kCanary), FailureReason::not_found, "Stream not found (404)"},
      {"rtsp://127.0.0.1:" + std::to_string(closed) + "/live", FailureReason::refused, "Connection refused"},
      {web.url("/"), FailureReason::not_rtsp, "Not an RTSP server"},
      {silent.url("/live"), FailureReason::timed_out, "Connection timed out"},
  };
  for (const Case& c : cases) {
    LiveMonitor monitor(repaint_, true);
    monitor.start("cam-1", c.url, TransportPreference::Tcp);
    const auto failed = wait_for(monitor, [](const LiveStatus& s) { return s.failure != FailureReason::none; });
    ASSERT_TRUE(failed) << c.url;
    EXPECT_EQ(failed->failure, c.reason) << c.url;
    EXPECT_EQ(failed->message, c.message) << c.url;
    EXPECT_EQ(failed->state, LiveState::Error) << c.url;
    monitor.stop("cam-1");
  }
  expect_no_canary();
}

TEST_F(LiveFfmpegTest, ACameraThatGoesAwayAndComesBackIsWatchedAgain) {
  auto camera = std::make_unique<RtspCamera>(camera_options());
  ASSERT_TRUE(camera->ok()) << camera->error();
  const auto port = camera->port();
  const auto url = camera_url(*camera, "/h264", kCanary);
  LiveMonitor monitor(repaint_, true);
  monitor.start("cam-1", url, TransportPreference::Tcp);
  ASSERT_TRUE(wait_for(monitor, [](const LiveStatus& s) { return s.state == LiveState::Live; }));

  camera.reset();
  const auto lost = wait_for(monitor, [](const LiveStatus& s) {
    return s.state == LiveState::Reconnecting || s.state == LiveState::Error;
  });
  ASSERT_TRUE(lost);
  std::cout << "camera gone: \"" << lost->message << "\"\n";
  ASSERT_TRUE(wait_for(monitor, [](const LiveStatus& s) { return s.reconnect_attempt >= 1; }));

  camera = std::make_unique<RtspCamera>(camera_options(port));
  ASSERT_TRUE(camera->ok()) << camera->error();
  const auto back = wait_for(
      monitor, [](const LiveStatus& s) { return s.state == LiveState::Live && s.reconnect_attempt >= 1; }, 60s);
  ASSERT_TRUE(back);
  std::cout << "back after reconnect attempt " << back->reconnect_attempt << ": \"" << back->message << "\"\n";
  monitor.stop("cam-1");
  expect_no_canary();
}

std::string run_ffprobe(const std::filesystem::path& file) {
  const auto run = korvane::testing::run_process(
      {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration,format_name", "-of",
       "default=noprint_wrappers=1", file.string()},
      {.standard_error = korvane::testing::StandardError::discard});
  return run.status == 0 ? run.output : "";
}

TEST_F(LiveFfmpegTest, AFiveSecondRecordingOfACameraWithG711AudioIsAPlayableMp4) {
  RtspCamera camera(camera_options());
  ASSERT_TRUE(camera.ok()) << camera.error();
  LiveMonitor monitor(repaint_, true);
  const auto url = camera_url(camera, "/av-pcma", kCanary);
  monitor.start("cam-1", url, TransportPreference::Tcp);
  ASSERT_TRUE(wait_for(monitor, [](const LiveStatus& s) { return s.state == LiveState::Live; }));
  const auto output = folder_ / "cam-1-recording.mp4";
  ASSERT_TRUE(monitor.start_recording("cam-1", url, TransportPreference::Tcp, output).ok());
  ASSERT_TRUE(wait_for(monitor, [](const LiveStatus& s) { return s.recording_secs >= 5; }, 20s));
  ASSERT_EQ(monitor.stop_recording("cam-1"), output.string());

  std::vector<RecordingOutcome> outcomes;
  ASSERT_TRUE(eventually([&] { return !(outcomes = monitor.take_finished_recordings()).empty(); }, 30s));
  EXPECT_TRUE(outcomes[0].finalized_cleanly()) << outcomes[0].error_line.value_or("");
  const auto probe = run_ffprobe(output);
  std::cout << probe;
  EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
  EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
  EXPECT_NE(probe.find("format_name=mov,mp4"), std::string::npos) << probe;
  const auto at = probe.find("duration=");
  ASSERT_NE(at, std::string::npos);
  const double duration = std::stod(probe.substr(at + 9));
  EXPECT_GT(duration, 4.0);
  EXPECT_LT(duration, 8.0);

  // +faststart: the index comes before the media data.
  std::ifstream file(output, std::ios::binary);
  const std::string head((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_LT(head.find("moov"), head.find("mdat"));
  monitor.stop("cam-1");
  expect_no_canary();
}

// Players that refuse FFmpeg's default "hev1" sample entry take "hvc1".
TEST_F(LiveFfmpegTest, AnH265RecordingIsTaggedHvc1AndAnH264OneAvc1) {
  // Snow fills the bit rate, so the recorder's first 32 KiB reach the file within a second.
  auto options = camera_options();
  options.pattern = "snow";
  RtspCamera camera(options);
  ASSERT_TRUE(camera.ok()) << camera.error();
  const std::pair<std::string, std::string> cases[] = {{"/h265", "hvc1"}, {"/h264", "avc1"}};
  for (const auto& [path, tag] : cases) {
    LiveMonitor monitor(repaint_, true);
    const auto url = camera_url(camera, path, kCanary);
    monitor.start("cam-1", url, TransportPreference::Tcp);
    ASSERT_TRUE(wait_for(monitor, [](const LiveStatus& s) { return s.state == LiveState::Live; })) << path;
    EXPECT_EQ(status_of(monitor)->codec, path == "/h265" ? VideoCodec::h265 : VideoCodec::h264);
    const auto output = folder_ / ("cam-1" + path.substr(1) + ".mp4");
    ASSERT_TRUE(monitor.start_recording("cam-1", url, TransportPreference::Tcp, output).ok());
    // The recorder has its own connection to make: it stops once it has written pictures.
    ASSERT_TRUE(eventually(
        [&] {
          std::error_code error;
          return std::filesystem::file_size(output, error) > 0 && !error;
        },
        30s));
    ASSERT_EQ(monitor.stop_recording("cam-1"), output.string());
    std::vector<RecordingOutcome> outcomes;
    ASSERT_TRUE(eventually([&] { return !(outcomes = monitor.take_finished_recordings()).empty(); }, 30s));
    EXPECT_TRUE(outcomes[0].finalized_cleanly()) << outcomes[0].error_line.value_or("");
    const auto probe = korvane::testing::run_process(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_tag_string", "-of",
         "csv=p=0", output.string()},
        {.standard_error = korvane::testing::StandardError::discard});
    ASSERT_EQ(probe.status, 0) << path;
    EXPECT_EQ(probe.output, tag + "\n") << path;
    monitor.stop("cam-1");
  }
  expect_no_canary();
}

TEST_F(LiveFfmpegTest, ASnapshotIsA640x360RgbPngWithOnlyIhdrIdatAndIend) {
  RtspCamera camera(camera_options());
  ASSERT_TRUE(camera.ok()) << camera.error();
  LiveMonitor monitor(repaint_, true);
  monitor.start("cam-1", camera_url(camera, "/h264", kCanary), TransportPreference::Tcp);
  ASSERT_TRUE(wait_for(monitor, [](const LiveStatus& s) { return s.frames_decoded >= 5; }));
  const auto path = folder_ / "shots" / "cam-1-snapshot.png";
  const auto written = monitor.save_snapshot("cam-1", path);
  ASSERT_TRUE(written.ok()) << written.error_text();
  EXPECT_EQ(*written, std::filesystem::file_size(path));

  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> chunks;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = (std::uint8_t(bytes[at]) << 24) | (std::uint8_t(bytes[at + 1]) << 16) |
                                 (std::uint8_t(bytes[at + 2]) << 8) | std::uint8_t(bytes[at + 3]);
    const auto type = bytes.substr(at + 4, 4);
    if (chunks.empty() || chunks.back() != type) chunks.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(static_cast<int>(bytes[24]), 8);  // bit depth
  EXPECT_EQ(static_cast<int>(bytes[25]), 2);  // colour type RGB
  EXPECT_EQ(static_cast<int>(bytes[28]), 0);  // no interlacing

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 360u);
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // The 4:3 camera fits as 480x360 with black bars of 80 columns on each side.
  const auto pixel = [&rgb](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * 640 + x) * 3]; };
  for (int y : {0, 180, 359}) {
    for (int x : {0, 40, 75, 565, 639}) EXPECT_LT(pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2], 30) << x << "," << y;
  }
  int bright = 0;
  for (int y = 0; y < 360; ++y) {
    for (int x = 85; x < 555; ++x) bright += pixel(x, y)[0] > 128 ? 1 : 0;
  }
  EXPECT_GT(bright, 100);  // the test pattern's ball
  monitor.stop("cam-1");
}

}  // namespace
}  // namespace korvane::services::live_monitor
