/*
 * Tests the H.264 depacketizer packet by packet: a payload goes in through push, and the resulting
 * events are compared as rows of label, message and detail. A packet of a registered type with a
 * non-empty payload gives its units first and a codec state last. The depacketizer keeps parameter
 * sets, IDR timestamps, warnings and open fragments between packets, so tests of one payload start
 * from a new instance, while tests of that memory push several packets into the same one and
 * depend on their order.
 */
#include "codecs/h264/packetization/h264_depacketizer.hpp"

#include <gtest/gtest.h>

#include "media_unit_matchers.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::labels;
using testing::unit_rows;
using testing::UnitRow;

// Without SPS and PPS the track registers its payload type but supplies no parameter sets. The
// codec name is a parameter so that a test can also offer a track that is not H.264.
MediaTrack h264_track(std::uint8_t pt, std::optional<std::string> sps = std::nullopt,
                      std::optional<std::string> pps = std::nullopt, std::string codec = "H264") {
  return MediaTrack{"m0-pt" + std::to_string(pt), "video", codec, common::video_codec_named(codec), 90000, pt, std::move(sps), std::move(pps)};
}

// The summary views its id, so ids are literals.
RtpPacketSummary packet(std::string_view id, std::uint32_t ts = 3000, std::uint32_t ssrc = 0x0A0B0C0D,
                        std::uint8_t pt = 96) {
  // The sequence is left at its default, so packets built here share one number. A repeated number
  // is not a gap, so the fragment tests below get no gap units.
  RtpPacketSummary p;
  p.id = id;
  p.rtp_timestamp = ts;
  p.ssrc = ssrc;
  p.payload_type = pt;
  return p;
}

// Payload type 96 is registered, so packets are not ignored, but no parameter sets are known, so
// slices still draw the ordering warnings.
H264Depacketizer seeded() {
  H264Depacketizer d;
  (void)d.seed_from_sdp({h264_track(96)});
  return d;
}

// A new list per call means the result holds the events of this packet alone.
MediaEvents push(H264Depacketizer& d, const RtpPacketSummary& p, const Bytes& payload) {
  MediaEvents events;
  d.push_packet(p, payload, events);
  return events;
}

// Takes the depacketizer as const: flushing reports open fragments without closing them.
MediaEvents flush(const H264Depacketizer& d) {
  MediaEvents events;
  d.flush(events);
  return events;
}

// The empty check comes first because back() on an empty list is undefined.
bool ends_with_codec_state(const MediaEvents& events) {
  return !events.empty() && events.back().codec_state() != nullptr;
}

// The third column of a row whose unit has no detail text.
const std::optional<std::string> kNone;

struct PayloadCase {
  const char* name;
  Bytes payload;
  std::vector<UnitRow> units;
};

