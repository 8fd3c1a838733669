// The Annex-B stream rebuilt from RTP payloads, byte for byte: single NAL units, STAP-A and
// FU-A for H.264, single units, AP and FU for H.265, fragmented units only when whole, the
// SDP's parameter sets and the 16 MiB cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/session_build/session_builder.hpp"

namespace korvane::backend::session_build {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Hands RTP payloads to a SessionBuilder and compares the Annex-B stream it assembles with
// expected bytes, where each unit stands behind the start code 0, 0, 0, 1. The sequence number and
// timestamp from packet_at tell the builder whether fragments belong together, so payloads have to
// be fed in sending order. The last tests cover the size limit and the parameter sets that come
// from SDP tracks instead of packets. The stream is read through annex_b before finish consumes
// the builder.
SessionBuilder make_builder() { return SessionBuilder("live-test", domain::ProbeSource{}); }

// The SSRC is fixed and the default timestamp puts packets in one picture, so fragments differ in
// sequence number alone unless a test says otherwise.
media::RtpPacketSummary packet_at(std::uint16_t sequence, std::uint32_t timestamp = 3000) {
  media::RtpPacketSummary packet;
  packet.sequence = sequence;
  packet.rtp_timestamp = timestamp;
  packet.ssrc = 0x1234abcd;
  return packet;
}

// The payloads as packets that follow one another in sequence.
Bytes accumulate(const char* codec, const std::vector<Bytes>& payloads) {
  auto builder = make_builder();
  // Numbers run on without a gap, so a fragment that a table row leaves out does not show as a
  // jump in sequence. A unit without its start has to be refused for that reason alone.
  std::uint16_t sequence = 10;
  for (const auto& payload : payloads) {
    // The codec goes through its text name, so the table also covers the lookup: letter case does
    // not matter and HEVC means H.265, while h.264 and avc lead to no output.
    builder.accumulate_payload(common::video_codec_named(codec), packet_at(sequence++), payload);
  }
  return builder.annex_b();
}

// A fragmented unit gets its header back from two places. For H.264, 0x7C gives the top bits 0x60
// and 0x85 gives the start bit 0x80 and type 5, so the unit begins with 0x65. For H.265, 0x93
// holds the start bit and type 19; shifted left by one into the first header byte, it gives 0x26,
// and the second byte 0x01 is kept.
TEST(AnnexB, GoldenBytesForEachPayloadForm) {
  struct Case {
    const char* name;
    const char* codec;
    std::vector<Bytes> payloads;
    // Includes the start codes. An empty value means that the payloads must leave the stream
    // untouched.
    Bytes expected;
  };
  // Aggregates are read as a 16-bit size and then that many bytes, and reading stops at the first
  // size that cannot hold: 9 with one byte left, 0, or 1 for H.265, whose header alone takes two
  // bytes. Units before that point are kept. In the zero-size row the 0x68 unit comes after the
  // stop, so nothing is written.
  const Case cases[] = {
      {"h264 single NAL", "H264", {{0x41, 0x9A, 0x02}}, {0, 0, 0, 1, 0x41, 0x9A, 0x02}},
      {"h264 STAP-A with a third size past the end",
       "h264",
       {{0x78, 0x00, 0x03, 0x67, 0x42, 0x00, 0x00, 0x02, 0x68, 0xCE, 0x00, 0x09, 0x65}},
       {0, 0, 0, 1, 0x67, 0x42, 0x00, 0, 0, 0, 1, 0x68, 0xCE}},
      {"h264 STAP-A ends at a zero size", "H264", {{0x78, 0x00, 0x00, 0x00, 0x02, 0x68, 0xCE}}, {}},
      {"h264 FU-A start, middle, end",
       "H264",
       {{0x7C, 0x85, 0xA1, 0xA2}, {0x7C, 0x05, 0xB1}, {0x7C, 0x45, 0xC1, 0xC2}},
       {0, 0, 0, 1, 0x65, 0xA1, 0xA2, 0xB1, 0xC1, 0xC2}},
      {"h264 FU-A whose start was lost is left out",
       "H264",
       {{0x41, 0x01}, {0x7C, 0x05, 0xB1}, {0x7C, 0x45, 0xC1}},
       {0, 0, 0, 1, 0x41, 0x01}},
      {"h264 FU-A that never ends is left out", "H264", {{0x7C, 0x85, 0xA1}, {0x7C, 0x05, 0xB1}}, {}},
      {"h264 FU-A cut off by the next start",
       "H264",
       {{0x7C, 0x85, 0xA1}, {0x7C, 0x81, 0xB1}, {0x7C, 0x41, 0xC1}},
       {0, 0, 0, 1, 0x61, 0xB1, 0xC1}},
      {"h264 one-byte FU-A and reserved types", "H264", {{0x7C}, {0x00, 0x01}, {0x1D, 0x01}}, {}},
      {"h265 single NAL", "HEVC", {{0x02, 0x01, 0xAA}}, {0, 0, 0, 1, 0x02, 0x01, 0xAA}},
      {"h265 FU start rebuilds the header",
       "H265",
       {{0x62, 0x01, 0x93, 0xD1}, {0x62, 0x01, 0x53, 0xD2}},
       {0, 0, 0, 1, 0x26, 0x01, 0xD1, 0xD2}},
      {"h265 FU whose start was lost is left out", "H265", {{0x62, 0x01, 0x13, 0xD1}, {0x62, 0x01, 0x53, 0xD2}}, {}},
      {"h265 AP with two units then a size of 1",
       "h265",
       {{0x60, 0x01, 0x00, 0x03, 0x40, 0x01, 0x0C, 0x00, 0x02, 0x44, 0x01, 0x00, 0x01, 0x26}},
       {0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x44, 0x01}},
      {"h265 short payloads and reserved types", "H265", {{0x26}, {0x62, 0x01}, {0x64, 0x01, 0x00}}, {}},
      {"unknown codec texts", "h.264", {{0x41, 0x01}}, {}},
      {"avc", "avc", {{0x41, 0x01}}, {}},
      {"empty payload", "H264", {{}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(accumulate(c.codec, c.payloads), c.expected) << c.name;
}

// A fragmented unit is written only when its fragments came one after another, all of one
// picture: one that lost a fragment between its start and its end is left out whole.
TEST(AnnexB, FragmentedUnitsAreWrittenOnlyWhenTheyCameWhole) {
  // Carries its own sequence number and timestamp, which accumulate cannot vary, so that a row can
  // show a lost packet or a change of picture.
  struct Sent {
    std::uint16_t sequence;
    std::uint32_t timestamp;
    Bytes payload;
  };
  struct Case {
    const char* name;
    std::vector<Sent> packets;
    Bytes expected;
  };
  // Each fragment has a different body byte, so the expected output shows which fragments were
  // joined.
  const Bytes start{0x7C, 0x85, 0xA1};
  const Bytes middle{0x7C, 0x05, 0xB1};
  const Bytes end{0x7C, 0x45, 0xC1};
  // Sequence 0 follows 65535, but 3 after 1 drops the open unit even though its end arrives. A
  // change of timestamp from 90 to 180 drops it too, with sequence numbers unbroken. A single NAL
  // unit in between is written itself and closes the open one, so the end fragment after it has
  // nothing to complete.
  const Case cases[] = {
      {"whole", {{1, 90, start}, {2, 90, middle}, {3, 90, end}}, {0, 0, 0, 1, 0x65, 0xA1, 0xB1, 0xC1}},
      {"sequence numbers wrap", {{65535, 90, start}, {0, 90, middle}, {1, 90, end}}, {0, 0, 0, 1, 0x65, 0xA1, 0xB1, 0xC1}},
      {"middle lost", {{1, 90, start}, {3, 90, middle}, {4, 90, end}}, {}},
      {"end lost, next unit whole",
       {{1, 90, start}, {2, 90, middle}, {4, 180, start}, {5, 180, end}},
       {0, 0, 0, 1, 0x65, 0xA1, 0xC1}},
      {"a fragment of another picture", {{1, 90, start}, {2, 180, middle}, {3, 180, end}}, {}},
      {"a single NAL unit between", {{1, 90, start}, {2, 90, {0x41, 0x01}}, {3, 90, end}}, {0, 0, 0, 1, 0x41, 0x01}},
  };
  for (const auto& c : cases) {
    auto builder = make_builder();
    for (const auto& sent : c.packets) {
      builder.accumulate_payload(media::VideoCodec::H264, packet_at(sent.sequence, sent.timestamp), sent.payload);
    }
    EXPECT_EQ(builder.annex_b(), c.expected) << c.name;
  }
}

// The H.265 aggregate holds a VPS and a PPS, the H.264 one an SPS and a PPS. Names are listed in
// the order first seen, and the second PPS adds no entry.
TEST(AnnexB, ParameterSetsAreNotedEvenInsideAggregates) {
  auto builder = make_builder();
  builder.accumulate_payload(media::VideoCodec::H265, packet_at(1),
                             Bytes{0x60, 0x01, 0x00, 0x02, 0x40, 0x01, 0x00, 0x02, 0x44, 0x01});
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(2),
                             Bytes{0x78, 0x00, 0x02, 0x67, 0x42, 0x00, 0x02, 0x68, 0xCE});
  EXPECT_EQ(builder.parameter_sets(), (std::vector<std::string>{"VPS", "PPS", "SPS"}));
  // Being seen is enough for this flag; it does not depend on the SPS being parsed, which the next
  // check shows did not succeed.
  EXPECT_TRUE(builder.sps_in_band());
  EXPECT_FALSE(builder.sps_info().has_value());  // two bytes are no SPS
}

// The limit is 16,777,216 bytes. After the big unit 16 bytes are left, and the next one needs 4 +
// 13 = 17, so none of it is written. The stream never ends in a cut unit, and a later, smaller
// unit may still go in.
TEST(AnnexB, AnAppendThatWouldPassSixteenMebibytesIsSkippedWhole) {
  auto builder = make_builder();
  // 16,777,200 bytes: one big NAL unit of 16,777,196 bytes behind its start code.
  Bytes big(16'777'196, 0x41);
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(1), big);
  ASSERT_EQ(builder.annex_b().size(), 16'777'200u);
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(2), Bytes(13, 0x41));  // 16,777,217 with its start code
  EXPECT_EQ(builder.annex_b().size(), 16'777'200u);
  // A fragmented unit of a rebuilt header and 11 body bytes fits exactly, start code included.
  Bytes first{0x7C, 0x81};
  // 6 + 5 body bytes, 1 rebuilt header byte and 4 bytes of start code make 16, just what is left.
  // The two bytes in front of each fragment are not copied, so they do not count.
  first.resize(2 + 6, 0xEE);
  Bytes last{0x7C, 0x41};
  last.resize(2 + 5, 0xEE);
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(3), first);
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(4), last);
  EXPECT_EQ(builder.annex_b().size(), 16'777'216u);
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(5), Bytes{0x41});
  EXPECT_EQ(builder.annex_b().size(), 16'777'216u);
  const auto session = std::move(builder).finish();
  // Start codes count as dropped too: 4 + 13 = 17 for the second packet and 4 + 1 = 5 for the last
  // one make 22.
  EXPECT_EQ(session.metadata.at("builder.dropped.annex_b_bytes"), "22");
}

