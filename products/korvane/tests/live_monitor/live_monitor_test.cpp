// The live monitor against a stand-in ffmpeg first on PATH (tests/fixtures/fake_ffmpeg.py).
#include "services/live_monitor/live_monitor.hpp"
#include "services/live_monitor/ffmpeg_command.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>

#include "../support/fake_ffmpeg.hpp"

namespace korvane::services::live_monitor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::eventually;
using testing::FakeFfmpeg;

constexpr const char* kCanary = "Canary-5b1e";
const std::string kUrl = std::string("rtsp://admin:") + kCanary + "@127.0.0.1:9/live";

struct Counter {
  std::atomic<int> calls{0};
};

class LiveMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }

  SharedRepaint repaint() {
    return std::make_shared<RepaintHook>([counter = counter_] { ++counter->calls; });
  }

  static std::optional<LiveStatus> status_of(LiveMonitor& monitor, const std::string& id) {
    std::unordered_map<std::string, LiveStatus> statuses;
    monitor.collect_statuses(statuses);
    const auto found = statuses.find(id);
    if (found == statuses.end()) return std::nullopt;
    return found->second;
  }

  // Waits for a status that satisfies `wanted` and returns it.
  template <typename Wanted>
  static std::optional<LiveStatus> wait_for(LiveMonitor& monitor, const std::string& id, Wanted wanted,
                                            std::chrono::milliseconds limit = 20s) {
    std::optional<LiveStatus> seen;
    eventually([&] { return (seen = status_of(monitor, id)) && wanted(*seen); }, limit);
    return seen && wanted(*seen) ? seen : std::nullopt;
  }

  std::shared_ptr<Counter> counter_ = std::make_shared<Counter>();
};

// Picture n of the stand-in's run is all bytes n, and it is the run's picture number n + 1.
bool is_whole_picture(const LiveFrame& frame) {
  const auto value = static_cast<std::uint8_t>((frame.seq - 1) % 256);
  return frame.pixels.size() == kPictureBytes &&
         std::all_of(frame.pixels.begin(), frame.pixels.end(), [value](std::uint8_t byte) { return byte == value; });
}

bool process_gone(int pid) { return ::kill(pid, 0) != 0; }

TEST_F(LiveMonitorTest, ThePresenceCheckWantsVersionToEndWithStatusZeroInTime) {
  {
    FakeFfmpeg fake(R"({"version": {"exit": 0}})");
    EXPECT_TRUE(ffmpeg_runs());
    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-version"}));
    EXPECT_TRUE(calls[0].stdin_is_null);
  }
  {
    FakeFfmpeg fake(R"({"version": {"exit": 1}})");
    EXPECT_FALSE(ffmpeg_runs());
  }
  {
    FakeFfmpeg fake(R"({"version": {"sleep": 60}})");
    constexpr auto limit = 1s;
    const auto start = Clock::now();
    EXPECT_FALSE(ffmpeg_runs(limit));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, limit);
    EXPECT_LT(took, limit + 10s);
    for (const auto& call : fake.calls()) EXPECT_TRUE(process_gone(call.pid));  // killed and reaped
  }
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(ffmpeg_runs());
  ::setenv("PATH", saved.c_str(), 1);
}

