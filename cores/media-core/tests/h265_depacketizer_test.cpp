/*
 * Feeds hand-written RTP payloads to an H265Depacketizer and compares the units it emits by label,
 * message and detail. Small helpers build tracks and packet summaries and collect the events of
 * one push or one flush. A payload type has to be registered before packets with it give a unit,
 * so tests start from registered() or do their own registration. Fragment state lives in the
 * depacketizer between pushes, so the order of packets matters in the fragment test.
 */
#include "codecs/h265/packetization/h265_depacketizer.hpp"

#include <gtest/gtest.h>

#include "media_unit_matchers.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::labels;
using testing::unit_rows;
using testing::UnitRow;

// Takes the video codec from video_codec_named, so a test picks the codec by name alone. Without a
// payload type there is nothing to match packets against.
MediaTrack track(std::string codec, std::optional<std::uint8_t> pt) {
  return MediaTrack{"m0", "video", codec, common::video_codec_named(codec), 90000, pt, std::nullopt, std::nullopt};
}

// The summary views its id, so ids are literals.
RtpPacketSummary packet(std::string_view id, std::uint32_t ssrc = 0x0000BEEF, std::uint8_t pt = 97) {
  RtpPacketSummary p;
  p.id = id;
  p.rtp_timestamp = 9000;
  p.ssrc = ssrc;
  p.payload_type = pt;
  return p;
}

// Uses 97 because packet() defaults to that payload type; change one and the other has to follow,
// or pushes return empty lists.
H265Depacketizer registered() {
  H265Depacketizer d;
  d.register_payload_types({track("H265", 97)});
  return d;
}

MediaEvents push(H265Depacketizer& d, const RtpPacketSummary& p, const Bytes& payload) {
  MediaEvents events;
  d.push_packet(p, payload, events);
  return events;
}

MediaEvents flush(const H265Depacketizer& d) {
  MediaEvents events;
  d.flush(events);
  return events;
}

const std::optional<std::string> kNone;
const char* const kApIssue = "suspicious H265 aggregation packet";

// One payload with the rows it must give, in order of emission. The name goes into the failure
// message because all cases share the same assertions.
struct PayloadCase {
  const char* name;
  Bytes payload;
  std::vector<UnitRow> units;
};

