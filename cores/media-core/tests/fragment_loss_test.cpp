// A fragmented NAL unit that lost a fragment says so, for H.264 (FU-A) and H.265 (FU) alike:
// a middle fragment after a sequence gap, a continuation without its start, and a unit whose
// end never came before the next unit of its SSRC began. The last is reported by the packet
// that showed it, under the lost unit's timestamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "media_unit_matchers.hpp"

namespace korvane::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One packet of a scripted stream: its sequence number, its picture's timestamp and what it
// carries.
enum class Piece { Start, Middle, End, Single };

struct Sent {
  std::uint16_t sequence;
  std::uint32_t timestamp;
  Piece piece;
};

// A unit as "label@packet/timestamp".
using Seen = std::vector<std::string>;

// The second byte is the FU header: 0x80 marks the start, 0x40 the end, and the low bits hold NAL
// type 1, so 0x81, 0x01 and 0x41 are three parts of one slice. Single carries the same NAL type
// unfragmented, which is why it too is labelled non-idr.
Bytes h264_payload(Piece piece) {
  switch (piece) {
    case Piece::Start: return {0x7C, 0x81, 0xAA};
    case Piece::Middle: return {0x7C, 0x01, 0xBB};
    case Piece::End: return {0x7C, 0x41, 0xCC};
    case Piece::Single: return {0x41, 0x9A};
  }
  return {};
}

// H.265 has a two-byte payload header, so the FU header with the same start and end bits sits in
// the third byte.
Bytes h265_payload(Piece piece) {
  switch (piece) {
    case Piece::Start: return {0x62, 0x01, 0x81, 0xAA};
    case Piece::Middle: return {0x62, 0x01, 0x01, 0xBB};
    case Piece::End: return {0x62, 0x01, 0x41, 0xCC};
    case Piece::Single: return {0x02, 0x01, 0x9A};
  }
  return {};
}

// Feeds the whole stream to one depacketizer, so an open fragment carries over from packet to
// packet, and lists the units in the order they were reported. The SSRC is fixed, which makes the
// packets one stream.
template <typename Depacketizer>
Seen run(Depacketizer& d, const std::vector<Sent>& stream, Bytes (*payload_of)(Piece)) {
  Seen seen;
  std::vector<std::string> ids;
  // Reserving the full count keeps the strings in place while the list grows, so a view of an
  // earlier id stays valid.
  ids.reserve(stream.size());
  MediaEvents events;
  for (const Sent& sent : stream) {
    ids.push_back("rtp-" + std::to_string(sent.sequence));
    RtpPacketSummary packet;
    packet.id = ids.back();
    packet.sequence = sent.sequence;
    packet.rtp_timestamp = sent.timestamp;
    packet.ssrc = 0x5EED;
    packet.payload_type = 96;
    d.push_packet(packet, payload_of(sent.piece), events);
    for (const auto& event : events) {
      // Events that hold no unit, such as codec states, are left out of the result.
      if (const MediaUnit* unit = event.unit()) {
        seen.push_back(std::string(unit->label()) + "@" + std::string(unit->packet_id) + "/" +
                       std::to_string(unit->rtp_timestamp.value_or(0)));
      }
    }
  }
  return seen;
}

// The payload type must be the 96 that run puts on its packets: the H.264 depacketizer gives no
// events for a type it was not seeded with.
Seen run_h264(const std::vector<Sent>& stream) {
  H264Depacketizer d;
  (void)d.seed_from_sdp({MediaTrack{"v", "video", "H264", common::VideoCodec::H264, 90000, 96, "Z0IAHg==", "aM4="}});
  return run(d, stream, h264_payload);
}

Seen run_h265(const std::vector<Sent>& stream) {
  H265Depacketizer d;
  d.register_payload_types({MediaTrack{"v", "video", "H265", common::VideoCodec::H265, 90000, 96, std::nullopt, std::nullopt}});
  return run(d, stream, h265_payload);
}

struct Case {
  const char* name;
  std::vector<Sent> stream;
  Seen h264;
  Seen h265;
};

