// Captures of clients that send PLAY to the request URL (older ones, ours among them) and of
// clients that send it to the session's aggregate control URL (FFmpeg, GStreamer, ours now):
// the replay pairs the answer with its PLAY and takes the media either way.
#include <gtest/gtest.h>

#include <string>

#include "backend/replay/capture_replay.hpp"
#include "pcap_writer.hpp"

namespace korvane::backend::replay {
namespace {

using namespace testing;

constexpr std::uint8_t kClient = 2;
constexpr std::uint8_t kServer = 9;
constexpr std::uint16_t kClientPort = 50000;
constexpr std::uint16_t kRtsp = 554;

TEST(PlayTargetCapture, PlayPairsAtTheRequestUrlAndAtTheAggregateControl) {
  const std::string sdp =
      "v=0\r\no=- 1 1 IN IP4 10.0.0.9\r\ns=cam\r\nt=0 0\r\na=control:*\r\n"
      "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:stream=0\r\n";
  struct Case {
    std::string name;
    std::string play_target;
  };
  // Only the PLAY line differs between the cases. The first repeats the DESCRIBE URL with its
  // query; the second equals the Content-Base, which is what a=control:* resolves to.
  const Case cases[] = {
      {"request url", "rtsp://10.0.0.9/cam?channel=1&subtype=0"},
      {"aggregate control", "rtsp://10.0.0.9/cam/"},
  };
  for (const auto& c : cases) {
    PcapWriter w;
    std::uint64_t t = 9'000'000;
    // Advancing t by 1000 µs per segment puts each answer exactly 1 ms after its request, which
    // the rtt_ms check below relies on.
    auto c2s = [&](const std::string& m) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(m)); };
    auto s2c = [&](const std::string& m) { w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(m)); };
    c2s("DESCRIBE rtsp://10.0.0.9/cam?channel=1&subtype=0 RTSP/1.0\r\nCSeq: 2\r\n\r\n");
    s2c("RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Base: rtsp://10.0.0.9/cam/\r\nContent-Type: application/sdp\r\n"
        "Content-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp);
    c2s("SETUP rtsp://10.0.0.9/cam/stream=0 RTSP/1.0\r\nCSeq: 3\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n");
    s2c("RTSP/1.0 200 OK\r\nCSeq: 3\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 42\r\n\r\n");
    c2s("PLAY " + c.play_target + " RTSP/1.0\r\nCSeq: 4\r\nSession: 42\r\nRange: npt=0.000-\r\n\r\n");
    s2c("RTSP/1.0 200 OK\r\nCSeq: 4\r\nSession: 42\r\n\r\n");
    // Channel 0 and payload type 96 have to agree with the SETUP's interleaved=0-1 and the SDP's
    // rtpmap, since the packet is expected under track m0-pt96.
    w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, interleaved(0, rtp(96, 1, 3000, {0x65, 0x88, 0x84})));
    auto session = replay_capture("play.pcap", w.bytes());
    ASSERT_TRUE(session.ok()) << c.name << ": " << session.error_text();

    bool play_answered = false;
    for (const auto& step : session->handshake) {
      // All three must hold in the same step, so a PLAY and a 200 listed apart do not pass.
      play_answered |= step.stage_label == "PLAY" && step.status_code == 200 && step.rtt_ms == 1.0;
    }
    EXPECT_TRUE(play_answered) << c.name;
    // Stops here on a wrong count, because the next line indexes the first packet.
    ASSERT_EQ(session->rtp_packets.size(), 1u) << c.name;
    EXPECT_EQ(session->rtp_packets[0].track_id, "m0-pt96") << c.name;
    for (const auto& finding : session->findings) EXPECT_FALSE(finding.id.starts_with("rtsp-err")) << finding.title;
  }
}

}  // namespace
}  // namespace korvane::backend::replay
