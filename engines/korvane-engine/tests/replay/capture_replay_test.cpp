// The capture replay over scripted captures: RTSP reassembly, interleaved and UDP media, the
// fallback for RTP without signalling, the ids, the steps and how a capture ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "backend/replay/rtsp_text.hpp"
#include "backend/replay/tcp_reassembly.hpp"
#include "domain/metadata_keys.hpp"
#include "pcap_writer.hpp"

namespace korvane::backend::replay {
namespace {

using namespace testing;

constexpr std::uint8_t kClient = 2;
constexpr std::uint8_t kServer = 9;
constexpr std::uint16_t kClientPort = 50000;
constexpr std::uint16_t kRtsp = 554;

const std::string kSdp =
    "v=0\r\no=- 1 1 IN IP4 10.0.0.9\r\ns=cam\r\nt=0 0\r\n"
    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:track1\r\n"
    "m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=control:track2\r\n";

std::string response(int cseq, const std::string& status, const std::string& extra = "", const std::string& body = "") {
  std::string text = "RTSP/1.0 " + status + "\r\nCSeq: " + std::to_string(cseq) + "\r\n" + extra;
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

std::string request(const std::string& method, const std::string& url, int cseq, const std::string& extra = "") {
  return method + " " + url + " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\n" + extra + "\r\n";
}

domain::StreamSession replay(const PcapWriter& writer, const std::string& name = "Front Door.pcap") {
  auto session = replay_capture(name, writer.bytes(), [](const domain::StreamSession& s) { return s.findings; });
  EXPECT_TRUE(session.ok()) << session.error_text();
  return std::move(*session);
}

// A client that describes and sets up the video track over interleaved TCP.
void interleaved_handshake(PcapWriter& w, std::uint64_t& t) {
  auto c2s = [&](const std::string& text) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(text)); };
  auto s2c = [&](const std::string& text) { w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(text)); };
  c2s(request("DESCRIBE", "rtsp://10.0.0.9/stream", 2));
  s2c(response(2, "200 OK", "Content-Base: rtsp://10.0.0.9/stream/\r\nContent-Type: Application/SDP; charset=utf-8\r\n", kSdp));
  c2s(request("SETUP", "rtsp://10.0.0.9/stream/track1", 3, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n"));
  s2c(response(3, "200 OK", "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 42\r\n"));
}

TEST(SessionSlug, LowerCaseLettersDigitsAndDashes) {
  EXPECT_EQ(session_slug("Front Door.pcapng"), "front-door-pcapng");
  EXPECT_EQ(session_slug("--a__b--"), "a--b");
  EXPECT_EQ(session_slug("Café 1.pcap"), "caf--1-pcap");
  EXPECT_EQ(session_slug("ÄÖÜ"), "");
  EXPECT_EQ(session_slug("..."), "");
}

TEST(MessageText, HeaderValuesAndRequestTargets) {
  const auto message = to_bytes("SETUP  rtsp://h/a/track1   RTSP/1.0\r\ncseq :  7 \r\nX: a:b\r\n\r\n");
  EXPECT_EQ(message_header_value(message, "CSeq"), "7");
  EXPECT_EQ(message_header_value(message, "x"), "a:b");
  EXPECT_EQ(message_header_value(message, "Session"), std::nullopt);
  EXPECT_EQ(request_target(message), "rtsp://h/a/track1");
  EXPECT_EQ(request_target(to_bytes("PLAY\r\n")), std::nullopt);
}

TEST(Replay, InterleavedSessionFromDescribeToMedia) {
  PcapWriter w;
  std::uint64_t t = 1'700'000'000'000'000;
  interleaved_handshake(w, t);
  Bytes media = interleaved(0, rtp(96, 1, 3000, {0x65, 0x88, 0x84}));
  const Bytes rtcp_sr = interleaved(1, {0x80, 200, 0x00, 0x06, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  media.insert(media.end(), rtcp_sr.begin(), rtcp_sr.end());
  w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, media);
  const auto session = replay(w);

  EXPECT_EQ(session.session_id, "pcap-front-door-pcap");
  EXPECT_EQ(session.transport_used, "RTP/AVP/TCP;unicast;interleaved=0-1");
  ASSERT_EQ(session.messages.size(), 4u);
  EXPECT_EQ(session.messages[0].id, "rtsp-1");
  EXPECT_EQ(session.messages[1].related_method, "DESCRIBE");
  ASSERT_EQ(session.sdp_tracks.size(), 2u);
  EXPECT_EQ(session.sdp_tracks[0].resolved_control, "rtsp://10.0.0.9/stream/track1");
  ASSERT_EQ(session.rtp_packets.size(), 1u);
  EXPECT_EQ(session.rtp_packets[0].id, "rtp-5");
  EXPECT_EQ(session.rtp_packets[0].track_id, "m0-pt96");
  EXPECT_EQ(session.rtp_packets[0].offset_ms, 4.0);
  ASSERT_EQ(session.rtcp_packets.size(), 1u);
  EXPECT_EQ(session.rtcp_packets[0].id, "rtcp-6");
  EXPECT_EQ(session.rtcp_packets[0].channel, 1);

  ASSERT_GE(session.handshake.size(), 2u);
  EXPECT_EQ(session.handshake[0].id, "hs-1");
  EXPECT_EQ(session.handshake[0].stage_label, "DESCRIBE");
  EXPECT_EQ(session.handshake[0].summary, "200 OK");
  EXPECT_EQ(session.handshake[0].rtt_ms, 1.0);
  EXPECT_EQ(session.handshake[0].severity, domain::Severity::Ok);
  EXPECT_EQ(session.handshake[1].detail, "RTP/AVP/TCP;unicast;interleaved=0-1");
  EXPECT_EQ(session.handshake[1].message_id, "rtsp-4");
  EXPECT_EQ(session.handshake[2].id, "hs-rtp-3");
  EXPECT_EQ(session.handshake[3].id, "hs-idr-4");

  const std::vector<std::uint8_t> annex_b = {0, 0, 0, 1, 0x65, 0x88, 0x84};
  EXPECT_EQ(session.annex_b, annex_b);
  EXPECT_EQ(session.metadata.at("capture.format"), "pcap");
  EXPECT_EQ(session.metadata.at("capture.packet_count"), "5");
  EXPECT_EQ(session.metadata.at("capture.end"), "complete");
  const auto& source = std::get<domain::ProbeSource::PacketCapture>(session.source.value);
  EXPECT_EQ(source.file_name, "Front Door.pcap");
  EXPECT_EQ(source.capture_packets, 5u);
}

TEST(Replay, UdpRoutesTakeOnlyServerMediaToTheNegotiatedPorts) {
  PcapWriter w;
  std::uint64_t t = 5'000'000;
  auto c2s = [&](const std::string& text) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(text)); };
  auto s2c = [&](const std::string& text) { w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(text)); };
  c2s(request("DESCRIBE", "rtsp://10.0.0.9/stream", 1));
  s2c(response(1, "200 OK", "Content-Type: application/sdp\r\n", kSdp));
  c2s(request("SETUP", "rtsp://10.0.0.9/stream/track1", 2, "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n"));
  s2c(response(2, "200 OK", "Transport: RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971\r\n"));
  c2s(request("SETUP", "rtsp://10.0.0.9/stream/track2", 3, "Transport: RTP/AVP;unicast;client_port=5002-5003\r\n"));
  s2c(response(3, "200 OK", "Transport: RTP/AVP;unicast;client_port=5002-5003\r\n"));
  w.udp(t += 1000, kServer, 6970, kClient, 5000, rtp(96, 1, 0, {0x67, 0x42}));
  w.udp(t += 1000, kServer, 6999, kClient, 5000, rtp(96, 2, 0, {0x41, 0x01}));   // wrong source port
  w.udp(t += 1000, kServer, 7100, kClient, 5002, rtp(0, 1, 0, {0xFF}, 0x55));     // any port: no server_port
  w.udp(t += 1000, kClient, 5000, kServer, 6970, rtp(96, 9, 0, {0x41}));         // client to server
  w.udp(t += 1000, kServer, 6971, kClient, 5001, {0x80, 200, 0, 1, 0, 0, 0, 1});
  const auto session = replay(w);
  ASSERT_EQ(session.rtp_packets.size(), 2u);
  EXPECT_EQ(session.rtp_packets[0].channel, 0);
  EXPECT_EQ(session.rtp_packets[0].track_id, "m0-pt96");
  EXPECT_EQ(session.rtp_packets[1].channel, 2);
  EXPECT_EQ(session.rtp_packets[1].track_id, "m1-pt0");
  ASSERT_EQ(session.rtcp_packets.size(), 1u);
  EXPECT_EQ(session.rtcp_packets[0].channel, 1);
  // Only the video track's payload reaches the Annex-B.
  EXPECT_EQ(session.annex_b, (std::vector<std::uint8_t>{0, 0, 0, 1, 0x67, 0x42}));
}