TEST(H265Depacketizer, ClassifiesSinglePayloads) {
  // The NAL type is bits 1 to 6 of the first byte and temporal_id_plus1 the low three bits of the
  // second: 0x2A, 0x03 gives 0x2A >> 1 = 21 and 3. Type 48 (0x60) is an aggregation packet, where
  // each unit follows a two-byte big-endian size. Type 49 (0x62) is a fragment, whose third byte
  // holds the start bit 0x80, the end bit 0x40 and the type in the low six bits, so 0xD3 is start,
  // end and 19.
  const PayloadCase cases[] = {
      {"one byte", {0x02}, {{"empty-payload", "H265 RTP payload is shorter than a NALU header", "malformed H265 RTP payload"}}},
      {"empty", {}, {{"empty-payload", "H265 RTP payload is shorter than a NALU header", "malformed H265 RTP payload"}}},
      {"two-byte trail", {0x02, 0x01}, {{"trail", "H265 NALU type 1 (trail) temporal_id_plus1=1", kNone}}},
      {"VPS", {0x40, 0x01}, {{"vps", "H265 NALU type 32 (vps) temporal_id_plus1=1", kNone}}},
      {"SPS", {0x42, 0x01, 0x01}, {{"sps", "H265 NALU type 33 (sps) temporal_id_plus1=1", kNone}}},
      {"PPS", {0x44, 0x01}, {{"pps", "H265 NALU type 34 (pps) temporal_id_plus1=1", kNone}}},
      {"AUD", {0x46, 0x01}, {{"aud", "H265 NALU type 35 (aud) temporal_id_plus1=1", kNone}}},
      {"SEI prefix", {0x4E, 0x01}, {{"sei", "H265 NALU type 39 (sei) temporal_id_plus1=1", kNone}}},
      {"SEI suffix", {0x50, 0x01}, {{"sei", "H265 NALU type 40 (sei) temporal_id_plus1=1", kNone}}},
      {"IDR_W_RADL", {0x26, 0x01}, {{"idr/cra", "H265 NALU type 19 (idr/cra) temporal_id_plus1=1", kNone}}},
      {"CRA with temporal id 3", {0x2A, 0x03}, {{"idr/cra", "H265 NALU type 21 (idr/cra) temporal_id_plus1=3", kNone}}},
      {"reserved type", {0x5C, 0x01}, {{"other", "H265 NALU type 46 (other) temporal_id_plus1=1", kNone}}},
      {"forbidden bit", {0xC0, 0x01, 0x00}, {{"invalid-nal-header", "H265 forbidden_zero_bit is set", "invalid H265 NAL header"}}},
      {"forbidden bit on an AP", {0xE0, 0x01, 0x00, 0x02, 0x40, 0x01}, {{"invalid-nal-header", "H265 forbidden_zero_bit is set", "invalid H265 NAL header"}}},
      {"AP with VPS, SPS and PPS",
       {0x60, 0x01, 0x00, 0x02, 0x40, 0x01, 0x00, 0x03, 0x42, 0x01, 0x01, 0x00, 0x02, 0x44, 0x01},
       {{"aggregation-packet", "H265 aggregation packet", kNone},
        {"ap-vps", "H265 AP contains NALU type 32 (vps)", kNone},
        {"ap-sps", "H265 AP contains NALU type 33 (sps)", kNone},
        {"ap-pps", "H265 AP contains NALU type 34 (pps)", kNone}}},
      {"AP with first size 0",
       {0x60, 0x01, 0x00, 0x00, 0x40, 0x01},
       {{"aggregation-packet", "H265 aggregation packet", kNone}, {"bad-aggregation-packet", "Invalid H265 AP NALU size", kApIssue}}},
      {"AP size past the end",
       {0x60, 0x01, 0x00, 0x02, 0x40, 0x01, 0x00, 0x05, 0x42},
       {{"aggregation-packet", "H265 aggregation packet", kNone},
        {"ap-vps", "H265 AP contains NALU type 32 (vps)", kNone},
        {"bad-aggregation-packet", "Invalid H265 AP NALU size", kApIssue}}},
      {"AP with one byte over",
       {0x60, 0x01, 0x00, 0x02, 0x40, 0x01, 0x00},
       {{"aggregation-packet", "H265 aggregation packet", kNone},
        {"ap-vps", "H265 AP contains NALU type 32 (vps)", kNone},
        {"bad-aggregation-packet", "H265 AP has trailing data", kApIssue}}},
      {"AP unit of one byte is skipped",
       {0x60, 0x01, 0x00, 0x01, 0x40, 0x00, 0x02, 0x44, 0x01},
       {{"aggregation-packet", "H265 aggregation packet", kNone}, {"ap-pps", "H265 AP contains NALU type 34 (pps)", kNone}}},
      {"FU of two bytes", {0x62, 0x01}, {{"bad-fu", "H265 FU packet shorter than FU header", "H265 FU fragment incomplete"}}},
      {"FU start and end", {0x62, 0x01, 0xD3}, {{"broken-fu", "H265 FU start and end bits are both set", "H265 broken FU fragment"}}},
      {"FU end without start",
       {0x62, 0x01, 0x53, 0x00},
       {{"missing-fu-start", "H265 FU continuation/end without start fragment", "H265 FU missing start fragment"},
        {"fu-end-idr/cra", "H265 fragmented NALU end type 19", kNone}}},
      {"FU start of a trail", {0x62, 0x01, 0x81}, {{"fu-start-trail", "H265 fragmented NALU start type 1", kNone}}},
  };
  for (const auto& c : cases) {
    // A start left open by one case would turn the missing start of another into a normal end, so
    // each case gets its own depacketizer.
    H265Depacketizer d = registered();
    const auto events = push(d, packet("rtp-1"), c.payload);
    EXPECT_EQ(unit_rows(events), c.units) << c.name;
    EXPECT_EQ(events.size(), c.units.size()) << c.name << ": only unit events, no codec state";
  }
}

