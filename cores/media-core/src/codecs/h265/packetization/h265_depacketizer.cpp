#include "codecs/h265/packetization/h265_depacketizer.hpp"

#include <string>

#include "codecs/codec_names.hpp"
#include "codecs/h265/packetization/h265_nal_kind.hpp"
#include "common/network_order.hpp"

namespace korvane::media {
namespace {

constexpr const char* kCodec = "h265";
constexpr std::uint8_t kAggregationPacket = 48;
constexpr std::uint8_t kFragmentationUnit = 49;
constexpr std::size_t kPayloadHeaderSize = 2;

std::uint8_t nal_type_of(std::uint8_t first_header_byte) { return (first_header_byte >> 1) & 0x3F; }

}  // namespace

void H265Depacketizer::register_payload_types(const std::vector<MediaTrack>& tracks) {
  for (const MediaTrack& track : tracks) {
    if (is_h265_codec(track.codec) && track.payload_type) payload_types_.add(*track.payload_type);
  }
}

MediaEvents H265Depacketizer::push_packet(const RtpPacketSummary& packet, ByteView payload) {
  MediaEvents out;
  push_packet_into(out, packet, payload);
  return out;
}

void H265Depacketizer::push_packet_into(MediaEvents& out, const RtpPacketSummary& packet, ByteView payload) {
  recycler_.begin();
  write_events(packet, payload, out);
  recycler_.finish(out);
}

void H265Depacketizer::write_events(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  if (payload_types_.empty() || !payload_types_.contains(packet.payload_type)) return;
  if (payload.size() < kPayloadHeaderSize) {
    recycler_.append_unit(out, kCodec, "empty-payload", "H265 RTP payload is shorter than a NALU header", packet,
        "malformed H265 RTP payload");
    return;
  }
  if (payload[0] & 0x80) {
    recycler_.append_unit(out, kCodec, "invalid-nal-header", "H265 forbidden_zero_bit is set", packet,
        "invalid H265 NAL header");
    return;
  }

  const std::uint8_t type = nal_type_of(payload[0]);
  if (type == kAggregationPacket) {
    read_aggregation(packet, payload, out);
  } else if (type == kFragmentationUnit) {
    read_fragment(packet, payload, out);
  } else {
    const unsigned temporal_id_plus1 = payload[1] & 0x07;
    recycler_.append_unit(out, kCodec, h265::nal_kind_name(type),
        h265::nal_texts(type).single_message[temporal_id_plus1],
        packet);
  }
}

void H265Depacketizer::read_aggregation(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  out.reserve(kTypicalUnitsPerPacket);
  recycler_.append_unit(out, kCodec, "aggregation-packet", "H265 aggregation packet", packet);
  std::size_t cursor = kPayloadHeaderSize;
  while (cursor + 2 <= payload.size()) {
    const std::size_t size = read_be16(payload, cursor);
    if (size == 0 || cursor + 2 + size > payload.size()) {
      recycler_.append_unit(out, kCodec, "bad-aggregation-packet", "Invalid H265 AP NALU size", packet,
          "suspicious H265 aggregation packet");
      return;
    }
    // A one-byte unit is shorter than a NAL header and names nothing.
    if (size >= 2) {
      const std::uint8_t type = nal_type_of(payload[cursor + 2]);
      const h265::NalTexts& texts = h265::nal_texts(type);
      recycler_.append_unit(out, kCodec, texts.aggregated_label, texts.aggregated_message, packet);
    }
    cursor += 2 + size;
  }
  if (cursor < payload.size()) {
    recycler_.append_unit(out, kCodec, "bad-aggregation-packet", "H265 AP has trailing data", packet,
        "suspicious H265 aggregation packet");
  }
}

void H265Depacketizer::read_fragment(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  if (payload.size() == kPayloadHeaderSize) {
    recycler_.append_unit(out, kCodec, "bad-fu", "H265 FU packet shorter than FU header", packet,
        "H265 FU fragment incomplete");
    return;
  }
  const std::uint8_t fu_header = payload[2];
  const bool start = (fu_header & 0x80) != 0;
  const bool end = (fu_header & 0x40) != 0;
  const std::uint8_t type = fu_header & 0x3F;

  if (start && end) {
    recycler_.append_unit(out, kCodec, "broken-fu", "H265 FU start and end bits are both set", packet,
        "H265 broken FU fragment");
    return;
  }
  if (start) {
    // Past kMaxOpenFragments SSRCs the start is still reported but not kept, so its end is
    // reported as one without a start.
    open_fragments_.open(packet.ssrc, packet.id, type);
    const h265::NalTexts& texts = h265::nal_texts(type);
    recycler_.append_unit(out, kCodec, texts.fu_start_label, texts.fu_start_message, packet);
    return;
  }
  const bool was_open = end ? open_fragments_.close(packet.ssrc) : open_fragments_.contains(packet.ssrc);
  if (!was_open) {
    recycler_.append_unit(out, kCodec, "missing-fu-start", "H265 FU continuation/end without start fragment", packet,
        "H265 FU missing start fragment");
  }
  if (end) {
    const h265::NalTexts& texts = h265::nal_texts(type);
    recycler_.append_unit(out, kCodec, texts.fu_end_label, texts.fu_end_message, packet);
  }
}

MediaEvents H265Depacketizer::flush() const {
  MediaEvents out;
  open_fragments_.for_each_newest_first([&out](std::uint32_t ssrc, const FuStart& start) {
    out.push_back(MediaEvent{MediaEvent::Unit{MediaUnit{
        kCodec, "incomplete-fu",
        "SSRC " + ssrc_hex(ssrc) + " H265 FU for NAL type " + std::to_string(start.nal_type) +
            " never saw end fragment",
        start.packet_id, "H265 FU fragment incomplete", std::nullopt, std::nullopt}}});
  });
  return out;
}

}  // namespace korvane::media