TEST(Replay, SetupTargetsWithCredentialsFindTheirOwnTracks) {
  PcapWriter w;
  std::uint64_t t = 5'000'000;
  auto c2s = [&](const std::string& text) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(text)); };
  auto s2c = [&](const std::string& text) { w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(text)); };
  c2s(request("DESCRIBE", "rtsp://admin:canary-pw@10.0.0.9/stream/", 1));
  s2c(response(1, "200 OK", "Content-Type: application/sdp\r\n", kSdp));
  // The audio track first: each SETUP must still bind the track it names.
  c2s(request("SETUP", "rtsp://admin:canary-pw@10.0.0.9/stream/track2", 2,
              "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n"));
  s2c(response(2, "200 OK", "Transport: RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971\r\n"));
  c2s(request("SETUP", "rtsp://admin:canary-pw@10.0.0.9/stream/track1", 3,
              "Transport: RTP/AVP;unicast;client_port=5002-5003\r\n"));
  s2c(response(3, "200 OK", "Transport: RTP/AVP;unicast;client_port=5002-5003;server_port=6972-6973\r\n"));
  w.udp(t += 1000, kServer, 6970, kClient, 5000, rtp(0, 1, 0, {0xFF}, 0x55));
  w.udp(t += 1000, kServer, 6972, kClient, 5002, rtp(96, 1, 0, {0x67, 0x42}));
  const auto session = replay(w);
  ASSERT_EQ(session.rtp_packets.size(), 2u);
  EXPECT_EQ(session.rtp_packets[0].channel, 0);
  EXPECT_EQ(session.rtp_packets[0].track_id, "m1-pt0");
  EXPECT_EQ(session.rtp_packets[1].channel, 2);
  EXPECT_EQ(session.rtp_packets[1].track_id, "m0-pt96");
  EXPECT_EQ(session.annex_b, (std::vector<std::uint8_t>{0, 0, 0, 1, 0x67, 0x42}));
  for (const auto& message : session.messages) EXPECT_EQ(message.raw_redacted.find("canary-pw"), std::string::npos);
}