TEST(H265Depacketizer, RegistersOnlyH265Tracks) {
  H265Depacketizer d;
  // Three tracks, one registration: HEVC counts as H265 and has a payload type, h265 lacks one,
  // and H264 is another codec.
  d.register_payload_types({track("HEVC", 98), track("h265", std::nullopt), track("H264", 96)});
  EXPECT_EQ(labels(push(d, packet("a", 1, 98), Bytes{0x40, 0x01})), std::vector<std::string>{"vps"});
  EXPECT_TRUE(push(d, packet("b", 1, 96), Bytes{0x40, 0x01}).empty());
  H265Depacketizer empty;
  // Under a registered payload type an empty payload gives an empty-payload unit. Here nothing
  // comes out, so an unknown payload type silences even a malformed packet.
  EXPECT_TRUE(push(empty, packet("c", 1, 98), Bytes{}).empty());
}

TEST(H265Depacketizer, UnitsCarryCodecPacketIdAndTimestamp) {
  H265Depacketizer d = registered();
  const auto events = push(d, packet("rtp-7"), Bytes{0x40, 0x01});
  const MediaUnit& unit = *events.at(0).unit();
  EXPECT_EQ(unit.codec_name(), "h265");
  EXPECT_EQ(unit.packet_id, "rtp-7");
  EXPECT_EQ(unit.rtp_timestamp, 9000u);
  EXPECT_EQ(unit.slice_type, std::nullopt);
}

TEST(H265Depacketizer, FollowsFragmentsAndFlushesOpenOnes) {
  H265Depacketizer d = registered();
  EXPECT_EQ(labels(push(d, packet("rtp-1"), Bytes{0x62, 0x01, 0x93, 0xAA})), std::vector<std::string>{"fu-start-idr/cra"});
  // 0x13 has neither the start nor the end bit: a middle fragment of type 19, silent while its
  // start is open.
  EXPECT_TRUE(push(d, packet("rtp-2"), Bytes{0x62, 0x01, 0x13, 0xAA}).empty());
  EXPECT_EQ(labels(push(d, packet("rtp-3"), Bytes{0x62, 0x01, 0x53, 0xAA})), std::vector<std::string>{"fu-end-idr/cra"});
  EXPECT_TRUE(flush(d).empty());

  (void)push(d, packet("rtp-4"), Bytes{0x62, 0x01, 0x81, 0xAA});
  // The second round must equal the first, which shows that flush reports the fragment but leaves
  // it open.
  for (int round = 0; round < 2; ++round) {
    const auto events = flush(d);
    ASSERT_EQ(events.size(), 1u);
    const MediaUnit& unit = *events[0].unit();
    EXPECT_EQ(unit.label(), "incomplete-fu");
    EXPECT_EQ(unit.message(), "SSRC 0x0000beef H265 FU for NAL type 1 never saw end fragment");
    EXPECT_EQ(unit.detail(), "H265 FU fragment incomplete");
    EXPECT_EQ(unit.packet_id, "rtp-4");
    // The start packet had timestamp 9000, but the unit made at flush carries over only its packet
    // id.
    EXPECT_EQ(unit.rtp_timestamp, std::nullopt);
  }
}

// The codec-state event is the H.264 record (profile and level bytes, H.264 IDR timing), and
// no caller takes it from either depacketizer's stream: the H.265 one emits units only, by
// design, at flush as on every packet.
TEST(H265Depacketizer, EmitsUnitsOnlyAndNoCodecState) {
  H265Depacketizer d = registered();
  // One unit per payload makes five. The last payload is a fragment start with no end, which
  // leaves exactly one unit for the flush below.
  const Bytes payloads[] = {{0x40, 0x01, 0x0C}, {0x42, 0x01, 0x01}, {0x44, 0x01, 0xC0}, {0x26, 0x01, 0xAF},
                            {0x62, 0x01, 0x93, 0xAA}};
  std::size_t units = 0;
  for (const auto& payload : payloads) {
    for (const auto& event : push(d, packet("rtp-1"), payload)) {
      EXPECT_EQ(event.codec_state(), nullptr);
      units += event.unit() != nullptr;
    }
  }
  EXPECT_EQ(units, 5u);
  const auto flushed = flush(d);
  ASSERT_EQ(flushed.size(), 1u);
  EXPECT_NE(flushed[0].unit(), nullptr);
}

}  // namespace
}  // namespace korvane::media