TEST(H264Depacketizer, ClassifiesSinglePayloads) {
  // In the STAP-A rows a 16-bit size precedes each NAL unit: after 0x18, size 4 takes the SPS
  // bytes and size 2 the PPS bytes. A bad size ends the reading but keeps the units already found,
  // while a bad NAL header is reported and the next unit is still read. In the FU-A rows 0xC5 is
  // 0x80 + 0x40 + 5, start and end at once. An end without a start gives both the missing-start
  // report and fu-a-end.
  const PayloadCase cases[] = {
      {"SPS", {0x67, 0x42, 0xC0, 0x1F}, {{"sps", "H264 NALU type 7 (sps)", kNone}}},
      {"PPS", {0x68, 0xCE}, {{"pps", "H264 NALU type 8 (pps)", kNone}}},
      {"SEI", {0x06, 0x05}, {{"sei", "H264 NALU type 6 (sei)", kNone}}},
      {"AUD", {0x09, 0xF0}, {{"aud", "H264 NALU type 9 (aud)", kNone}}},
      {"other", {0x0C}, {{"other", "H264 NALU type 12 (other)", kNone}}},
      {"IDR before parameter sets",
       {0x65, 0x88},
       {{"idr", "H264 NALU type 5 (idr)", "IDR without SPS/PPS before it"}}},
      {"slice before parameter sets",
       {0x41, 0x9A},
       {{"non-idr", "H264 NALU type 1 (non-idr)", "first video frame before SPS/PPS"}}},
      {"forbidden bit", {0xE5, 0x88}, {{"invalid-nal-header", "forbidden_zero_bit is set", "invalid H264 NAL header"}}},
      {"STAP-A with SPS and PPS",
       {0x18, 0x00, 0x04, 0x67, 0x42, 0xC0, 0x1F, 0x00, 0x02, 0x68, 0xCE},
       {{"stap-a-sps", "H264 NALU type 7 (sps)", kNone}, {"stap-a-pps", "H264 NALU type 8 (pps)", kNone}}},
      {"STAP-A header only", {0x18}, {}},
      {"STAP-A with one byte over", {0x18, 0x00}, {{"bad-stap-a", "STAP-A packet has trailing data", "suspicious H264 STAP-A packet"}}},
      {"STAP-A second size 0",
       {0x18, 0x00, 0x02, 0x68, 0xCE, 0x00, 0x00, 0x68},
       {{"stap-a-pps", "H264 NALU type 8 (pps)", kNone},
        {"bad-stap-a", "Invalid STAP-A NALU size", "suspicious H264 STAP-A packet"}}},
      {"STAP-A size past the end",
       {0x18, 0x00, 0x09, 0x68, 0xCE},
       {{"bad-stap-a", "Invalid STAP-A NALU size", "suspicious H264 STAP-A packet"}}},
      {"STAP-A bad header inside keeps reading",
       {0x18, 0x00, 0x01, 0xE8, 0x00, 0x01, 0x09},
       {{"invalid-nal-header", "forbidden_zero_bit is set", "invalid H264 NAL header"},
        {"stap-a-aud", "H264 NALU type 9 (aud)", kNone}}},
      {"FU-A of one byte", {0x7C}, {{"bad-fu-a", "FU-A packet shorter than FU header", "H264 FU-A fragment incomplete"}}},
      {"FU-A start and end", {0x7C, 0xC5, 0x00}, {{"broken-fu-a", "FU-A start and end bits are both set", "H264 broken FU-A fragment"}}},
      {"FU-A of type 0", {0x7C, 0x80}, {{"broken-fu-a", "FU-A original NAL type 0 is invalid", "H264 broken FU-A fragment"}}},
      {"FU-A of type 24", {0x7C, 0x18}, {{"broken-fu-a", "FU-A original NAL type 24 is invalid", "H264 broken FU-A fragment"}}},
      {"FU-A end without start",
       {0x7C, 0x45, 0x00},
       {{"missing-fu-a-start", "FU-A continuation/end without start fragment", "H264 FU-A missing start fragment"},
        {"fu-a-end", "Fragmented NALU end", kNone}}},
      {"FU-A middle without start",
       {0x7C, 0x05, 0x00},
       {{"missing-fu-a-start", "FU-A continuation/end without start fragment", "H264 FU-A missing start fragment"}}},
      {"FU-A start with F set",
       {0xFC, 0x81, 0x00},
       {{"invalid-nal-header", "forbidden_zero_bit is set", "invalid H264 NAL header"},
        {"fu-a-start", "Fragmented NALU start", kNone}}},
      {"type 0", {0x00}, {{"unsupported-0", "Unsupported H264 RTP packetization type 0", "unsupported H264 packetization in current analyzer"}}},
  };
  for (const auto& c : cases) {
    // A new instance per row keeps an SPS or an open fragment of one row from changing the result
    // of the next.
    H264Depacketizer d = seeded();
    const auto events = push(d, packet("rtp-1"), c.payload);
    EXPECT_EQ(unit_rows(events), c.units) << c.name;
    EXPECT_TRUE(ends_with_codec_state(events)) << c.name;
    // The extra event is the codec state, which comes even when a payload yields no unit, as with
    // the bare STAP-A header.
    EXPECT_EQ(events.size(), c.units.size() + 1) << c.name;
  }
}

TEST(H264Depacketizer, UnsupportedPacketizationTypes) {
  // 24 and 28 are left out because they are STAP-A and FU-A, which are supported.
  for (std::uint8_t type : {25, 26, 27, 29, 30, 31}) {
    H264Depacketizer d = seeded();
    const auto events = push(d, packet("rtp-1"), {type, 0x00});
    EXPECT_EQ(labels(events), std::vector<std::string>{"unsupported-" + std::to_string(type)});
  }
}

