/*
 * Checks the bounded list of fragment starts, keyed by SSRC, first directly and then through the
 * two depacketizers that show its effects. A start fragment opens an entry, an end fragment closes
 * it, and flush reports what is still open, newest first, without removing it. A second start for
 * a held SSRC replaces the entry in place, while a new SSRC is refused once kMaxOpenFragments are
 * held. The push and flush templates serve both depacketizers, each of which has to learn its
 * payload type before the first push.
 */
#include "codecs/open_fragments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "media_unit_matchers.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::labels;

// The summary views its id, which must outlive the push.
RtpPacketSummary packet(std::string_view id, std::uint32_t ssrc, std::uint8_t pt) {
  RtpPacketSummary p;
  p.id = id;
  p.rtp_timestamp = 3000;
  p.ssrc = ssrc;
  p.payload_type = pt;
  return p;
}

template <typename Depacketizer>
MediaEvents push(Depacketizer& d, const RtpPacketSummary& p, const Bytes& payload) {
  MediaEvents events;
  d.push_packet(p, payload, events);
  return events;
}

template <typename Depacketizer>
MediaEvents flush(const Depacketizer& d) {
  MediaEvents events;
  d.flush(events);
  return events;
}

// Appends the packet id to the message, since the id tells which of several starts on one SSRC was
// kept.
std::vector<std::string> messages_of_units(const MediaEvents& events) {
  std::vector<std::string> out;
  for (const auto& event : events) {
    if (const MediaUnit* unit = event.unit()) out.push_back(unit->message() + " @" + std::string(unit->packet_id));
  }
  return out;
}

const Bytes kH264Start = {0x7C, 0x85, 0x88};  // FU-A start of an IDR
// 0x7C & 0x1F is 28, an FU-A. In the second byte 0x80 marks the start, 0x40 the end and the low
// five bits the type, so 0x45 ends type 5.
const Bytes kH264End = {0x7C, 0x45, 0x11};
const Bytes kH265Start = {0x62, 0x01, 0x93, 0xAA};  // FU start of NAL type 19
const Bytes kH265End = {0x62, 0x01, 0x53, 0xAA};

H264Depacketizer seeded_h264() {
  H264Depacketizer d;
  (void)d.seed_from_sdp({MediaTrack{"m0-pt96", "video", "H264", common::VideoCodec::H264, 90000, 96, std::nullopt, std::nullopt}});
  return d;
}

H265Depacketizer seeded_h265() {
  H265Depacketizer d;
  d.register_payload_types({MediaTrack{"m0-pt97", "video", "H265", common::VideoCodec::H265, 90000, 97, std::nullopt, std::nullopt}});
  return d;
}

TEST(OpenFragments, ReplacingKeepsThePlaceAndClosingReportsWhetherOpen) {
  OpenFragments open;
  EXPECT_TRUE(open.open(1, "rtp-1", 5));
  EXPECT_TRUE(open.open(2, "rtp-2", 1));
  // SSRC 1 gets a new id and type but stays older than SSRC 2, hence 2 before 1 in the expected
  // list.
  EXPECT_TRUE(open.open(1, "rtp-3", 7));
  std::vector<std::string> seen;
  open.for_each_newest_first([&seen](std::uint32_t ssrc, const FuStart& start) {
    seen.push_back(std::to_string(ssrc) + ":" + start.packet_id + ":" + std::to_string(start.nal_type));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"2:rtp-2:1", "1:rtp-3:7"}));
  EXPECT_TRUE(open.close(1));
  EXPECT_FALSE(open.close(1));
  EXPECT_FALSE(open.contains(1));
  EXPECT_TRUE(open.contains(2));
}

TEST(OpenFragments, LongPacketIdsSurviveClosingAndReopening) {
  OpenFragments open;
  // At 40 and 34 characters the ids exceed the inline buffer of common std::string
  // implementations, so they live on the heap and a mix-up between closed and reopened entries
  // would show.
  const std::string first(40, 'a');
  const std::string second = "rtp-" + std::string(30, 'b');
  EXPECT_TRUE(open.open(7, first, 5));
  EXPECT_TRUE(open.close(7));
  EXPECT_TRUE(open.open(8, second, 1));
  EXPECT_TRUE(open.open(9, first, 1));
  std::vector<std::string> ids;
  open.for_each_newest_first([&ids](std::uint32_t, const FuStart& start) { ids.push_back(start.packet_id); });
  EXPECT_EQ(ids, (std::vector<std::string>{first, second}));
}