// Without a Content-Base, clients append the control to the request URL (FFmpeg, GStreamer,
// live555) or resolve it as a URL reference (older clients): either SETUP finds its track.
// The audio track is set up first, so a SETUP that found nothing would bind the wrong one.
TEST(Replay, SetupsFindTheirTracksUnderEitherControlRule) {
  struct Case {
    std::string name;
    std::string content_base;
    std::string video_target;
    std::string audio_target;
  };
  const Case cases[] = {
      {"appended to the request url", "", "rtsp://10.0.0.9/cam1/track1", "rtsp://10.0.0.9/cam1/track2"},
      {"resolved as a reference", "", "rtsp://10.0.0.9/track1", "rtsp://10.0.0.9/track2"},
      {"content-base ending in a slash", "Content-Base: rtsp://10.0.0.9/cam1/\r\n", "rtsp://10.0.0.9/cam1/track1",
       "rtsp://10.0.0.9/cam1/track2"},
  };
  for (const auto& c : cases) {
    PcapWriter w;
    std::uint64_t t = 5'000'000;
    auto c2s = [&](const std::string& text) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(text)); };
    auto s2c = [&](const std::string& text) { w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(text)); };
    c2s(request("DESCRIBE", "rtsp://10.0.0.9/cam1", 1));
    s2c(response(1, "200 OK", c.content_base + "Content-Type: application/sdp\r\n", kSdp));
    c2s(request("SETUP", c.audio_target, 2, "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n"));
    s2c(response(2, "200 OK", "Transport: RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971\r\n"));
    c2s(request("SETUP", c.video_target, 3, "Transport: RTP/AVP;unicast;client_port=5002-5003\r\n"));
    s2c(response(3, "200 OK", "Transport: RTP/AVP;unicast;client_port=5002-5003;server_port=6972-6973\r\n"));
    w.udp(t += 1000, kServer, 6970, kClient, 5000, rtp(0, 1, 0, {0xFF}, 0x55));
    w.udp(t += 1000, kServer, 6972, kClient, 5002, rtp(96, 1, 0, {0x67, 0x42}));
    const auto session = replay(w);
    ASSERT_EQ(session.rtp_packets.size(), 2u) << c.name;
    EXPECT_EQ(session.rtp_packets[0].track_id, "m1-pt0") << c.name;
    EXPECT_EQ(session.rtp_packets[1].track_id, "m0-pt96") << c.name;
    EXPECT_EQ(session.annex_b, (std::vector<std::uint8_t>{0, 0, 0, 1, 0x67, 0x42})) << c.name;
    // What the session shows is where a client of today sends its SETUP.
    ASSERT_EQ(session.sdp_tracks.size(), 2u) << c.name;
    EXPECT_EQ(session.sdp_tracks[0].resolved_control, "rtsp://10.0.0.9/cam1/track1") << c.name;
    EXPECT_EQ(session.sdp_tracks[1].resolved_control, "rtsp://10.0.0.9/cam1/track2") << c.name;
  }
}