TEST(H264Depacketizer, UnitsCarryCodecPacketIdAndTimestamp) {
  H264Depacketizer d = seeded();
  const auto events = push(d, packet("rtp-42", 123456), {0x67, 0x42, 0xC0, 0x1F});
  const MediaUnit& unit = *events.at(0).unit();
  EXPECT_EQ(unit.codec_name(), "h264");
  EXPECT_EQ(unit.packet_id, "rtp-42");
  EXPECT_EQ(unit.rtp_timestamp, 123456u);
  EXPECT_EQ(unit.slice_type, std::nullopt);
  // Read from the SPS bytes after the NAL header: 0x42 is profile 66 and 0x1F is level 31.
  EXPECT_EQ(events.back().codec_state()->profile_level.value().text(), "profile_idc=66 level_idc=31");
  EXPECT_TRUE(events.back().codec_state()->sps_seen);
}

TEST(H264Depacketizer, IgnoresUnregisteredPayloadTypes) {
  H264Depacketizer unseeded;
  EXPECT_TRUE(push(unseeded, packet("rtp-1"), {0x65, 0x88}).empty());
  H264Depacketizer d = seeded();
  EXPECT_TRUE(push(d, packet("rtp-1", 0, 1, 97), {0x65, 0x88}).empty());
  // The payload type is checked before the payload, so an empty payload of an unregistered type
  // gives no issue either.
  EXPECT_TRUE(push(d, packet("rtp-1", 0, 1, 97), {}).empty());
}

TEST(H264Depacketizer, EmptyPayloadGivesOnlyTheIssue) {
  H264Depacketizer d = seeded();
  const auto events = push(d, packet("rtp-1"), {});
  // Unlike the other payloads of a registered type, an empty one is not followed by a codec state.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(unit_rows(events), (std::vector<UnitRow>{{"empty-payload", "H264 RTP payload is empty", "malformed RTP payload"}}));
}

TEST(H264Depacketizer, SeedsFromSdp) {
  H264Depacketizer d;
  // Three tracks cover three outcomes: a usable one, one of another codec that is skipped, and one
  // with a lower-case codec name and an undecodable SPS that is still registered.
  const auto events = d.seed_from_sdp({h264_track(96, "Z0LAHw==", "aM4="), h264_track(97, std::nullopt, std::nullopt, "PCMU"),
                                       h264_track(98, "%%%", std::nullopt, "h264")});
  // One codec state sums up the whole call, not one per track.
  ASSERT_EQ(events.size(), 1u);
  const H264CodecState& state = *events[0].codec_state();
  EXPECT_TRUE(state.sps_seen);
  EXPECT_TRUE(state.pps_seen);
  // The undecodable SPS of the later track leaves the profile of the first.
  EXPECT_EQ(state.profile_level.value().text(), "profile_idc=66 level_idc=31");
  EXPECT_FALSE(push(d, packet("a", 0, 1, 96), {0x09, 0xF0}).empty());
  EXPECT_FALSE(push(d, packet("b", 0, 1, 98), {0x09, 0xF0}).empty());
  EXPECT_TRUE(push(d, packet("c", 0, 1, 97), {0x09, 0xF0}).empty());
  // With both parameter sets known from the SDP, an IDR carries no warning.
  EXPECT_EQ(unit_rows(push(d, packet("d", 0, 1, 96), {0x65, 0x88})),
            (std::vector<UnitRow>{{"idr", "H264 NALU type 5 (idr)", kNone}}));
}

TEST(H264Depacketizer, KeepsEachOrderingWarningOnce) {
  H264Depacketizer d = seeded();
  (void)push(d, packet("a", 0), {0x65, 0x88});
  (void)push(d, packet("b", 0), {0x65, 0x88});
  // The second IDR repeats the first one's warning and adds nothing; the slice adds a different
  // one. The list keeps the order in which the warnings first arose.
  const auto events = push(d, packet("c", 3000), {0x41, 0x9A});
  EXPECT_EQ(events.back().codec_state()->warnings.texts(),
            (std::vector<std::string>{"IDR without SPS/PPS before it", "first video frame before SPS/PPS"}));
}