TEST_F(LiveMonitorTest, PicturesAt10HzGoLiveAndASilentEndReconnects) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 12, "interval": 0.1, "exit": 0}, {"hang": true}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::AutoDual);
  auto status = status_of(monitor, "cam-1");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, LiveState::Connecting);
  EXPECT_EQ(status->message, "Connecting to RTSP stream…");

  status = wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.frames_decoded >= 1; });
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, LiveState::Live);
  EXPECT_EQ(status->width, 640u);
  EXPECT_EQ(status->height, 360u);
  const auto frame = monitor.latest_frame_since("cam-1", 0);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(is_whole_picture(*frame));
  EXPECT_FALSE(monitor.latest_frame_since("cam-1", frame->seq));
  EXPECT_TRUE(monitor.latest_frame_since("cam-1", frame->seq - 1));

  status = wait_for(monitor, "cam-1",
                    [](const LiveStatus& s) { return s.frames_decoded >= 11 && s.state == LiveState::Live; });
  ASSERT_TRUE(status);
  // Measured over windows of at least a second; the first one includes FFmpeg's start.
  EXPECT_GT(status->fps, 0.0f);
  EXPECT_LT(status->fps, 20.0f);
  EXPECT_NE(status->message.find("LIVE · 640×360 · "), std::string::npos);
  EXPECT_NE(status->message.find(" fps · TCP"), std::string::npos);
  // The decoder reuses the storage of replaced pictures: each one handed out is still whole.
  const auto later = monitor.latest_frame_since("cam-1", 0);
  ASSERT_TRUE(later);
  EXPECT_GE(later->seq, 11u);
  EXPECT_TRUE(is_whole_picture(*later));

  status = wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.state == LiveState::Reconnecting; });
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message, "Reconnecting (attempt 1)…");
  EXPECT_EQ(status->reconnect_attempt, 1u);
  ASSERT_TRUE(eventually([&] { return fake.calls_of("decoder").size() == 2; }));

  const auto calls = fake.calls_of("decoder");
  const auto command = decoder_command(kUrl, TransportPreference::Tcp);
  EXPECT_EQ(calls[0].args, std::vector<std::string>(command.begin() + 1, command.end()));
  EXPECT_TRUE(calls[0].stdin_is_null);
  EXPECT_GE(counter_->calls.load(), 13);
  monitor.stop("cam-1");
}

TEST_F(LiveMonitorTest, TheFirstPictureShowsTenFramesASecondUntilAWindowCloses) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 1, "interval": 0.05, "hang": true}]})");
  LiveMonitor monitor(repaint(), true);
  const auto start = Clock::now();
  monitor.start("cam-1", kUrl, TransportPreference::Udp);
  const auto status = wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.frames_decoded == 1; });
  ASSERT_TRUE(status);
  // A stand-in that took over a second to start closes the first window with its picture.
  if (Clock::now() - start < 1s) {
    EXPECT_EQ(status->message, "LIVE · 640×360 · 10.0 fps · UDP");
    EXPECT_EQ(status->fps, 10.0f);
  } else {
    char expected[64];
    std::snprintf(expected, sizeof expected, "LIVE · 640×360 · %.1f fps · UDP", static_cast<double>(status->fps));
    EXPECT_EQ(status->message, expected);
    EXPECT_TRUE(status->fps == 10.0f || status->fps <= 1.0f) << status->fps;
  }
}

TEST_F(LiveMonitorTest, AnAuthenticationFailureEndsTheSessionWithoutASecondRun) {
  FakeFfmpeg fake(R"({"decoder": [{"stderr": ["[rtsp @ 0x55d0] method DESCRIBE failed: 401 Unauthorized", ""],
                                    "exit": 1}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  const auto status = wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.state == LiveState::Error; });
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message, "401 Unauthorized — check username & password");
  EXPECT_EQ(status->failure, FailureReason::unauthorized);
  // Longer than the 1.5 s reconnect pause: a retry would have started by now.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(fake.calls_of("decoder").size(), 1u);
  EXPECT_EQ(status_of(monitor, "cam-1")->state, LiveState::Error);
  EXPECT_TRUE(monitor.is_active("cam-1"));
}

TEST_F(LiveMonitorTest, ARefusedConnectionShowsItsErrorThroughThePauseThenReconnects) {
  FakeFfmpeg fake(R"({"decoder": [{"stderr": ["rtsp://admin:Canary-5b1e@127.0.0.1:9/live: Connection refused"],
                                    "exit": 1}, {"hang": true}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  const auto failed = wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.state == LiveState::Error; });
  ASSERT_TRUE(failed);
  const auto failed_at = Clock::now();
  EXPECT_EQ(failed->message, "Connection refused");
  EXPECT_EQ(failed->failure, FailureReason::refused);
  const auto retrying =
      wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.state == LiveState::Reconnecting; });
  ASSERT_TRUE(retrying);
  EXPECT_GE(Clock::now() - failed_at, 1000ms);  // the pause is 1.5 s; the first look may come late
  EXPECT_EQ(retrying->message, "Reconnecting (attempt 1)…");
  // The reason stays for the tile while the message counts the attempts.
  EXPECT_EQ(retrying->failure, FailureReason::refused);
  EXPECT_EQ(retrying->failure_message, "Connection refused");
  ASSERT_TRUE(eventually([&] { return fake.calls_of("decoder").size() == 2; }));
}

