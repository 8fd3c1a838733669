// A camera stream whose pictures travel as fragmented NAL units (FU-A for H.264, FU for
// H.265), captured, then edited by sequence number: fragments dropped in the middle, at the
// end and at the start of a unit, or every record cut by a snapshot length. The frames marked
// corrupted must be those a count by hand finds, imported from the capture and live alike, and
// the Annex-B export must hold only NAL units that the stream held.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "backend/session_build/media_ingest.hpp"
#include "pcap_writer.hpp"

namespace korvane::backend::replay {
namespace {

using namespace testing;

enum class Role { ParameterSet, Start, Middle, End };

struct StreamPacket {
  std::uint16_t sequence = 0;
  std::uint32_t timestamp = 0;
  std::size_t frame = 0;
  Role role = Role::ParameterSet;
  Bytes payload;
  bool marker = false;
};

constexpr std::size_t kFrames = 40;
constexpr std::size_t kGop = 10;
// Bodies of the four fragments of a picture: the end is small, so a snapshot length that cuts
// the others keeps it whole.
constexpr std::size_t kBodySizes[] = {900, 900, 900, 40};
// Ethernet, IPv4, UDP and RTP headers: a record cut here keeps no payload byte.
constexpr std::uint32_t kHeaders = 14 + 20 + 8 + 12;

Bytes body(std::size_t frame, std::size_t fragment, std::size_t size) {
  Bytes bytes(size);
  // Never a zero byte, so no start code can appear inside a NAL unit.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x10 + (frame * 31 + fragment * 7 + i) % 0xE0);
  return bytes;
}

// Forty pictures at 25 per second, a keyframe every ten with its parameter sets in band, each
// picture one slice in four fragments.
std::vector<StreamPacket> camera_stream(common::VideoCodec codec) {
  const bool h264 = codec == common::VideoCodec::H264;
  const std::vector<Bytes> parameter_sets =
      h264 ? std::vector<Bytes>{{0x67, 0x42, 0x00, 0x1E, 0x95, 0xA8, 0x2D, 0x04, 0x99}, {0x68, 0xCE, 0x3C, 0x80}}
           : std::vector<Bytes>{{0x40, 0x01, 0x0C, 0x01, 0xFF, 0xFF}, {0x42, 0x01, 0x01}, {0x44, 0x01, 0xC0}};
  std::vector<StreamPacket> stream;
  std::uint16_t sequence = 1000;
  for (std::size_t frame = 0; frame < kFrames; ++frame) {
    const auto timestamp = static_cast<std::uint32_t>(90'000 + frame * 3600);
    const bool keyframe = frame % kGop == 0;
    if (keyframe) {
      for (const auto& set : parameter_sets) stream.push_back({sequence++, timestamp, frame, Role::ParameterSet, set, false});
    }
    // H.264: IDR (5) or non-IDR (1) slice; H.265: IDR_W_RADL (19) or TRAIL_R (1).
    const std::uint8_t type = keyframe ? (h264 ? 5 : 19) : 1;
    for (std::size_t fragment = 0; fragment < 4; ++fragment) {
      const bool start = fragment == 0;
      const bool end = fragment == 3;
      const auto fu_header = static_cast<std::uint8_t>((start ? 0x80 : 0) | (end ? 0x40 : 0) | type);
      Bytes payload = h264 ? Bytes{static_cast<std::uint8_t>(keyframe ? 0x7C : 0x5C), fu_header}
                           : Bytes{0x62, 0x01, fu_header};
      const Bytes bytes = body(frame, fragment, kBodySizes[fragment]);
      payload.insert(payload.end(), bytes.begin(), bytes.end());
      const Role role = start ? Role::Start : end ? Role::End : Role::Middle;
      stream.push_back({sequence++, timestamp, frame, role, std::move(payload), end});
    }
  }
  return stream;
}

std::uint16_t sequence_of(const std::vector<StreamPacket>& stream, std::size_t frame, Role role) {
  const auto found = std::find_if(stream.begin(), stream.end(),
                                  [&](const StreamPacket& p) { return p.frame == frame && p.role == role; });
  return found->sequence;
}

// A middle fragment of a P picture, the end of the last P picture before a keyframe, the start
// of a P picture and a middle fragment of a keyframe.
std::set<std::uint16_t> edited_out(const std::vector<StreamPacket>& stream) {
  return {sequence_of(stream, 3, Role::Middle), sequence_of(stream, 19, Role::End), sequence_of(stream, 25, Role::Start),
          sequence_of(stream, 30, Role::Middle)};
}

// The count by hand: a picture that lost a packet is damaged; every picture refers to the one
// before it, so the damage runs on to the next keyframe, which starts clean when it came whole.
std::vector<bool> damaged_by_hand(const std::vector<StreamPacket>& stream, const std::set<std::uint16_t>& dropped) {
  std::vector<bool> lost(kFrames, false);
  for (const auto& packet : stream) {
    if (dropped.contains(packet.sequence)) lost[packet.frame] = true;
  }
  std::vector<bool> damaged(kFrames, false);
  bool carried = false;
  for (std::size_t frame = 0; frame < kFrames; ++frame) {
    carried = frame % kGop == 0 ? lost[frame] : carried || lost[frame];
    damaged[frame] = carried;
  }
  return damaged;
}

std::string sdp(common::VideoCodec codec) {
  return std::string("v=0\r\no=- 1 1 IN IP4 10.0.0.9\r\ns=cam\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 ") +
         (codec == common::VideoCodec::H264 ? "H264" : "H265") + "/90000\r\na=control:track1\r\n";
}

// The capture of a client that set up the video over UDP, without the `dropped` packets.
Bytes capture(common::VideoCodec codec, const std::vector<StreamPacket>& stream, const std::set<std::uint16_t>& dropped,
              std::uint32_t snapshot_length = 65535) {
  PcapWriter w(snapshot_length);
  std::uint64_t t = 1'700'000'000'000'000;
  const auto c2s = [&](const std::string& text) { w.tcp(t += 1000, 2, 50000, 9, 554, to_bytes(text)); };
  const auto s2c = [&](const std::string& text) { w.tcp(t += 1000, 9, 554, 2, 50000, to_bytes(text)); };
  const std::string description = sdp(codec);
  c2s("DESCRIBE rtsp://10.0.0.9/stream RTSP/1.0\r\nCSeq: 1\r\n\r\n");
  s2c("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Base: rtsp://10.0.0.9/stream/\r\nContent-Type: application/sdp\r\n"
      "Content-Length: " + std::to_string(description.size()) + "\r\n\r\n" + description);
  c2s("SETUP rtsp://10.0.0.9/stream/track1 RTSP/1.0\r\nCSeq: 2\r\nTransport: RTP/AVP;unicast;client_port=5000-5001\r\n\r\n");
  s2c("RTSP/1.0 200 OK\r\nCSeq: 2\r\nSession: 7\r\n"
      "Transport: RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971\r\n\r\n");
  for (const auto& packet : stream) {
    if (dropped.contains(packet.sequence)) continue;
    w.udp(t += 1000, 9, 6970, 2, 5000, rtp(96, packet.sequence, packet.timestamp, packet.payload, 0x11223344, packet.marker));
  }
  return w.bytes();
}

domain::StreamSession imported(const Bytes& capture_bytes) {
  auto session = replay_capture("cam.pcap", capture_bytes);
  EXPECT_TRUE(session.ok()) << session.error_text();
  return session.ok() ? std::move(*session) : domain::StreamSession{};
}

// The same packets as a live probe leg takes them.
domain::StreamSession probed_live(common::VideoCodec codec, const std::vector<StreamPacket>& stream,
                                  const std::set<std::uint16_t>& dropped) {
  session_build::MediaIngest ingest;
  session_build::SessionBuilder builder("live", domain::ProbeSource{});
  const media::MediaTrack track{"m0-pt96", "video", codec == common::VideoCodec::H264 ? "H264" : "H265", codec,
                                90000, 96, std::nullopt, std::nullopt};
  ingest.learn_tracks({track});
  ingest.analyzer.set_tracks({{track, 0}});
  double offset = 0;
  for (const auto& packet : stream) {
    if (dropped.contains(packet.sequence)) continue;
    const std::string id = "rtp-" + std::to_string(packet.sequence);
    const Bytes bytes = rtp(96, packet.sequence, packet.timestamp, packet.payload, 0x11223344, packet.marker);
    EXPECT_TRUE(ingest.ingest_rtp(builder, id, 0, bytes, offset += 1.0, std::nullopt));
  }
  ingest.flush(builder, offset);
  return std::move(builder).finish();
}

const domain::DiagnosticFinding* finding(const domain::StreamSession& session, const std::string& id) {
  const auto found = std::find_if(session.findings.begin(), session.findings.end(), [&](const auto& f) { return f.id == id; });
  return found == session.findings.end() ? nullptr : &*found;
}

TEST(FragmentLossCapture, CorruptedFramesAreThoseCountedByHand) {
  for (const auto codec : {common::VideoCodec::H264, common::VideoCodec::H265}) {
    const auto stream = camera_stream(codec);
    const auto dropped = edited_out(stream);
    const auto by_hand = damaged_by_hand(stream, dropped);
    const auto hand_count = static_cast<std::uint64_t>(std::count(by_hand.begin(), by_hand.end(), true));
    // Frames 3 to 9, 19 alone (the keyframe after it came whole), 25 to 29 and 30 to 39.
    ASSERT_EQ(hand_count, 23u);
    for (const bool live : {false, true}) {
      SCOPED_TRACE(std::string(codec == common::VideoCodec::H264 ? "H.264" : "H.265") + (live ? " live" : " imported"));
      const auto session = live ? probed_live(codec, stream, dropped) : imported(capture(codec, stream, dropped));
      ASSERT_EQ(session.access_units.size(), kFrames);
      EXPECT_EQ(session.video_spec.total_frames, kFrames);
      EXPECT_EQ(session.video_spec.corrupted_frames, hand_count);
      std::vector<std::size_t> lost_here;
      for (const auto& frame : session.access_units) {
        EXPECT_EQ(frame.local_loss || frame.gop_corrupted, by_hand[frame.index]) << "frame " << frame.index;
        if (frame.local_loss) lost_here.push_back(frame.index);
      }
      EXPECT_EQ(lost_here, (std::vector<std::size_t>{3, 19, 25, 30}));
      EXPECT_NE(session.access_units[3].nal_summary.find("gap"), std::string::npos) << session.access_units[3].nal_summary;
      EXPECT_NE(session.access_units[19].nal_summary.find("incomplete-fu"), std::string::npos)
          << session.access_units[19].nal_summary;
      EXPECT_TRUE(session.access_units[30].fragment_incomplete);
      EXPECT_FALSE(session.access_units[20].local_loss);
      const auto* cascade = finding(session, "network-rtp-loss-cascade");
      ASSERT_NE(cascade, nullptr);
      EXPECT_NE(cascade->detail.find("Sequence gaps dropped 4 RTP packets"), std::string::npos) << cascade->detail;
      EXPECT_TRUE(cascade->detail.ends_with(" Loss propagated across 23/40 frames until the next IDR keyframe."))
          << cascade->detail;
    }
  }
}

// The NAL units of an Annex-B byte stream; a stream that does not begin with a start code
// gives its leading bytes as a unit of their own, which no whole stream holds.
std::vector<Bytes> nal_units(const std::vector<std::uint8_t>& annex_b) {
  const Bytes start_code = {0, 0, 0, 1};
  std::vector<Bytes> units;
  auto at = annex_b.begin();
  if (annex_b.size() >= start_code.size() && std::equal(start_code.begin(), start_code.end(), at)) at += 4;
  while (at < annex_b.end()) {
    const auto next = std::search(at, annex_b.end(), start_code.begin(), start_code.end());
    units.emplace_back(at, next);
    at = next == annex_b.end() ? next : next + 4;
  }
  return units;
}

TEST(FragmentLossCapture, AnnexBHoldsOnlyUnitsTheStreamHeld) {
  for (const auto codec : {common::VideoCodec::H264, common::VideoCodec::H265}) {
    SCOPED_TRACE(codec == common::VideoCodec::H264 ? "H.264" : "H.265");
    const auto stream = camera_stream(codec);
    const auto in_order = imported(capture(codec, stream, {})).annex_b;
    const auto whole = nal_units(in_order);
    // Four keyframes with their parameter sets, and a slice per picture.
    ASSERT_EQ(whole.size(), 4 * (codec == common::VideoCodec::H264 ? 2 : 3) + kFrames);
    const auto held = [&](const Bytes& unit) { return std::find(whole.begin(), whole.end(), unit) != whole.end(); };

    // Cut so that starts and middles lose their payload, while the RTSP answers, the parameter
    // sets and the small ends stay whole.
    const auto cut = imported(capture(codec, stream, {}, kHeaders + 400)).annex_b;
    ASSERT_FALSE(cut.empty());
    EXPECT_TRUE(cut.size() >= 4 && cut[0] == 0 && cut[1] == 0 && cut[2] == 0 && cut[3] == 1);
    const auto cut_units = nal_units(cut);
    EXPECT_EQ(cut_units.size(), 4 * (codec == common::VideoCodec::H264 ? 2u : 3u));
    for (const auto& unit : cut_units) EXPECT_TRUE(held(unit)) << "a unit of " << unit.size() << " bytes";

    // With fragments lost, each damaged slice is left out whole and the rest is untouched.
    const auto lossy = nal_units(imported(capture(codec, stream, edited_out(stream))).annex_b);
    EXPECT_EQ(lossy.size(), whole.size() - 4);
    for (const auto& unit : lossy) EXPECT_TRUE(held(unit)) << "a unit of " << unit.size() << " bytes";
  }
}

// Real camera captures and the same cut by editcap -s 300 (tests/fixtures/replay): over UDP
// the ends of fragmented units survive the cut without their starts, over TCP whole
// interleaved frames lie in the bytes not stored.
TEST(FragmentLossCapture, CutCapturesExportOnlyUnitsOfTheWholeOne) {
  const std::string dir = std::string(KORVANE_TEST_DIR) + "/tests/fixtures/replay/";
  const std::pair<const char*, const char*> pairs[] = {{"av_udp.pcapng", "av_udp_snap300.pcapng"},
                                                       {"h264_tcp.pcap", "h264_tcp_snap300.pcap"}};
  for (const auto& [whole_name, cut_name] : pairs) {
    SCOPED_TRACE(cut_name);
    const auto whole_session = import_capture_file(dir + whole_name);
    const auto cut_session = import_capture_file(dir + cut_name);
    ASSERT_TRUE(whole_session.ok() && cut_session.ok());
    const auto whole = nal_units(whole_session->annex_b);
    const auto& cut = cut_session->annex_b;
    ASSERT_GE(cut.size(), 4u);
    EXPECT_TRUE(cut[0] == 0 && cut[1] == 0 && cut[2] == 0 && cut[3] == 1);
    for (const auto& unit : nal_units(cut)) {
      EXPECT_NE(std::find(whole.begin(), whole.end(), unit), whole.end()) << "a unit of " << unit.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace korvane::backend::replay
