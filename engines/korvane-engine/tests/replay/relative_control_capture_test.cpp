// FFmpeg playing a camera without Content-Base whose SDP names the track "streamid=0"
// (tests/fixtures/replay, made by make_relative_control_fixtures.sh): FFmpeg set the track up
// at the request URL with the control appended, and the replay finds the track there.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "testing/process.hpp"

namespace korvane::backend::replay {
namespace {

constexpr const char* kSetupUrl = "rtsp://127.0.0.1:47040/cam1/streamid=0";

std::string fixture(const std::string& name) { return std::string(KORVANE_TEST_DIR) + "/tests/fixtures/replay/" + name; }

// The camera's RTP (its SSRC), not the packets FFmpeg sends towards it to open its NAT.
std::size_t tshark_rtp_packets(const std::string& path) {
  const auto run = korvane::testing::run_process(
      {"tshark", "-r", path, "-d", "tcp.port==47040,rtsp", "-Y", "rtp.ssrc == 0x4b56524e", "-T", "fields", "-e",
       "rtp.seq"},
      {.standard_error = korvane::testing::StandardError::discard});
  std::size_t count = 0;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    count += 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
  }
  return count;
}

class RelativeControlCapture : public ::testing::TestWithParam<const char*> {};

TEST_P(RelativeControlCapture, SetupsFindTheirTrackAtTheAppendedControl) {
  const std::string path = fixture(GetParam());
  auto result = import_capture_file(path);
  ASSERT_TRUE(result.ok()) << result.error_text();
  const auto& session = *result;

  // The track shows the URL FFmpeg set it up at.
  ASSERT_EQ(session.sdp_tracks.size(), 1u);
  EXPECT_EQ(session.sdp_tracks[0].control, "streamid=0");
  EXPECT_EQ(session.sdp_tracks[0].resolved_control, kSetupUrl);
  const bool setup_seen = std::any_of(session.messages.begin(), session.messages.end(), [](const auto& message) {
    return message.raw_redacted.starts_with(std::string("SETUP ") + kSetupUrl + " RTSP/1.0\r\n");
  });
  EXPECT_TRUE(setup_seen);

  // Every RTP packet tshark finds belongs to that track and builds pictures.
  ASSERT_FALSE(session.rtp_packets.empty());
  EXPECT_EQ(session.rtp_packets.size(), tshark_rtp_packets(path));
  for (const auto& packet : session.rtp_packets) EXPECT_EQ(packet.track_id, "m0-pt96");
  EXPECT_FALSE(session.access_units.empty());
  EXPECT_EQ(session.video_spec.codec, "H264");
}

INSTANTIATE_TEST_SUITE_P(Transports, RelativeControlCapture,
                         ::testing::Values("relative_control_udp.pcap", "relative_control_tcp.pcap"),
                         [](const auto& info) {
                           return std::string(info.param).find("udp") != std::string::npos ? "Udp" : "Tcp";
                         });

}  // namespace
}  // namespace korvane::backend::replay