// The counterpart of the 13-byte case for a single NAL unit: 4 + 12 = 16 bytes reach the limit
// without passing it.
TEST(AnnexB, TwelveBytesFitExactlyAtTheLimit) {
  auto builder = make_builder();
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(1), Bytes(16'777'196, 0x41));
  builder.accumulate_payload(media::VideoCodec::H264, packet_at(2), Bytes(12, 0x41));
  EXPECT_EQ(builder.annex_b().size(), 16'777'216u);
}

TEST(SdpTrack, ParameterSetsGoInFrontAndTracksAreSummarised) {
  rtsp::sdp::SdpTrack h264;
  h264.id = "m0-pt96";
  h264.media = "video";
  h264.codec = "H264";
  h264.sps_b64 = " Z0IAHpWoLQSZ ";   // blanks around it are trimmed
  h264.pps_b64 = "aM48gA===";        // too many '=': decodes once they are gone
  rtsp::sdp::SdpTrack h265;
  h265.id = "m1-pt97";
  h265.media = "video";
  h265.codec = "H265";
  // The H.265 sets are given in fmtp alone, with the separate fields left unset. The builder takes
  // them from there and also fills in vps_b64 of the session's track.
  h265.fmtp = "sprop-vps=QAEMAf//; sprop-sps=QgEB; sprop-pps=RAHA; x=1";
  rtsp::sdp::SdpTrack broken;
  broken.id = "m2-pt98";
  broken.media = "video";
  broken.codec = "H264";
  // Not valid base64, so this track adds no bytes to the stream, yet it still appears among the
  // three tracks of the session.
  broken.sps_b64 = "!!!";

  auto builder = make_builder();
  builder.on_sdp_track({h264, h265, broken});
  // Sets follow the order of the tracks, and within a track VPS comes first where there is one,
  // then SPS and PPS.
  const Bytes expected{0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0x95, 0xA8, 0x2D, 0x04, 0x99,
                       0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80,
                       0, 0, 0, 1, 0x40, 0x01, 0x0C, 0x01, 0xFF, 0xFF,
                       0, 0, 0, 1, 0x42, 0x01, 0x01,
                       0, 0, 0, 1, 0x44, 0x01, 0xC0};
  EXPECT_EQ(builder.annex_b(), expected);
  EXPECT_TRUE(builder.sps_in_sdp());
  EXPECT_EQ(builder.parameter_sets(), (std::vector<std::string>{"SPS", "PPS", "VPS"}));
  const auto session = std::move(builder).finish();
  ASSERT_EQ(session.sdp_tracks.size(), 3u);
  EXPECT_EQ(session.sdp_tracks[1].vps_b64, "QAEMAf//");
  // Trimming serves the decoding only; the session keeps the text as the track gave it.
  EXPECT_EQ(session.sdp_tracks[0].sps_b64, " Z0IAHpWoLQSZ ");
  EXPECT_EQ(session.video_spec.codec, "H264");
}

}  // namespace
}  // namespace korvane::backend::session_build