TEST_F(LiveMonitorTest, StopReturnsAtOnceAndTheDecoderKillsItsFfmpegSoonAfter) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  ASSERT_TRUE(eventually([&] { return fake.calls_of("decoder").size() == 1; }));
  const int pid = fake.calls_of("decoder")[0].pid;
  const auto start = Clock::now();
  monitor.stop("cam-1");
  EXPECT_LT(Clock::now() - start, 1s);  // it never waits for the thread
  EXPECT_FALSE(monitor.is_active("cam-1"));
  std::unordered_map<std::string, LiveStatus> statuses{{"cam-1", LiveStatus{}}};
  monitor.collect_statuses(statuses);
  EXPECT_TRUE(statuses.empty());  // the stopped camera's earlier copy goes
  EXPECT_TRUE(eventually([&] { return process_gone(pid); }));
}

TEST_F(LiveMonitorTest, RestartingACameraBeginsAFreshStatus) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 3, "interval": 0.02, "hang": true}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  ASSERT_TRUE(wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.frames_decoded == 3; }));
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  const auto status = status_of(monitor, "cam-1");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, LiveState::Connecting);
  EXPECT_EQ(status->frames_decoded, 0u);
  EXPECT_FALSE(monitor.latest_frame_since("cam-1", 0));
}

TEST_F(LiveMonitorTest, WithoutFfmpegEverySessionIsAnErrorAndNothingRuns) {
  FakeFfmpeg fake(R"({})");
  LiveMonitor monitor(repaint(), false);
  EXPECT_EQ(monitor.save_snapshot("cam-1", fake.dir() / "a.png").error_text(), "Camera stream is not active yet.");
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  const auto status = status_of(monitor, "cam-1");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, LiveState::Error);
  EXPECT_EQ(status->message, "FFmpeg not found in PATH — install ffmpeg for live video preview");
  EXPECT_TRUE(monitor.is_active("cam-1"));
  EXPECT_FALSE(monitor.latest_frame_since("cam-1", 0));
  EXPECT_EQ(monitor.start_recording("cam-2", kUrl, TransportPreference::Tcp, fake.dir() / "a.mp4").error_text(),
            "FFmpeg is required for local MP4 recording (not found in PATH).");
  EXPECT_EQ(monitor.save_snapshot("cam-1", fake.dir() / "a.png").error_text(),
            "No decoded video frame available yet — wait for LIVE video.");
  EXPECT_TRUE(fake.calls().empty());
}

TEST_F(LiveMonitorTest, AnFfmpegThatVanishedOrAUrlThatIsNotRtspNeverRuns) {
  FakeFfmpeg fake(R"({})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", "file:///etc/passwd", TransportPreference::Tcp);
  EXPECT_EQ(status_of(monitor, "cam-1")->message, "Only rtsp:// and rtsps:// camera URLs can be opened.");
  EXPECT_EQ(monitor.start_recording("cam-1", "concat:/a|/b", TransportPreference::Tcp, fake.dir() / "x.mp4")
                .error_text(),
            "Only rtsp:// and rtsps:// camera URLs can be opened.");
  EXPECT_EQ(monitor.start_recording("cam-9", kUrl, TransportPreference::Tcp, fake.dir() / "x.mp4").error_text(),
            "Start watching this camera stream before recording MP4.");
  EXPECT_TRUE(fake.calls().empty());

  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  monitor.start("cam-2", kUrl, TransportPreference::Tcp);
  const auto status = wait_for(monitor, "cam-2", [](const LiveStatus& s) { return s.state == LiveState::Error; });
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message, "Decoder spawn failed: No such file or directory");
}

