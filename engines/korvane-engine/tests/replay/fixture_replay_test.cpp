// Real captures (tests/fixtures/replay, made by make_fixtures.sh) replayed and held against
// what tshark and ffprobe find in the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "testing/process.hpp"

namespace korvane::backend::replay {
namespace {

// Replays each capture through import_capture_file and compares the resulting session with
// independent counts from tshark, then with what ffprobe decodes from the exported Annex-B bytes.
// Each table row supplies a capture, the tshark filters for it and the expected session values.
// The RTSP port has to be found before the tshark counts, because it completes the decode rule
// they share. The exported stream goes through a temporary file, since ffprobe reads it from disk.
std::string fixture(const std::string& name) { return std::string(KORVANE_TEST_DIR) + "/tests/fixtures/replay/" + name; }

// What an oracle (tshark, ffprobe) prints; its complaints about the cut-off last packet are not
// what is checked.
std::string run(std::vector<std::string> argv) {
  // Only the output is returned, not whether the tool succeeded; a tool that prints nothing shows
  // up later as a count of 0 or a failed parse.
  return korvane::testing::run_process(std::move(argv), {.standard_error = korvane::testing::StandardError::discard})
      .output;
}

std::size_t count_values(const std::string& tshark_fields) {
  std::size_t count = 0;
  std::istringstream lines(tshark_fields);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // tshark joins repeated values of a field within one frame by commas, so "100,101" and "102"
    // on two lines count as 3. Blank lines are frames without the field.
    count += 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
  }
  return count;
}

struct Expected {
  const char* file;
  const char* session_id;
  const char* decode_as;  // tshark -d argument, "{port}" for the RTSP port of the capture
  const char* rtp_filter;
  const char* rtcp_filter;
  std::size_t sdp_tracks;
  const char* transport_prefix;
  const char* codec;
  const char* annex_b_codec;  // ffprobe -f
};

class FixtureReplay : public ::testing::TestWithParam<Expected> {};

TEST_P(FixtureReplay, MatchesTsharkAndFfprobe) {
  const Expected& e = GetParam();
  const std::string path = fixture(e.file);
  auto result = import_capture_file(path);
  ASSERT_TRUE(result.ok()) << result.error_text();
  const auto& session = *result;
  EXPECT_EQ(session.session_id, e.session_id);
  EXPECT_EQ(session.metadata.at("capture.end"), "complete");

  std::string decode = e.decode_as;
  // Only rows with the placeholder need this lookup. A SYN without ACK comes from the side that
  // opens the connection, so its destination is the server's port.
  if (const auto at = decode.find("{port}"); at != std::string::npos) {
    const std::string port =
        run({"tshark", "-r", path, "-Y", "tcp.flags.syn==1 && tcp.flags.ack==0", "-T", "fields", "-e", "tcp.dstport", "-c", "1"});
    decode.replace(at, 6, port.substr(0, port.find('\n')));
  }
  const auto tshark = [&](const std::string& filter, const std::string& field) {
    return count_values(run({"tshark", "-r", path, "-d", decode, "-Y", filter, "-T", "fields", "-e", field}));
  };
  // Counting rtp.seq values rather than frames matters over TCP, where one frame can carry several
  // interleaved RTP packets.
  const auto rtp = tshark(e.rtp_filter, "rtp.seq");
  // One row per compound RTCP packet, as the replay keeps them (tshark lists each part's type).
  const auto rtcp = tshark(e.rtcp_filter, "frame.number");
  const auto rtsp = tshark("rtsp.request or rtsp.response", "frame.number");
  const auto responses = tshark("rtsp.response", "frame.number");
  // Keeps the equality below from passing as 0 == 0 when tshark finds nothing.
  EXPECT_GT(rtp, 20u);
  EXPECT_EQ(session.rtp_packets.size(), rtp);
  EXPECT_EQ(session.rtcp_packets.size(), rtcp);
  EXPECT_EQ(session.messages.size(), rtsp);
  std::size_t response_steps = 0;
  for (const auto& step : session.handshake) response_steps += step.message_id.has_value();
  EXPECT_EQ(response_steps, responses);
  EXPECT_EQ(session.sdp_tracks.size(), e.sdp_tracks);
  // rfind from position 0 is a prefix test, so the port numbers after "client_port=" may vary.
  EXPECT_EQ(session.transport_used.rfind(e.transport_prefix, 0), 0u) << session.transport_used;

  // The encoders make a keyframe every 30 frames at 15 frames/s.
  EXPECT_EQ(session.video_spec.codec, e.codec);
  EXPECT_EQ(session.video_spec.gop_frames, 30u);
  // 30 frames at 15 per second last 2 s, hence 2000 ms.
  EXPECT_EQ(session.video_spec.gop_ms, 2000.0);
  ASSERT_TRUE(session.video_spec.fps_estimate.has_value());
  EXPECT_NEAR(*session.video_spec.fps_estimate, 15.0, 0.5);
  EXPECT_EQ(session.video_spec.width, 320u);
  EXPECT_EQ(session.video_spec.height, 240u);

  // The session id in the name keeps the parameterized cases from overwriting each other's file.
  const std::string annex_b = ::testing::TempDir() + "/replay_" + e.session_id + ".bin";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before ffprobe opens it.
  std::ofstream(annex_b, std::ios::binary)
      .write(reinterpret_cast<const char*>(session.annex_b.data()), static_cast<std::streamsize>(session.annex_b.size()));
  const std::string probe = run({"ffprobe", "-v", "error", "-f", e.annex_b_codec, "-count_frames", "-select_streams",
                                 "v:0", "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0", annex_b});
  // The capture stops inside the last frame, which the decoder may drop.
  int width = 0, height = 0, frames = 0;
  // Output such as "320,240,45" yields three conversions; a missing or non-numeric field yields
  // fewer and stops the test here.
  ASSERT_EQ(std::sscanf(probe.c_str(), "%d,%d,%d", &width, &height, &frames), 3) << probe;
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_GE(frames, 40);
  EXPECT_NEAR(frames, static_cast<double>(session.video_spec.total_frames), 1.0);
  std::remove(annex_b.c_str());
}

// The filter "rtcp && !rtcp" can never match, so that row expects no RTCP packets. The port range
// in the UDP row leaves out packets sent to other ports.
INSTANTIATE_TEST_SUITE_P(
    Captures, FixtureReplay,
    ::testing::Values(
        Expected{"h264_tcp.pcap", "pcap-h264-tcp-pcap", "tcp.port=={port},rtsp", "rtp", "rtcp", 1,
                 "RTP/AVP/TCP;unicast;interleaved=0-1", "H264", "h264"},
        Expected{"h265_tcp.pcap", "pcap-h265-tcp-pcap", "tcp.port=={port},rtsp", "rtp", "rtcp", 1,
                 "RTP/AVP/TCP;unicast;interleaved=0-1", "H265", "hevc"},
        Expected{"av_udp.pcapng", "pcap-av-udp-pcapng", "tcp.port=={port},rtsp",
                 "rtp && udp.dstport >= 40000 && udp.dstport <= 40999",
                 "rtcp && udp.dstport >= 40000 && udp.dstport <= 40999", 2, "RTP/AVP/UDP;unicast;client_port=", "H264",
                 "h264"},
        Expected{"rtp_udp_only.pcap", "pcap-rtp-udp-only-pcap", "udp.port==47000,rtp", "rtp", "rtcp && !rtcp", 0,
                 "UDP RTP (No RTSP Signaling in PCAP)", "H264", "h264"}),
    [](const auto& info) {
      // Drops the leading "pcap-" and replaces dashes, which GoogleTest does not accept in test
      // names: "pcap-h264-tcp-pcap" becomes "h264_tcp_pcap".
      std::string name = std::string(info.param.session_id).substr(5);
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace korvane::backend::replay