TEST(Replay, RtpWithoutSignallingIsOneStream) {
  PcapWriter w;
  for (std::uint16_t i = 0; i < 4; ++i) {
    w.udp(1'000'000 + i * 66'000, 1, 40000 + i, 2, 47000, rtp(96, i, i * 6000u, {0x65, 0x01}));
  }
  w.udp(1'500'000, 1, 40001, 2, 47001, {0x80, 200, 0, 6, 0, 0, 0, 1, 0, 0, 0, 0});  // RTCP stays out
  w.udp(1'600'000, 1, 40001, 2, 47002, {0x80, 13, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});   // PT 13 is no video
  const auto session = replay(w);
  EXPECT_EQ(session.transport_used, "UDP RTP (No RTSP Signaling in PCAP)");
  EXPECT_EQ(session.rtp_packets.size(), 4u);
  EXPECT_TRUE(session.rtcp_packets.empty());
  EXPECT_EQ(session.access_units.size(), 4u);  // depacketized as H.264 though no SDP named it
  EXPECT_EQ(session.video_spec.idr_count, 4u);

  PcapWriter quiet;
  quiet.udp(1, 1, 1, 2, 2, {0x01, 0x02});
  EXPECT_EQ(replay(quiet).transport_used, "PCAP Capture Replay");
}

TEST(Replay, RtpWithoutSignallingGetsAChannelPerSsrc) {
  PcapWriter w;
  for (std::uint16_t i = 0; i < 4; ++i) {
    w.udp(1'000'000 + i * 20'000, 1, 40000, 2, 47000, rtp(8, i, i * 160u, Bytes(160, 0xD5), 0xAAAA));
    w.udp(1'000'000 + i * 20'000 + 1, 1, 40002, 2, 47002, rtp(96, i, i * 6000u, {0x65, 0x88, 0x84}, 0xBBBB));
  }
  const auto session = replay(w);
  ASSERT_EQ(session.rtp_metrics.size(), 2u);
  for (const auto& row : session.rtp_packets) {
    EXPECT_EQ(row.channel, row.ssrc == 0xAAAA ? 0 : 2);
    EXPECT_FALSE(row.warning) << *row.warning;
  }
  // The audio (PT 8 is PCMA) is never depacketized as video.
  EXPECT_EQ(session.access_units.size(), 4u);
  EXPECT_EQ(std::search_n(session.annex_b.begin(), session.annex_b.end(), 8, 0xD5), session.annex_b.end());
}

// Segments are placed by their TCP sequence numbers: a retransmission, whole or in part, is
// taken once; a segment after bytes the capture lacks drops the unit those bytes belonged to.
TEST(Replay, SegmentsArePlacedBySequence) {
  PcapWriter w;
  const std::string first = response(1, "200 OK", "Session: 1\r\n");
  const std::string second = response(2, "200 OK", "Session: 2\r\n");
  w.tcp(1000, kServer, kRtsp, kClient, kClientPort, to_bytes(first.substr(0, 10)), 100);
  w.tcp(2000, kServer, kRtsp, kClient, kClientPort, to_bytes(first.substr(0, 10)), 100);  // again, whole
  w.tcp(3000, kServer, kRtsp, kClient, kClientPort, to_bytes(first.substr(5)), 105);      // five bytes again
  w.tcp(4000, kServer, kRtsp, kClient, kClientPort, to_bytes(second.substr(0, 12)));
  // The next 20 bytes of the second response never made it into the capture.
  const auto resumes = static_cast<std::uint32_t>(100 + first.size() + 12 + 20);
  const std::string third = response(3, "404 Not Found");
  w.tcp(5000, kServer, kRtsp, kClient, kClientPort, to_bytes(second.substr(32) + third), resumes);
  const auto session = replay(w);
  ASSERT_EQ(session.messages.size(), 2u);
  EXPECT_EQ(session.messages[0].cseq, "1");
  EXPECT_EQ(session.messages[0].raw_redacted, first);
  EXPECT_EQ(session.messages[1].cseq, "3");
  EXPECT_EQ(session.metadata.at("replay.tcp.retransmitted_bytes"), "15");
}

// Segments stored cut (a capture's snapshot length): a frame whose header is stored is counted
// and its rest passed over, in the same segment or the next ones; a frame that begins in the
// missing bytes is not seen, its gap is no loss, and the framing resumes at the next segment
// that begins with a frame.
TEST(Replay, SnapshotLengthCutsKeepTheFramingInStep) {
  PcapWriter w;
  std::uint64_t t = 0;
  interleaved_handshake(w, t);
  const auto video = [](std::uint16_t sequence, std::size_t payload) {
    return interleaved(0, rtp(96, sequence, sequence * 3000u, Bytes(payload, 0x41)));
  };
  const auto joined = [](std::initializer_list<Bytes> frames) {
    Bytes all;
    for (const auto& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
    return all;
  };
  const auto s2c = [&](const Bytes& payload, std::size_t stored) {
    w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, payload, std::nullopt, stored);
  };
  s2c(video(1, 600), 100);                                   // one frame, cut: nothing after it
  s2c(joined({video(2, 50), video(3, 600), video(4, 50)}), 200);  // 4 begins in the missing bytes
  s2c(joined({Bytes(300, 0x24), video(99, 10)}), 100);       // not a frame's start: passed over
  s2c(video(5, 20), 100);                                    // whole: back in step
  const Bytes long_frame = joined({video(6, 2900), video(7, 20)});
  s2c(Bytes(long_frame.begin(), long_frame.begin() + 1500), 100);  // 6 runs on into the next segment
  s2c(Bytes(long_frame.begin() + 1500, long_frame.end()), 1452);   // its rest, then 7 in step
  const auto session = replay(w);

  std::vector<std::uint16_t> sequences;
  for (const auto& row : session.rtp_packets) sequences.push_back(row.sequence);
  EXPECT_EQ(sequences, (std::vector<std::uint16_t>{1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(session.total_lost_packets(), 0u);
  EXPECT_EQ(session.metadata.at(domain::metadata_keys::kReplayCutUnits), "3");
  for (const auto& row : session.rtp_packets) EXPECT_FALSE(row.warning) << row.id << " " << *row.warning;
}

// Answers cut by the snapshot length before their Transport header, to requests stored whole:
// the media still goes by the route that each SETUP asked for, and every answer is a step.
TEST(Replay, CutSetupAnswersTakeTheRequestedTransport) {
  PcapWriter w;
  std::uint64_t t = 5'000'000;
  auto c2s = [&](const std::string& text) { w.tcp(t += 1000, kClient, kClientPort, kServer, kRtsp, to_bytes(text)); };
  const std::string server_header = "Server: " + std::string(200, 'x') + "\r\n";
  auto s2c_cut = [&](const std::string& text) {
    w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort, to_bytes(text), std::nullopt, 40 + server_header.size());
  };
  c2s(request("DESCRIBE", "rtsp://10.0.0.9/stream", 1));
  w.tcp(t += 1000, kServer, kRtsp, kClient, kClientPort,
        to_bytes(response(1, "200 OK", "Content-Type: application/sdp\r\n", kSdp)));
  c2s(request("SETUP", "rtsp://10.0.0.9/stream/track1", 2, "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n"));
  s2c_cut(response(2, "200 OK", server_header + "Transport: RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971\r\n"));
  c2s(request("SETUP", "rtsp://10.0.0.9/stream/track2", 3, "Transport: RTP/AVP;unicast;client_port=5002-5003\r\n"));
  s2c_cut(response(3, "200 OK", server_header + "Transport: RTP/AVP;unicast;client_port=5002-5003\r\n"));
  c2s(request("PLAY", "rtsp://10.0.0.9/stream/", 4));
  s2c_cut(response(4, "200 OK", server_header + "RTP-Info: url=rtsp://10.0.0.9/stream/track1;seq=1\r\n"));
  for (std::uint16_t i = 1; i <= 5; ++i) {
    w.udp(t += 1000, kServer, 6970, kClient, 5000, rtp(96, i, i * 3000u, {0x41, 0x01}));
    w.udp(t += 1000, kServer, 6972, kClient, 5002, rtp(0, i, i * 160u, {0xFF}, 0x55));
  }
  const auto session = replay(w);
  EXPECT_NE(session.transport_used, kUdpOnlyTransport);
  ASSERT_EQ(session.rtp_packets.size(), 10u);
  EXPECT_EQ(session.rtp_packets[0].track_id, "m0-pt96");
  EXPECT_EQ(session.rtp_packets[1].track_id, "m1-pt0");
  std::vector<std::string> steps;
  for (const auto& step : session.handshake) {
    if (step.status_code) steps.push_back(step.stage_label + " " + step.summary);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"DESCRIBE 200 OK", "SETUP 200 OK", "SETUP 200 OK", "PLAY 200 OK"}));
  EXPECT_EQ(session.messages[3].warnings, std::vector<std::string>{kCutMessageWarning});
}

// Thousands of connections that never speak RTSP make room for the one that does.
TEST(Replay, UnrelatedConnectionsNeverCrowdOutRtsp) {
  PcapWriter w;
  std::uint64_t t = 1'000;
  for (std::uint16_t i = 0; i < 5'000; ++i) {
    w.tcp(t += 10, 50, static_cast<std::uint16_t>(10'000 + i), 60, 80, to_bytes("GET / HTTP/1.1\r\nHost: x\r\n"));
  }
  interleaved_handshake(w, t);
  const auto session = replay(w);
  EXPECT_EQ(session.messages.size(), 4u);
  EXPECT_EQ(session.metadata.count("replay.tcp.refused_flows"), 0u);
  EXPECT_TRUE(std::none_of(session.findings.begin(), session.findings.end(),
                           [](const auto& f) { return f.id == "inconclusive-capture-tcp-flow-limit"; }));
}

// Connections that each hold an unfinished message cannot be let go; once the table is
// full, a further one is not followed, and the session says so. Whole units in its
// segments still count.
TEST(Replay, AFullTableOfUnfinishedMessagesIsReported) {
  PcapWriter w;
  std::uint64_t t = 1'000;
  for (std::uint16_t i = 0; i < kMaxTrackedFlows + 10; ++i) {
    w.tcp(t += 10, 50, static_cast<std::uint16_t>(10'000 + i), 60, kRtsp, to_bytes("OPTIONS rtsp://cam/ RTSP/1.0\r\n"));
  }
  interleaved_handshake(w, t);
  const auto session = replay(w);
  EXPECT_EQ(session.messages.size(), 4u);
  EXPECT_NE(session.metadata.count("replay.tcp.refused_flows"), 0u);
  const auto limit = std::find_if(session.findings.begin(), session.findings.end(),
                                  [](const auto& f) { return f.id == "inconclusive-capture-tcp-flow-limit"; });
  ASSERT_NE(limit, session.findings.end());
  EXPECT_EQ(limit->severity, domain::Severity::Warning);
  EXPECT_EQ(limit->title, "TCP reassembly limit reached (" + session.metadata.at("replay.tcp.refused_flows") +
                              " segments not followed)");
}

// A direction of request lines that never end their head: each marker is given up after
// 64 KiB, and the work stays linear in the bytes however many markers there are.
TEST(Replay, HeadsThatNeverEndCostLinearWork) {
  PcapWriter w;
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "PLAY \r\n";  // 1,400 bytes a segment
  constexpr int kSegments = 3'000;                      // 4.2 MB
  for (int i = 0; i < kSegments; ++i) w.tcp(1000 + i, kClient, kClientPort, kServer, kRtsp, to_bytes(lines));
  const auto session = replay(w);
  EXPECT_TRUE(session.messages.empty());
  EXPECT_EQ(session.metadata.at("replay.tcp.discarded_bytes"), std::to_string(kSegments * lines.size()));
}

TEST(Replay, StopEndsTheReplay) {
  PcapWriter w;
  w.udp(1000, 1, 1, 2, 47000, rtp(96, 1, 0, {0x41}));
  const std::string path = ::testing::TempDir() + "/stop.pcap";
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
  std::fwrite(w.bytes().data(), 1, w.bytes().size(), out.get());
  out.reset();
  std::atomic<bool> stop{true};
  const auto stopped = import_capture_file(path, &stop);
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(is_cancelled(stopped.error()));
  EXPECT_EQ(stopped.error_text(), kReplayStopped);
  stop = false;
  EXPECT_TRUE(import_capture_file(path, &stop).ok());
}

TEST(Replay, InterleavedFramesNeedRtspOnTheConnectionFirst) {
  PcapWriter w;
  const Bytes frame = interleaved(0, rtp(96, 1, 0, {0x41, 0x01}));
  w.tcp(1000, kServer, kRtsp, kClient, kClientPort, frame);  // no RTSP yet: not recognised
  Bytes mixed = to_bytes(response(1, "200 OK"));
  const Bytes odd = interleaved(3, rtp(96, 2, 0, {0x41}));
  const Bytes even = interleaved(4, rtp(96, 3, 0, {0x41}));
  mixed.insert(mixed.end(), odd.begin(), odd.end());
  mixed.insert(mixed.end(), even.begin(), even.end());
  w.tcp(2000, kServer, kRtsp, kClient, kClientPort, mixed);
  const auto session = replay(w);
  ASSERT_EQ(session.rtp_packets.size(), 1u);
  EXPECT_EQ(session.rtp_packets[0].channel, 4);
  EXPECT_EQ(session.handshake[0].stage_label, "RTSP");
  EXPECT_EQ(session.handshake[0].rtt_ms, std::nullopt);
}

TEST(Replay, BodyLengthRules) {
  PcapWriter w;
  // A Content-Length that is not a number gives an empty body; its bytes are searched on.
  w.tcp(1000, kServer, kRtsp, kClient, kClientPort,
        to_bytes("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: -5\r\n\r\nxxxRTSP/1.0 404 Not Found\r\nCSeq: 2\r\n\r\n"));
  // A body beyond the 16 MiB limit is refused, as the live probe refuses it.
  w.tcp(2000, kServer, kRtsp, kClient, kClientPort,
        to_bytes("RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Length: 16777217\r\n\r\nRTSP/1.0 200 OK\r\nCSeq: 4\r\n\r\n"));
  const auto session = replay(w);
  ASSERT_EQ(session.messages.size(), 3u);
  EXPECT_EQ(session.messages[1].method_or_status, "404 Not Found");
  EXPECT_EQ(session.handshake[1].severity, domain::Severity::Error);
  EXPECT_EQ(session.messages[2].cseq, "4");
  EXPECT_EQ(session.metadata.at("replay.tcp.oversized_messages"), "1");
}

TEST(Replay, OffsetsNeverGoNegative) {
  PcapWriter w;
  w.udp(5'000'000, 1, 1, 2, 47000, rtp(96, 1, 0, {0x41}));
  w.udp(4'000'000, 1, 1, 2, 47000, rtp(96, 2, 0, {0x41}));
  w.udp(5'250'000, 1, 1, 2, 47000, rtp(96, 3, 0, {0x41}));
  const auto session = replay(w);
  ASSERT_EQ(session.rtp_packets.size(), 3u);
  EXPECT_EQ(session.rtp_packets[1].offset_ms, 0.0);
  EXPECT_EQ(session.duration_ms, 250.0);
}

TEST(Replay, ACaptureThatEndsEarlySaysSo) {
  PcapWriter w;
  w.udp(1000, 1, 1, 2, 47000, rtp(96, 1, 0, {0x41}));
  w.udp(2000, 1, 1, 2, 47000, {0x01, 0x02});  // a record that holds no RTP still counts
  w.truncated_record();
  const auto session = replay(w);
  EXPECT_EQ(session.rtp_packets.size(), 1u);
  EXPECT_NE(session.metadata.at("capture.end"), "complete");
  EXPECT_FALSE(session.metadata.at("capture.end").empty());
  EXPECT_EQ(std::get<domain::ProbeSource::PacketCapture>(session.source.value).capture_packets, 2u);
  ASSERT_EQ(session.findings.size(), 1u);
  EXPECT_EQ(session.findings[0].id, "inconclusive-capture-cut-short");
  EXPECT_EQ(session.findings[0].boundary, domain::FailureBoundary::Inconclusive);
}

TEST(Replay, UnreadableInputGivesTheErrorText) {
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'c', 'a', 'p'};
  const auto result = replay_capture("x.pcap", garbage);
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(result.error_text().empty());

  const auto missing = import_capture_file("/nonexistent/dir/cam.pcap");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error_text(), "failed to read /nonexistent/dir/cam.pcap: No such file or directory");
}

TEST(Replay, EmptyCaptureKeepsTheDefaults) {
  PcapWriter w;
  const auto session = replay(w, "empty.pcap");
  EXPECT_EQ(session.transport_used, "PCAP Capture Replay");
  EXPECT_EQ(session.duration_ms, 0.0);
  EXPECT_TRUE(session.messages.empty());
  EXPECT_EQ(session.metadata.at("capture.packet_count"), "0");
  EXPECT_EQ(session.metadata.at("capture.end"), "complete");
}

}  // namespace
}  // namespace korvane::backend::replay