// Pixels of a PNG file read back through libpng, with its chunk types in order.
struct ReadPng {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::vector<std::string> chunks;
};

ReadPng read_png(const std::filesystem::path& path) {
  ReadPng result;
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = (std::uint8_t(bytes[at]) << 24) | (std::uint8_t(bytes[at + 1]) << 16) |
                                 (std::uint8_t(bytes[at + 2]) << 8) | std::uint8_t(bytes[at + 3]);
    result.chunks.push_back(bytes.substr(at + 4, 4));
    at += 12 + length;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return result;
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    result.width = image.width;
    result.height = image.height;
  }
  return result;
}

TEST_F(LiveMonitorTest, ASnapshotIsThe640x360PictureAsAnRgbPng) {
  FakeFfmpeg fake(R"({"decoder": [{"pictures": 8, "interval": 0.02, "hang": true}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  EXPECT_EQ(monitor.save_snapshot("cam-1", fake.dir() / "early.png").error_text(),
            "No decoded video frame available yet — wait for LIVE video.");
  ASSERT_TRUE(wait_for(monitor, "cam-1", [](const LiveStatus& s) { return s.frames_decoded == 8; }));

  const auto path = fake.dir() / "new" / "folders" / "cam-1-snapshot.png";
  std::ofstream(fake.dir() / "old.png") << "old";
  for (const auto& target : {path, fake.dir() / "old.png"}) {
    const auto written = monitor.save_snapshot("cam-1", target);
    ASSERT_TRUE(written.ok()) << written.error_text();
    EXPECT_EQ(*written, std::filesystem::file_size(target));
    const auto png = read_png(target);
    EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 360u);
    ASSERT_EQ(png.rgb.size(), kPictureBytes);
    EXPECT_EQ(png.rgb.front(), 7);  // the eighth picture is all 7s
    EXPECT_EQ(png.rgb.back(), 7);
  }
}

TEST_F(LiveMonitorTest, ARecordingIsAskedToFinishWithQOffTheCallersThread) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}], "recorder": {"mode": "obey"}})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Udp);
  const auto output = fake.dir() / "cam-1-recording.mp4";
  ASSERT_TRUE(monitor.start_recording("cam-1", kUrl, TransportPreference::Udp, output).ok());
  auto status = status_of(monitor, "cam-1");
  EXPECT_TRUE(status->recording);
  EXPECT_EQ(status->recording_path, output.string());
  EXPECT_FALSE(monitor.stop_recording("cam-2"));
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(output); }));

  const auto start = Clock::now();
  EXPECT_EQ(monitor.stop_recording("cam-1"), output.string());
  EXPECT_LT(Clock::now() - start, 1s);
  status = status_of(monitor, "cam-1");
  EXPECT_FALSE(status->recording);
  EXPECT_EQ(status->recording_secs, 0u);
  EXPECT_EQ(status->recording_path, output.string());

  std::vector<RecordingOutcome> outcomes;
  ASSERT_TRUE(eventually([&] {
    for (auto& outcome : monitor.take_finished_recordings()) outcomes.push_back(outcome);
    return !outcomes.empty();
  }));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].finalized_cleanly());
  EXPECT_EQ(outcomes[0].output, output.string());
  const auto calls = fake.calls_of("recorder");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].stdin_read, "'q\\n'");
  const auto command = recorder_command(kUrl, TransportPreference::Udp, output.string(), VideoCodec::unknown);
  EXPECT_EQ(calls[0].args, std::vector<std::string>(command.begin() + 1, command.end()));
}