TEST(H264Depacketizer, TracksIdrTimestamps) {
  H264Depacketizer d = seeded();
  // Returns a copy, since the event list it reads from is a temporary. Each call pushes another
  // IDR into the same depacketizer, so the order of the calls below matters.
  auto state = [&](std::uint32_t ts) { return *push(d, packet("p", ts), {0x65, 0x88}).back().codec_state(); };
  auto first = state(1000);
  EXPECT_TRUE(first.idr_seen);
  EXPECT_EQ(first.first_idr_timestamp, 1000u);
  EXPECT_EQ(first.idr_interval, std::nullopt);
  EXPECT_EQ(state(1000).idr_interval, 0u);  // two slices of one picture
  EXPECT_EQ(state(91000).idr_interval, 90000u);
  // The unsigned difference is 4294876301, so a timestamp that wraps, or jumps back as here, still
  // gives a defined interval.
  EXPECT_EQ(state(5).idr_interval, 5u - 91000u);  // modulo 2^32
  EXPECT_EQ(state(5).first_idr_timestamp, 1000u);
}

TEST(H264Depacketizer, FollowsFragmentsPerSsrc) {
  H264Depacketizer d = seeded();
  const auto start = push(d, packet("rtp-1"), {0x7C, 0x85, 0x88, 0x80});
  EXPECT_EQ(labels(start), (std::vector<std::string>{"idr", "fu-a-start"}));
  EXPECT_TRUE(ends_with_codec_state(start));
  const auto middle = push(d, packet("rtp-2"), {0x7C, 0x05, 0x11});
  EXPECT_TRUE(labels(middle).empty());
  EXPECT_TRUE(ends_with_codec_state(middle));
  // Another SSRC has no open fragment.
  EXPECT_EQ(labels(push(d, packet("rtp-x", 0, 0x99), {0x7C, 0x45, 0x11})),
            (std::vector<std::string>{"missing-fu-a-start", "fu-a-end"}));
  // The end fragment of SSRC 0x99 did not close this one, so it ends without a missing-start
  // report.
  const auto end = push(d, packet("rtp-3"), {0x7C, 0x45, 0x11});
  EXPECT_EQ(labels(end), (std::vector<std::string>{"fu-a-end"}));
  EXPECT_TRUE(ends_with_codec_state(end));
  // Closed: a further end has no start.
  EXPECT_EQ(labels(push(d, packet("rtp-4"), {0x7C, 0x45, 0x11})),
            (std::vector<std::string>{"missing-fu-a-start", "fu-a-end"}));
  EXPECT_TRUE(labels(flush(d)).empty());
}

TEST(H264Depacketizer, FlushReportsOpenFragmentsAndKeepsThem) {
  H264Depacketizer d = seeded();
  (void)push(d, packet("rtp-1"), {0x7C, 0x85, 0x88});
  (void)push(d, packet("rtp-2"), {0x7C, 0x81, 0x9A});  // reports the first cut off and replaces it
  // The second round must give the same report as the first, which shows that a flush leaves the
  // fragment open.
  for (int round = 0; round < 2; ++round) {
    const auto events = flush(d);
    // One open fragment and the codec state: the second start took the place of the first in this
    // SSRC.
    ASSERT_EQ(events.size(), 2u);
    const MediaUnit& unit = *events[0].unit();
    EXPECT_EQ(unit.label(), "incomplete-fu-a");
    EXPECT_EQ(unit.message(), "SSRC 0x0a0b0c0d FU-A for NAL type 1 never saw end fragment");
    EXPECT_EQ(unit.detail(), "H264 FU-A fragment incomplete");
    EXPECT_EQ(unit.packet_id, "rtp-2");
    // A flush has no packet behind it and gives no timestamp, whereas a cut-off unit reported by a
    // later packet carries its own.
    EXPECT_EQ(unit.rtp_timestamp, std::nullopt);
    EXPECT_EQ(unit.codec_name(), "h264");
    EXPECT_NE(events[1].codec_state(), nullptr);
  }
}

}  // namespace
}  // namespace korvane::media
