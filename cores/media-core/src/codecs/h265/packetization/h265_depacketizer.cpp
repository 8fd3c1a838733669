/*
 * Splits H.265 RTP payloads into media unit events, written to a list that each public call
 * empties first. push_packet drops unregistered payload types, so register_payload_types has to
 * run before it yields anything. It then checks the payload header and hands aggregation packets
 * and fragments to their own readers. Started fragments are remembered in open_fragments_ across
 * packets, and flush reports those still open.
 */
#include "codecs/h265/packetization/h265_depacketizer.hpp"

#include "codecs/codec_names.hpp"
#include "common/network_order.hpp"

namespace korvane::media {
namespace {

constexpr std::uint8_t kAggregationPacket = 48;
constexpr std::uint8_t kFragmentationUnit = 49;
constexpr std::size_t kPayloadHeaderSize = 2;

// The type sits in bits 1 to 6 of the first header byte, below the forbidden bit: 0x40 gives 32
// and 0x62 gives 49, a fragmentation unit.
std::uint8_t nal_type_of(std::uint8_t first_header_byte) { return (first_header_byte >> 1) & 0x3F; }

void append(MediaEvents& out, const MediaUnit& unit) { out.push_back(MediaEvent{MediaEvent::Unit{unit}}); }

void append(MediaEvents& out, const RtpPacketSummary& packet, UnitKind kind, std::uint8_t nal_type = 0,
            std::uint8_t temporal_id_plus1 = 0) {
  MediaUnit unit;
  unit.codec = common::VideoCodec::H265;
  unit.kind = kind;
  unit.nal_type = nal_type;
  unit.temporal_id_plus1 = temporal_id_plus1;
  unit.rtp_timestamp = packet.rtp_timestamp;
  unit.packet_id = packet.id;
  out.push_back(MediaEvent{MediaEvent::Unit{unit}});
}

}  // namespace

void H265Depacketizer::register_payload_types(const std::vector<MediaTrack>& tracks) {
  for (const MediaTrack& track : tracks) {
    // Tracks without a payload type are skipped, since packets could not be matched to them.
    if (track.video_codec == common::VideoCodec::H265 && track.payload_type) payload_types_.add(*track.payload_type);
  }
}

void H265Depacketizer::push_packet(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  out.clear();
  if (payload_types_.empty() || !payload_types_.contains(packet.payload_type)) return;
  // Both header bytes must exist before payload[0] and payload[1] are read below.
  if (payload.size() < kPayloadHeaderSize) {
    append(out, packet, UnitKind::EmptyPayload);
    return;
  }
  if (payload[0] & 0x80) {
    append(out, packet, UnitKind::InvalidNalHeader);
    return;
  }

  const std::uint8_t type = nal_type_of(payload[0]);
  if (type == kAggregationPacket) {
    // Runs before this packet's own units are appended, so that anything it adds to the list
    // precedes them. The fragment branch leaves this to read_fragment, because a fragment may
    // continue the open unit.
    open_fragments_.end_cut_off(common::VideoCodec::H265, packet, out);
    read_aggregation(packet, payload, out);
  } else if (type == kFragmentationUnit) {
    read_fragment(packet, payload, out);
  } else {
    open_fragments_.end_cut_off(common::VideoCodec::H265, packet, out);
    append(out, packet, UnitKind::Nal, type, payload[1] & 0x07);
  }
}

void H265Depacketizer::read_aggregation(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  append(out, packet, UnitKind::AggregationPacket, kAggregationPacket);
  std::size_t cursor = kPayloadHeaderSize;
  // Each unit is a two-byte big-endian size followed by that many bytes. With the cursor at 2 and
  // a size of 3, the unit fills bytes 4 to 6 and the next size is read at 7.
  while (cursor + 2 <= payload.size()) {
    const std::size_t size = common::read_be16(payload, cursor);
    // After a bad size the next unit's position is unknown, so reading stops, but the units
    // already appended stay in the list.
    if (size == 0 || cursor + 2 + size > payload.size()) {
      append(out, packet, UnitKind::BadAggregationSize);
      return;
    }
    // A one-byte unit is shorter than a NAL header and names nothing.
    if (size >= 2) append(out, packet, UnitKind::AggregatedNal, nal_type_of(payload[cursor + 2]));
    cursor += 2 + size;
  }
  // Only a single leftover byte can get here, as two would have been read as another size.
  if (cursor < payload.size()) append(out, packet, UnitKind::AggregationTrailingData);
}

void H265Depacketizer::read_fragment(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  // push_packet has already refused shorter payloads, so equality is enough to show that the FU
  // header is missing.
  if (payload.size() == kPayloadHeaderSize) {
    append(out, packet, UnitKind::ShortFragment);
    return;
  }
  // The FU header holds the start bit, the end bit and the six-bit type of the original unit: 0x93
  // starts a type 19 unit and 0x53 ends one.
  const std::uint8_t fu_header = payload[2];
  const bool start = (fu_header & 0x80) != 0;
  const bool end = (fu_header & 0x40) != 0;
  const std::uint8_t type = fu_header & 0x3F;

  if (start && end) {
    append(out, packet, UnitKind::FragmentStartAndEnd, type);
    return;
  }
  if (start) {
    // The unit that this start cuts off, if there is one, is reported ahead of the new start. The
    // lookup must come before open() records the new fragment.
    if (const auto cut = open_fragments_.cut_off(common::VideoCodec::H265, packet)) append(out, *cut);
    // Past kMaxOpenFragments SSRCs the start is still reported but not kept, so its end is
    // reported as one without a start.
    open_fragments_.open(packet.ssrc, packet.id, type, packet.rtp_timestamp, packet.sequence);
    append(out, packet, UnitKind::FragmentStart, type);
    return;
  }
  open_fragments_.continue_unit(common::VideoCodec::H265, packet, type, end, out);
}

void H265Depacketizer::flush(MediaEvents& out) const {
  out.clear();
  open_fragments_.for_each_newest_first([&out](std::uint32_t ssrc, const FuStart& start) {
    MediaUnit unit;
    unit.codec = common::VideoCodec::H265;
    unit.kind = UnitKind::IncompleteFragment;
    unit.nal_type = start.nal_type;
    unit.ssrc = ssrc;
    unit.packet_id = start.packet_id;
    out.push_back(MediaEvent{MediaEvent::Unit{unit}});
  });
}

}  // namespace korvane::media
