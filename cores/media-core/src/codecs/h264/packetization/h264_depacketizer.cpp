#include "codecs/h264/packetization/h264_depacketizer.hpp"

#include <algorithm>
#include <string>

#include "codecs/codec_names.hpp"
#include "codecs/h264/packetization/h264_nal_kind.hpp"
#include "common/base64.hpp"
#include "common/network_order.hpp"

namespace korvane::media {
namespace {

constexpr const char* kCodec = "h264";
constexpr std::uint8_t kStapA = 24;
constexpr std::uint8_t kFuA = 28;

bool is_single_nal_type(std::uint8_t type) { return type >= 1 && type <= 23; }

std::string profile_level_text(std::uint8_t profile_idc, std::uint8_t level_idc) {
  return "profile_idc=" + std::to_string(profile_idc) + " level_idc=" + std::to_string(level_idc);
}

}  // namespace

MediaEvents H264Depacketizer::seed_from_sdp(const std::vector<MediaTrack>& tracks) {
  for (const MediaTrack& track : tracks) {
    if (!is_h264_codec(track.codec)) continue;
    if (track.payload_type) payload_types_.add(*track.payload_type);
    if (track.pps_b64) state_.pps_seen = true;
    if (track.sps_b64) {
      state_.sps_seen = true;
      // A parameter set that does not decode tells nothing more than that one was announced.
      auto sps = base64::decode_padded(*track.sps_b64);
      if (sps.ok() && sps->size() >= 4) state_.profile_level = profile_level_text((*sps)[1], (*sps)[3]);
    }
  }
  return {MediaEvent{MediaEvent::CodecState{state_}}};
}

MediaEvents H264Depacketizer::push_packet(const RtpPacketSummary& packet, ByteView payload) {
  MediaEvents out;
  push_packet_into(out, packet, payload);
  return out;
}

void H264Depacketizer::push_packet_into(MediaEvents& out, const RtpPacketSummary& packet, ByteView payload) {
  recycler_.begin();
  write_events(packet, payload, out);
  recycler_.finish(out);
}

void H264Depacketizer::write_events(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  if (payload_types_.empty() || !payload_types_.contains(packet.payload_type)) return;
  out.reserve(kTypicalUnitsPerPacket);
  if (payload.empty()) {
    recycler_.append_unit(out, kCodec, "empty-payload", "H264 RTP payload is empty", packet, "malformed RTP payload");
    return;
  }

  const std::uint8_t type = payload[0] & 0x1F;
  if (is_single_nal_type(type)) {
    classify_nal(packet, Nal{payload[0], payload.subspan(1)}, false, out);
  } else if (type == kStapA) {
    read_stap_a(packet, payload, out);
  } else if (type == kFuA) {
    read_fu_a(packet, payload, out);
  } else {
    recycler_.append_unit(out, kCodec, "unsupported-" + std::to_string(type),
        "Unsupported H264 RTP packetization type " + std::to_string(type), packet,
        "unsupported H264 packetization in current analyzer");
  }
  recycler_.append_codec_state(out, state_);
}

void H264Depacketizer::read_stap_a(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  std::size_t cursor = 1;
  while (cursor + 2 <= payload.size()) {
    const std::size_t size = read_be16(payload, cursor);
    if (size == 0 || cursor + 2 + size > payload.size()) {
      recycler_.append_unit(out, kCodec, "bad-stap-a", "Invalid STAP-A NALU size", packet,
          "suspicious H264 STAP-A packet");
      return;
    }
    const ByteView unit = payload.subspan(cursor + 2, size);
    classify_nal(packet, Nal{unit[0], unit.subspan(1)}, true, out);
    cursor += 2 + size;
  }
  if (cursor < payload.size()) {
    recycler_.append_unit(out, kCodec, "bad-stap-a", "STAP-A packet has trailing data", packet,
        "suspicious H264 STAP-A packet");
  }
}

void H264Depacketizer::read_fu_a(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  if (payload.size() < 2) {
    recycler_.append_unit(out, kCodec, "bad-fu-a", "FU-A packet shorter than FU header", packet,
        "H264 FU-A fragment incomplete");
    return;
  }
  const std::uint8_t indicator = payload[0];
  const std::uint8_t fu_header = payload[1];
  const bool start = (fu_header & 0x80) != 0;
  const bool end = (fu_header & 0x40) != 0;
  const std::uint8_t type = fu_header & 0x1F;

  if (start && end) {
    recycler_.append_unit(out, kCodec, "broken-fu-a", "FU-A start and end bits are both set", packet,
        "H264 broken FU-A fragment");
    return;
  }
  if (!is_single_nal_type(type)) {
    recycler_.append_unit(out, kCodec, "broken-fu-a", "FU-A original NAL type " + std::to_string(type) + " is invalid",
        packet, "H264 broken FU-A fragment");
    return;
  }
  if (start) {
    // Past kMaxOpenFragments SSRCs the start is still reported but not kept, so its end is
    // reported as one without a start.
    open_fragments_.open(packet.ssrc, packet.id, type);
    const auto rebuilt_header = static_cast<std::uint8_t>((indicator & 0xE0) | type);
    classify_nal(packet, Nal{rebuilt_header, payload.subspan(2)}, false, out);
    recycler_.append_unit(out, kCodec, "fu-a-start", "Fragmented NALU start", packet);
    return;
  }
  const bool was_open = end ? open_fragments_.close(packet.ssrc) : open_fragments_.contains(packet.ssrc);
  if (!was_open) {
    recycler_.append_unit(out, kCodec, "missing-fu-a-start", "FU-A continuation/end without start fragment", packet,
        "H264 FU-A missing start fragment");
  }
  if (end) {
    recycler_.append_unit(out, kCodec, "fu-a-end", "Fragmented NALU end", packet);
  }
}

void H264Depacketizer::classify_nal(const RtpPacketSummary& packet, const Nal& nal, bool from_stap_a,
                                    MediaEvents& out) {
  if (nal.header & 0x80) {
    recycler_.append_unit(out, kCodec, "invalid-nal-header", "forbidden_zero_bit is set", packet,
        "invalid H264 NAL header");
    return;
  }
  const std::uint8_t type = nal.header & 0x1F;
  const char* warning = note_nal(type, nal, packet.rtp_timestamp);
  if (warning && std::find(state_.warnings.begin(), state_.warnings.end(), warning) == state_.warnings.end()) {
    state_.warnings.emplace_back(warning);
  }
  const std::string_view label = from_stap_a ? h264::stap_a_label(type) : h264::nal_kind_name(type);
  recycler_.append_unit(out, kCodec, label, h264::nal_message(type), packet, warning);
}

const char* H264Depacketizer::note_nal(std::uint8_t nal_type, const Nal& nal, std::uint32_t rtp_timestamp) {
  const bool parameter_sets_seen = state_.sps_seen && state_.pps_seen;
  switch (nal_type) {
    case 1:
      if (!parameter_sets_seen) return "first video frame before SPS/PPS";
      return nullptr;
    case 5:
      state_.idr_seen = true;
      if (!state_.first_idr_timestamp) {
        state_.first_idr_timestamp = rtp_timestamp;
      } else if (last_idr_timestamp_) {
        state_.idr_interval = rtp_timestamp - *last_idr_timestamp_;
      }
      last_idr_timestamp_ = rtp_timestamp;
      if (!parameter_sets_seen) return "IDR without SPS/PPS before it";
      return nullptr;
    case 7:
      state_.sps_seen = true;
      // Unit bytes 1 and 3 are profile_idc and level_idc.
      if (nal.body.size() >= 3) state_.profile_level = profile_level_text(nal.body[0], nal.body[2]);
      return nullptr;
    case 8:
      state_.pps_seen = true;
      return nullptr;
    default:
      return nullptr;
  }
}

MediaEvents H264Depacketizer::flush() const {
  MediaEvents out;
  open_fragments_.for_each_newest_first([&out](std::uint32_t ssrc, const FuStart& start) {
    out.push_back(MediaEvent{MediaEvent::Unit{MediaUnit{
        kCodec, "incomplete-fu-a",
        "SSRC " + ssrc_hex(ssrc) + " FU-A for NAL type " + std::to_string(start.nal_type) + " never saw end fragment",
        start.packet_id, "H264 FU-A fragment incomplete", std::nullopt, std::nullopt}}});
  });
  out.push_back(MediaEvent{MediaEvent::CodecState{state_}});
  return out;
}

}  // namespace korvane::media