TEST_F(LiveMonitorTest, ARecorderThatIgnoresStdinIsKilledAfterAboutASecond) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}], "recorder": {"mode": "ignore"}})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  ASSERT_TRUE(monitor.start_recording("cam-1", kUrl, TransportPreference::Tcp, fake.dir() / "a.mp4").ok());
  ASSERT_TRUE(eventually([&] { return fake.calls_of("recorder").size() == 1; }));
  const auto start = Clock::now();
  ASSERT_TRUE(monitor.stop_recording("cam-1"));
  std::vector<RecordingOutcome> outcomes;
  ASSERT_TRUE(eventually([&] { return !(outcomes = monitor.take_finished_recordings()).empty(); }));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 900ms);
  EXPECT_LT(took, 5s);
  EXPECT_TRUE(outcomes[0].killed);
  EXPECT_FALSE(outcomes[0].finalized_cleanly());
  EXPECT_TRUE(process_gone(fake.calls_of("recorder")[0].pid));
}

TEST_F(LiveMonitorTest, ARecordingThatEndsByItselfIsNoticedWithItsErrorLine) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}],
                      "recorder": {"mode": "fail", "stderr": ["rtsp://admin:Canary-5b1e@127.0.0.1:9/live: I/O error"]}})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  const auto output = fake.dir() / "a.mp4";
  ASSERT_TRUE(monitor.start_recording("cam-1", kUrl, TransportPreference::Tcp, output).ok());
  const auto status = wait_for(monitor, "cam-1", [](const LiveStatus& s) { return !s.recording; });
  ASSERT_TRUE(status);
  EXPECT_EQ(status->recording_path, output.string());
  std::vector<RecordingOutcome> outcomes;
  ASSERT_TRUE(eventually([&] { return !(outcomes = monitor.take_finished_recordings()).empty(); }));
  EXPECT_FALSE(outcomes[0].stop_requested);
  EXPECT_FALSE(outcomes[0].finalized_cleanly());
  EXPECT_EQ(outcomes[0].exit.code, 1);
  EXPECT_EQ(outcomes[0].error_line, "rtsp://127.0.0.1:9/live I/O error");
  EXPECT_FALSE(monitor.stop_recording("cam-1"));
}

TEST_F(LiveMonitorTest, ASecondRecordingFinishesTheFirst) {
  FakeFfmpeg fake(R"({"decoder": [{"hang": true}], "recorder": {"mode": "obey"}})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  ASSERT_TRUE(monitor.start_recording("cam-1", kUrl, TransportPreference::Tcp, fake.dir() / "first.mp4").ok());
  // A recorder that has not started listening yet would rightly be killed after a second.
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(fake.dir() / "first.mp4"); }));
  ASSERT_TRUE(monitor.start_recording("cam-1", kUrl, TransportPreference::Tcp, fake.dir() / "second.mp4").ok());
  EXPECT_EQ(status_of(monitor, "cam-1")->recording_path, (fake.dir() / "second.mp4").string());
  std::vector<RecordingOutcome> outcomes;
  ASSERT_TRUE(eventually([&] { return !(outcomes = monitor.take_finished_recordings()).empty(); }));
  EXPECT_EQ(outcomes[0].output, (fake.dir() / "first.mp4").string());
  EXPECT_TRUE(outcomes[0].finalized_cleanly());
  monitor.stop("cam-1");  // finishes the second too; the destructor waits for it
}

TEST_F(LiveMonitorTest, NoStatusTextEverHoldsThePassword) {
  FakeFfmpeg fake(R"({"decoder": [{"stderr": ["Could not open 'rtsp://admin:Canary-5b1e@127.0.0.1:9/live'"],
                                    "exit": 1}]})");
  LiveMonitor monitor(repaint(), true);
  monitor.start("cam-1", kUrl, TransportPreference::Tcp);
  std::vector<std::string> seen;
  eventually([&] {
    const auto status = status_of(monitor, "cam-1");
    if (status) seen.push_back(status->message);
    return fake.calls_of("decoder").size() >= 2;
  });
  ASSERT_FALSE(seen.empty());
  for (const auto& message : seen) EXPECT_EQ(message.find(kCanary), std::string::npos) << message;
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Could not open rtsp://127.0.0.1:9/live"), seen.end());
}

}  // namespace
}  // namespace korvane::services::live_monitor
