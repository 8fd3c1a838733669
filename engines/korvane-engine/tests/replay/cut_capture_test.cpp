// Captures cut by their snapshot length (editcap -s) and captures whose media does not follow
// the usual order, made here from a scripted camera: what the file stored must still be read,
// and nothing the file did not store may count as the stream's loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "backend/export/recipes.hpp"
#include "backend/replay/capture_replay.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "pcap_writer.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::replay {
namespace {

using namespace testing;

constexpr std::uint8_t kClient = 2;
constexpr std::uint8_t kCamera = 9;
constexpr std::uint8_t kOther = 7;
constexpr std::uint16_t kClientPort = 50'000;
constexpr std::uint16_t kRtsp = 554;
constexpr std::uint64_t kStart = 1'700'000'000'000'000;
constexpr std::uint32_t kVideoSsrc = 0x1111'1111;
constexpr std::uint32_t kAudioSsrc = 0x2222'2222;
constexpr int kFrames = 75;     // 3 s at 25 frames/s
constexpr int kGopFrames = 25;  // a keyframe every second
constexpr std::size_t kFragment = 1'400;

const std::string kUrl = "rtsp://10.0.0.9/cam";
const std::string kSdp =
    "v=0\r\no=- 1 1 IN IP4 10.0.0.9\r\ns=cam\r\nt=0 0\r\na=control:*\r\n"
    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:track1\r\n"
    "m=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=control:track2\r\n";

// A camera's answer: its Server and Date lines come before the CSeq, as many cameras write
// them, so a small snapshot length cuts the CSeq off.
std::string answer(int cseq, const std::string& extra = "", const std::string& body = "") {
  std::string text = "RTSP/1.0 200 OK\r\nServer: Scripted camera firmware 5.4.1 build 220613\r\n"
                     "Date: Thu, 18 Dec 2026 11:00:00 GMT\r\nCSeq: " +
                     std::to_string(cseq) + "\r\n" + extra;
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

std::string request(const std::string& method, const std::string& url, int cseq, const std::string& extra = "") {
  return method + " " + url + " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\nUser-Agent: scripted\r\n" +
         extra + "\r\n";
}

Bytes filled(std::size_t size, std::uint8_t first, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  bytes[0] = first;
  return bytes;
}

// The RTP packets of one H.264 frame: SPS, PPS and an IDR in six FU-A fragments for a
// keyframe, a single NAL unit or two fragments for the others.
std::vector<Bytes> video_frame(int frame, std::uint16_t& sequence) {
  const auto timestamp = static_cast<std::uint32_t>(frame * 3'600);
  std::vector<Bytes> nals;
  std::vector<Bytes> packets;
  auto add = [&](const Bytes& payload) {
    packets.push_back(rtp(96, sequence++, timestamp, payload, kVideoSsrc, false));
  };
  const bool keyframe = frame % kGopFrames == 0;
  const std::size_t size = keyframe ? 6 * kFragment : (frame % 3 == 0 ? 2 * kFragment : 300 + 40 * (frame % 5));
  const std::uint8_t header = keyframe ? 0x65 : 0x41;
  // An SEI of a size that changes from frame to frame, so the cuts fall in every place of
  // the packets after it: inside an RTP header as well.
  add(filled(1 + static_cast<std::size_t>(frame * 5 % 37), 0x06, 1));
  if (keyframe) {
    add({0x67, 0x42, 0xC0, 0x1E, 0xDA, 0x02, 0x80, 0xBF, 0xE5, 0x84, 0x00, 0x00, 0x03, 0x00, 0x04});
    add({0x68, 0xCE, 0x3C, 0x80});
  }
  const Bytes nal = filled(size, header, static_cast<std::uint8_t>(frame));
  if (size <= kFragment) {
    add(nal);
  } else {
    for (std::size_t at = 1; at < nal.size(); at += kFragment) {
      const std::size_t end = std::min(nal.size(), at + kFragment);
      Bytes fu = {static_cast<std::uint8_t>((header & 0xE0) | 28),
                  static_cast<std::uint8_t>((header & 0x1F) | (at == 1 ? 0x80 : 0) | (end == nal.size() ? 0x40 : 0))};
      fu.insert(fu.end(), nal.begin() + static_cast<std::ptrdiff_t>(at), nal.begin() + static_cast<std::ptrdiff_t>(end));
      add(fu);
    }
  }
  packets.back()[1] |= 0x80;  // the marker ends the frame
  return packets;
}

struct CameraSession {
  bool udp = false;
  // The camera's TCP writes are cut into segments of at most this many bytes, so segments hold
  // several interleaved frames and frames run on from one segment into the next; 0: a segment
  // for each frame.
  std::size_t segment_bytes = 4'000;
};

// A client that sets up video and audio and plays 3 s of them. Over TCP the interleaved media
// of each 20-ms tick is written at once, several frames to a segment.
PcapWriter camera_session(const CameraSession& c) {
  PcapWriter w;
  std::uint64_t t = kStart;
  auto c2s = [&](const std::string& text) { w.tcp(t += 1'000, kClient, kClientPort, kCamera, kRtsp, to_bytes(text)); };
  auto s2c = [&](const std::string& text) { w.tcp(t += 1'000, kCamera, kRtsp, kClient, kClientPort, to_bytes(text)); };
  const std::string video_transport = c.udp ? "RTP/AVP;unicast;client_port=6000-6001" : "RTP/AVP/TCP;unicast;interleaved=0-1";
  const std::string audio_transport = c.udp ? "RTP/AVP;unicast;client_port=6002-6003" : "RTP/AVP/TCP;unicast;interleaved=2-3";
  const std::string server_ports[] = {";server_port=7000-7001", ";server_port=7002-7003"};
  c2s(request("OPTIONS", kUrl, 1));
  s2c(answer(1, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n"));
  c2s(request("DESCRIBE", kUrl, 2, "Accept: application/sdp\r\n"));
  s2c(answer(2, "Content-Base: " + kUrl + "/\r\nContent-Type: application/sdp\r\n", kSdp));
  c2s(request("SETUP", kUrl + "/track1", 3, "Transport: " + video_transport + "\r\n"));
  s2c(answer(3, "Transport: " + video_transport + (c.udp ? server_ports[0] : "") + ";ssrc=11111111\r\nSession: 42\r\n"));
  c2s(request("SETUP", kUrl + "/track2", 4, "Transport: " + audio_transport + "\r\nSession: 42\r\n"));
  s2c(answer(4, "Transport: " + audio_transport + (c.udp ? server_ports[1] : "") + ";ssrc=22222222\r\nSession: 42\r\n"));
  c2s(request("PLAY", kUrl + "/", 5, "Session: 42\r\nRange: npt=0.000-\r\n"));
  s2c(answer(5, "Session: 42\r\nRange: npt=0.000-\r\nRTP-Info: url=" + kUrl + "/track1;seq=1;rtptime=0\r\n"));

  std::uint16_t video_sequence = 1;
  std::uint16_t audio_sequence = 1;
  const std::uint64_t media_start = t + 5'000;
  for (int tick = 0; tick < 2 * kFrames; ++tick) {
    const std::uint64_t at = media_start + static_cast<std::uint64_t>(tick) * 20'000;
    std::vector<Bytes> units;
    std::vector<std::uint8_t> channels;
    if (tick % 2 == 0) {
      for (auto& packet : video_frame(tick / 2, video_sequence)) {
        units.push_back(std::move(packet));
        channels.push_back(0);
      }
    }
    units.push_back(rtp(0, audio_sequence++, static_cast<std::uint32_t>(tick * 160), filled(160, 0xFF, 3), kAudioSsrc));
    channels.push_back(2);
    if (c.udp) {
      for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint16_t port = channels[i] == 0 ? 6000 : 6002;
        w.udp(at, kCamera, static_cast<std::uint16_t>(port + 1000), kClient, port, units[i]);
      }
      continue;
    }
    Bytes written;
    for (std::size_t i = 0; i < units.size(); ++i) {
      const Bytes frame = interleaved(channels[i], units[i]);
      if (c.segment_bytes == 0) {
        w.tcp(at + i, kCamera, kRtsp, kClient, kClientPort, frame);
        continue;
      }
      written.insert(written.end(), frame.begin(), frame.end());
    }
    for (std::size_t from = 0; from < written.size(); from += c.segment_bytes) {
      const std::size_t end = std::min(written.size(), from + c.segment_bytes);
      w.tcp(at + from / 100, kCamera, kRtsp, kClient, kClientPort,
            Bytes(written.begin() + static_cast<std::ptrdiff_t>(from), written.begin() + static_cast<std::ptrdiff_t>(end)));
    }
  }
  return w;
}

domain::StreamSession import(const std::string& path) {
  auto session = import_capture_file(path);
  EXPECT_TRUE(session.ok()) << session.error_text();
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

// Writes the capture and the copy editcap cuts to `snaplen` bytes a record; returns the cut one.
std::string write_cut(const korvane::testing::TempFolder& folder, const PcapWriter& writer, std::size_t snaplen) {
  const std::string whole = (folder / "whole.pcap").string();
  const std::string cut = (folder / ("cut" + std::to_string(snaplen) + ".pcap")).string();
  std::ofstream(whole, std::ios::binary)
      .write(reinterpret_cast<const char*>(writer.bytes().data()), static_cast<std::streamsize>(writer.bytes().size()));
  EXPECT_EQ(korvane::testing::run_process({"editcap", "-s", std::to_string(snaplen), whole, cut}).status, 0);
  return cut;
}

std::vector<std::string> answer_labels(const domain::StreamSession& session) {
  std::vector<std::string> labels;
  for (const auto& step : session.handshake) {
    if (step.message_id) labels.push_back(step.stage_label);
  }
  return labels;
}

const domain::HandshakeStep* step_named(const domain::StreamSession& session, const std::string& label) {
  const auto found = std::find_if(session.handshake.begin(), session.handshake.end(),
                                  [&](const auto& step) { return step.stage_label == label; });
  return found == session.handshake.end() ? nullptr : &*found;
}

struct CutCase {
  CameraSession camera;
  std::size_t snaplen;
  bool keyframe_headers_stored;  // the NAL header of each keyframe's first packet
};

void PrintTo(const CutCase& c, std::ostream* out) {
  *out << (c.camera.udp ? "UDP" : "TCP") << " cut to " << c.snaplen << " bytes";
}

class CutCameraCapture : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutCameraCapture, KeepsWhatItStoredAndInventsNoLoss) {
  const CutCase& c = GetParam();
  const korvane::testing::TempFolder folder("korvane-cut-capture");
  ASSERT_TRUE(folder.ok());
  const PcapWriter writer = camera_session(c.camera);
  const std::string cut_path = write_cut(folder, writer, c.snaplen);
  const auto whole = import((folder / "whole.pcap").string());
  const auto cut = import(cut_path);

  ASSERT_EQ(whole.rtp_metrics.size(), 2u);
  EXPECT_EQ(whole.total_lost_packets(), 0u);
  ASSERT_TRUE(whole.video_spec.gop_frames);
  EXPECT_EQ(*whole.video_spec.gop_frames, static_cast<std::uint64_t>(kGopFrames));

  // Every missing packet lies in bytes the capture did not store: none is lost.
  EXPECT_EQ(cut.total_lost_packets(), 0u);
  EXPECT_EQ(cut.rtp_metrics.size(), 2u);
  EXPECT_EQ(cut.video_spec.corrupted_frames, 0u);
  const auto verdict = domain::diagnosis::diagnose(cut);
  EXPECT_EQ(verdict.primary_finding_id, "inconclusive-capture-snaplen-cut");
  for (const auto& f : verdict.findings) EXPECT_NE(f.boundary, domain::FailureBoundary::Network) << f.id;

  // The transport is the session's, and so are the recipes', whatever the answers lost.
  EXPECT_NE(cut.transport_used.find(c.camera.udp ? "RTP/AVP/UDP" : "RTP/AVP/TCP"), std::string::npos)
      << cut.transport_used;
  const auto cut_recipes = exports::verification_recipes(cut);
  const auto whole_recipes = exports::verification_recipes(whole);
  ASSERT_EQ(cut_recipes.size(), whole_recipes.size());
  for (std::size_t i = 0; i < cut_recipes.size(); ++i) EXPECT_EQ(cut_recipes[i].command, whole_recipes[i].command);

  // Each answer is labelled with the request it answers, its CSeq stored or not.
  EXPECT_EQ(answer_labels(cut), (std::vector<std::string>{"OPTIONS", "DESCRIBE", "SETUP", "SETUP", "PLAY"}));

  if (!c.keyframe_headers_stored) {
    // Nothing is claimed that the file does not show.
    EXPECT_LE(cut.video_spec.idr_count, whole.video_spec.idr_count);
    if (cut.video_spec.gop_frames) EXPECT_EQ(cut.video_spec.gop_frames, whole.video_spec.gop_frames);
    return;
  }
  // The keyframes' NAL headers were stored: the first keyframe is marked and the GOP counts
  // every frame of the RTP timestamps.
  const auto* first_idr = step_named(cut, "First IDR");
  ASSERT_NE(first_idr, nullptr);
  const auto* whole_idr = step_named(whole, "First IDR");
  ASSERT_NE(whole_idr, nullptr);
  // The depacketized keyframe is marked when its last fragment came, the cut one at its first.
  EXPECT_NEAR(first_idr->offset_ms, whole_idr->offset_ms, 1.0);
  ASSERT_TRUE(cut.video_spec.time_to_first_idr_ms);
  EXPECT_NEAR(*cut.video_spec.time_to_first_idr_ms, *whole.video_spec.time_to_first_idr_ms, 1.0);
  EXPECT_EQ(cut.video_spec.idr_count, whole.video_spec.idr_count);
  EXPECT_EQ(cut.video_spec.gop_frames, whole.video_spec.gop_frames);
  EXPECT_EQ(cut.video_spec.gop_ms, whole.video_spec.gop_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Snaplen, CutCameraCapture,
    ::testing::Values(CutCase{{false, 4'000}, 300, true}, CutCase{{false, 4'000}, 128, false},
                      CutCase{{false, 4'000}, 96, false}, CutCase{{false, 1'448}, 300, true},
                      CutCase{{false, 1'448}, 96, false}, CutCase{{false, 0}, 96, true}, CutCase{{true, 0}, 128, true},
                      CutCase{{true, 0}, 96, true}),
    [](const auto& info) {
      const CutCase& c = info.param;
      return std::string(c.camera.udp ? "Udp" : "Tcp" + std::to_string(c.camera.segment_bytes)) + "Cut" +
             std::to_string(c.snaplen);
    });

// The GStreamer camera serving video and audio to a client that reads slowly, so that each TCP
// segment holds several interleaved frames (make_fault_fixtures.sh), cut as editcap cuts it.
class CutRealCapture : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CutRealCapture, InventsNoLossAndKeepsTheSessionsSteps) {
  const std::string whole_path = std::string(KORVANE_TEST_DIR) + "/tests/fixtures/replay/av_tcp_slow_reader.pcap";
  const korvane::testing::TempFolder folder("korvane-cut-real");
  ASSERT_TRUE(folder.ok());
  const std::string cut_path = (folder / "cut.pcap").string();
  ASSERT_EQ(korvane::testing::run_process({"editcap", "-s", std::to_string(GetParam()), whole_path, cut_path}).status, 0);
  const auto whole = import(whole_path);
  const auto cut = import(cut_path);

  ASSERT_EQ(whole.rtp_metrics.size(), 2u);
  EXPECT_EQ(whole.total_lost_packets(), 0u);
  EXPECT_EQ(cut.total_lost_packets(), 0u);
  EXPECT_EQ(cut.rtp_metrics.size(), 2u);
  const auto verdict = domain::diagnosis::diagnose(cut);
  EXPECT_EQ(verdict.primary_finding_id, "inconclusive-capture-snaplen-cut");
  // The slow reader's bursts are real jitter, near the finding's bound; loss there is none.
  for (const auto& f : verdict.findings) EXPECT_NE(f.id, "network-rtp-loss-cascade");
  EXPECT_NE(cut.transport_used.find("RTP/AVP/TCP"), std::string::npos) << cut.transport_used;
  const auto cut_recipes = exports::verification_recipes(cut);
  const auto whole_recipes = exports::verification_recipes(whole);
  ASSERT_EQ(cut_recipes.size(), whole_recipes.size());
  for (std::size_t i = 0; i < cut_recipes.size(); ++i) EXPECT_EQ(cut_recipes[i].command, whole_recipes[i].command);
  EXPECT_EQ(answer_labels(cut), answer_labels(whole));
  EXPECT_EQ(answer_labels(whole), (std::vector<std::string>{"OPTIONS", "DESCRIBE", "SETUP", "SETUP", "PLAY"}));
  // The first keyframe's NAL header was stored, whatever its payload lost.
  EXPECT_NE(step_named(cut, "First IDR"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Snaplen, CutRealCapture, ::testing::Values(300u, 128u, 96u),
                         [](const auto& info) { return "Cut" + std::to_string(info.param); });

domain::StreamSession replay(const PcapWriter& writer) {
  auto session = replay_capture("order.pcap", writer.bytes());
  EXPECT_TRUE(session.ok()) << session.error_text();
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

// A server that starts sending as soon as a SETUP names the client's ports, before it answers.
TEST(CaptureOrder, MediaSentBeforeTheSetupAnswerIsTheTracks) {
  PcapWriter w;
  std::uint64_t t = kStart;
  auto c2s = [&](const std::string& text) { w.tcp(t += 1'000, kClient, kClientPort, kCamera, kRtsp, to_bytes(text)); };
  auto s2c = [&](const std::string& text) { w.tcp(t += 1'000, kCamera, kRtsp, kClient, kClientPort, to_bytes(text)); };
  std::uint16_t sequence = 1;
  auto media = [&](int packets) {
    for (int i = 0; i < packets; ++i, ++sequence) {
      w.udp(t += 1'000, kCamera, 7'000, kClient, 6'000, rtp(96, sequence, sequence * 3'600u, {0x41, 0x9A, static_cast<std::uint8_t>(sequence)}, kVideoSsrc));
    }
  };
  c2s(request("DESCRIBE", kUrl, 2));
  s2c(answer(2, "Content-Base: " + kUrl + "/\r\nContent-Type: application/sdp\r\n", kSdp));
  c2s(request("SETUP", kUrl + "/track1", 3, "Transport: RTP/AVP;unicast;client_port=6000-6001\r\n"));
  media(8);
  s2c(answer(3, "Transport: RTP/AVP;unicast;client_port=6000-6001;server_port=7000-7001\r\nSession: 42\r\n"));
  c2s(request("PLAY", kUrl + "/", 4, "Session: 42\r\n"));
  media(4);
  s2c(answer(4, "Session: 42\r\n"));
  media(12);
  // Datagrams to other ports of the client, or from another host, are not the track's.
  w.udp(t += 1'000, kCamera, 7'000, kClient, 6'010, rtp(96, 99, 0, {0x41}, 0x5555'5555));
  w.udp(t += 1'000, kOther, 7'000, kClient, 6'000, rtp(96, 98, 0, {0x41}, 0x6666'6666));

  const auto session = replay(w);
  EXPECT_EQ(session.rtp_packets.size(), 24u);
  ASSERT_EQ(session.rtp_metrics.size(), 1u);
  EXPECT_EQ(session.rtp_metrics[0].packet_count, 24u);
  EXPECT_EQ(session.rtp_metrics[0].lost_packets, 0u);
  EXPECT_EQ(session.rtp_metrics[0].track_id, session.sdp_tracks.at(0).id);
  const auto* first_rtp = step_named(session, "First RTP");
  ASSERT_NE(first_rtp, nullptr);
  EXPECT_NE(first_rtp->summary.find("seq 1"), std::string::npos) << first_rtp->summary;
}

// A SETUP that failed opens no route: media to the ports it asked for is not the session's.
TEST(CaptureOrder, AFailedSetupLeavesNoRoute) {
  PcapWriter w;
  std::uint64_t t = kStart;
  auto c2s = [&](const std::string& text) { w.tcp(t += 1'000, kClient, kClientPort, kCamera, kRtsp, to_bytes(text)); };
  auto s2c = [&](const std::string& text) { w.tcp(t += 1'000, kCamera, kRtsp, kClient, kClientPort, to_bytes(text)); };
  c2s(request("DESCRIBE", kUrl, 2));
  s2c(answer(2, "Content-Base: " + kUrl + "/\r\nContent-Type: application/sdp\r\n", kSdp));
  c2s(request("SETUP", kUrl + "/track1", 3, "Transport: RTP/AVP;unicast;client_port=6000-6001\r\n"));
  s2c("RTSP/1.0 461 Unsupported Transport\r\nCSeq: 3\r\n\r\n");
  w.udp(t += 1'000, kCamera, 7'000, kClient, 6'000, rtp(96, 1, 0, {0x41}, kVideoSsrc));

  const auto session = replay(w);
  // Only the search for RTP without signalling finds it, and it is not the session's start.
  EXPECT_EQ(session.transport_used, kUdpOnlyTransport);
  EXPECT_EQ(step_named(session, "First RTP"), nullptr);
}

// A failed session beside an unrelated RTP flow that began 1.5 s before its first request: the
// flow is analysed, but it does not tell when the session's media began.
TEST(CaptureOrder, AnUnrelatedFlowGivesTheSessionNoStartupTimes) {
  PcapWriter w;
  for (std::uint16_t i = 0; i < 100; ++i) {
    w.udp(kStart + i * 40'000u, kOther, 5'004, kClient, 9'000, rtp(96, i, i * 3'600u, {0x41, 0x9A}, 0x7777'7777));
  }
  w.tcp(kStart + 1'500'000, kClient, kClientPort, kCamera, kRtsp, to_bytes(request("DESCRIBE", kUrl, 2)));
  w.tcp(kStart + 1'510'000, kCamera, kRtsp, kClient, kClientPort,
        to_bytes("RTSP/1.0 404 Not Found\r\nCSeq: 2\r\n\r\n"));

  const auto session = replay(w);
  EXPECT_EQ(session.rtp_packets.size(), 100u);
  EXPECT_EQ(step_named(session, "First RTP"), nullptr);
  EXPECT_EQ(step_named(session, "First IDR"), nullptr);
  EXPECT_FALSE(session.video_spec.time_to_first_rtp_ms);
  EXPECT_FALSE(session.video_spec.time_to_first_idr_ms);
}

}  // namespace
}  // namespace korvane::backend::replay