TEST(FragmentLoss, AUnitThatLostAFragmentSaysSo) {
  // A middle fragment that follows in order adds no unit, so "whole" shows packets 1 and 3 only.
  // In "middle lost" the step from 2 to 4 is reported once; the unit stays open and packet 5 ends
  // it normally. When both an end and the next start are lost, packet 4 has timestamp 200 against
  // the open unit's 100, so it counts as a new unit without a start, not as a gap in the old one.
  // In the wrap case 65535 + 1 is 0 in 16 bits, so nothing is missing.
  const Case cases[] = {
      {"whole",
       {{1, 100, Piece::Start}, {2, 100, Piece::Middle}, {3, 100, Piece::End}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "fu-a-end@rtp-3/100"},
       {"fu-start-trail@rtp-1/100", "fu-end-trail@rtp-3/100"}},
      {"middle lost",
       {{1, 100, Piece::Start}, {2, 100, Piece::Middle}, {4, 100, Piece::Middle}, {5, 100, Piece::End}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "fu-a-gap@rtp-4/100", "fu-a-end@rtp-5/100"},
       {"fu-start-trail@rtp-1/100", "fu-gap@rtp-4/100", "fu-end-trail@rtp-5/100"}},
      {"last middle lost before the end",
       {{1, 100, Piece::Start}, {3, 100, Piece::End}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "fu-a-gap@rtp-3/100", "fu-a-end@rtp-3/100"},
       {"fu-start-trail@rtp-1/100", "fu-gap@rtp-3/100", "fu-end-trail@rtp-3/100"}},
      {"end lost, the next picture starts",
       {{1, 100, Piece::Start}, {2, 100, Piece::Middle}, {4, 200, Piece::Start}, {5, 200, Piece::End}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "incomplete-fu-a@rtp-4/100", "non-idr@rtp-4/200",
        "fu-a-start@rtp-4/200", "fu-a-end@rtp-5/200"},
       {"fu-start-trail@rtp-1/100", "incomplete-fu@rtp-4/100", "fu-start-trail@rtp-4/200", "fu-end-trail@rtp-5/200"}},
      {"end lost, a single NAL unit follows",
       {{1, 100, Piece::Start}, {3, 200, Piece::Single}, {4, 300, Piece::Single}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "incomplete-fu-a@rtp-3/100", "non-idr@rtp-3/200",
        "non-idr@rtp-4/300"},
       {"fu-start-trail@rtp-1/100", "incomplete-fu@rtp-3/100", "trail@rtp-3/200", "trail@rtp-4/300"}},
      {"start lost",
       {{2, 100, Piece::Middle}, {3, 100, Piece::End}},
       {"missing-fu-a-start@rtp-2/100", "missing-fu-a-start@rtp-3/100", "fu-a-end@rtp-3/100"},
       {"missing-fu-start@rtp-2/100", "missing-fu-start@rtp-3/100", "fu-end-trail@rtp-3/100"}},
      {"end of one picture and start of the next lost",
       {{1, 100, Piece::Start}, {4, 200, Piece::Middle}, {5, 200, Piece::End}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "incomplete-fu-a@rtp-4/100", "missing-fu-a-start@rtp-4/200",
        "missing-fu-a-start@rtp-5/200", "fu-a-end@rtp-5/200"},
       {"fu-start-trail@rtp-1/100", "incomplete-fu@rtp-4/100", "missing-fu-start@rtp-4/200",
        "missing-fu-start@rtp-5/200", "fu-end-trail@rtp-5/200"}},
      {"a repeated middle is no gap",
       {{1, 100, Piece::Start}, {2, 100, Piece::Middle}, {2, 100, Piece::Middle}, {3, 100, Piece::End}},
       {"non-idr@rtp-1/100", "fu-a-start@rtp-1/100", "fu-a-end@rtp-3/100"},
       {"fu-start-trail@rtp-1/100", "fu-end-trail@rtp-3/100"}},
      {"sequence numbers wrap inside the unit",
       {{65535, 100, Piece::Start}, {0, 100, Piece::Middle}, {1, 100, Piece::End}},
       {"non-idr@rtp-65535/100", "fu-a-start@rtp-65535/100", "fu-a-end@rtp-1/100"},
       {"fu-start-trail@rtp-65535/100", "fu-end-trail@rtp-1/100"}},
  };
  // run_h264 and run_h265 build a new depacketizer per call, so a fragment left open by one case
  // cannot reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_h264(c.stream), c.h264);
    EXPECT_EQ(run_h265(c.stream), c.h265);
  }
}

// Builds the unit by hand to check the wording alone. The codec is not set at first, so the first
// two checks also rely on a default-built unit using the H.264 wording; changing only the codec
// then switches both texts.
TEST(FragmentLoss, TextsOfTheNewReports) {
  MediaUnit gap;
  gap.kind = UnitKind::FragmentGap;
  gap.nal_type = 1;
  EXPECT_EQ(gap.message(), "FU-A continuation after missing fragments of its NAL unit");
  EXPECT_EQ(gap.detail(), "H264 FU-A fragment missing");
  gap.codec = common::VideoCodec::H265;
  EXPECT_EQ(gap.message(), "H265 FU continuation after missing fragments of its NAL unit");
  EXPECT_EQ(gap.detail(), "H265 FU fragment missing");
}

}  // namespace
}  // namespace korvane::media