TEST(OpenFragments, RefusesFurtherSsrcsWhenFullButStillReplacesHeldOnes) {
  OpenFragments open;
  // Holds SSRCs 0 to kMaxOpenFragments - 1. The steps below need 3 to be among them and 1000 not,
  // so the limit must lie above 3 and at or below 1000.
  for (std::uint32_t ssrc = 0; ssrc < kMaxOpenFragments; ++ssrc) EXPECT_TRUE(open.open(ssrc, "rtp", 1));
  EXPECT_FALSE(open.open(1000, "rtp-x", 1));
  EXPECT_FALSE(open.contains(1000));
  EXPECT_TRUE(open.open(3, "rtp-y", 5));
  // Room again once one closes.
  EXPECT_TRUE(open.close(0));
  EXPECT_TRUE(open.open(1000, "rtp-z", 1));
}

TEST(H264Depacketizer, FlushReportsOpenFragmentsNewestFirst) {
  H264Depacketizer d = seeded_h264();
  (void)push(d, packet("rtp-1", 0x11, 96), kH264Start);
  (void)push(d, packet("rtp-2", 0x22, 96), kH264Start);
  (void)push(d, packet("rtp-3", 0x33, 96), kH264Start);
  (void)push(d, packet("rtp-4", 0x11, 96), kH264Start);  // a new start for 0x11 keeps its place
  (void)push(d, packet("rtp-5", 0x22, 96), kH264End);
  EXPECT_EQ(messages_of_units(flush(d)),
            (std::vector<std::string>{"SSRC 0x00000033 FU-A for NAL type 5 never saw end fragment @rtp-3",
                                      "SSRC 0x00000011 FU-A for NAL type 5 never saw end fragment @rtp-4"}));
}

// A flood of fragment starts from ever new SSRCs keeps at most kMaxOpenFragments of them: the
// starts beyond are still reported, their ends are reported as ends without a start, and the
// fragments already open are kept and closed as usual.
TEST(H264Depacketizer, FragmentStartsOfTooManySsrcsAreReportedButNotKept) {
  H264Depacketizer d = seeded_h264();
  for (std::uint32_t ssrc = 1; ssrc <= kMaxOpenFragments + 10; ++ssrc) {
    EXPECT_EQ(labels(push(d, packet("rtp-" + std::to_string(ssrc), ssrc, 96), kH264Start)),
              (std::vector<std::string>{"idr", "fu-a-start"}));
  }
  EXPECT_EQ(labels(flush(d)).size(), kMaxOpenFragments);
  // SSRC kMaxOpenFragments + 5 was refused, so its end lacks a start. SSRC 1 was held, so its end
  // stands alone and lowers the flush count by one.
  EXPECT_EQ(labels(push(d, packet("rtp-e1", kMaxOpenFragments + 5, 96), kH264End)),
            (std::vector<std::string>{"missing-fu-a-start", "fu-a-end"}));
  EXPECT_EQ(labels(push(d, packet("rtp-e2", 1, 96), kH264End)), (std::vector<std::string>{"fu-a-end"}));
  EXPECT_EQ(labels(flush(d)).size(), kMaxOpenFragments - 1);
}

TEST(H265Depacketizer, FlushReportsOpenFragmentsNewestFirstAndBoundsThem) {
  H265Depacketizer d = seeded_h265();
  (void)push(d, packet("rtp-1", 0x11, 97), kH265Start);
  (void)push(d, packet("rtp-2", 0x22, 97), kH265Start);
  EXPECT_EQ(messages_of_units(flush(d)),
            (std::vector<std::string>{"SSRC 0x00000022 H265 FU for NAL type 19 never saw end fragment @rtp-2",
                                      "SSRC 0x00000011 H265 FU for NAL type 19 never saw end fragment @rtp-1"}));
  // The flush above left 0x11 and 0x22 open, so two places are taken: SSRCs 100 to 100 +
  // kMaxOpenFragments - 3 fit and the last two are refused. That is why the end for the very last
  // one reports a missing start.
  for (std::uint32_t ssrc = 100; ssrc < 100 + kMaxOpenFragments; ++ssrc) {
    (void)push(d, packet("rtp-f", ssrc, 97), kH265Start);
  }
  EXPECT_EQ(flush(d).size(), kMaxOpenFragments);
  const auto end = labels(push(d, packet("rtp-e", 100 + kMaxOpenFragments - 1, 97), kH265End));
  ASSERT_FALSE(end.empty());
  EXPECT_EQ(end.front(), "missing-fu-start");
}

}  // namespace
}  // namespace korvane::media
