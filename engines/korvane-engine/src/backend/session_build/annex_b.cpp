// Rebuilds the video elementary stream in Annex-B form from RTP payloads (RFC 6184 for H.264,
// RFC 7798 for H.265). Every NAL unit written is one the stream carried, byte for byte: a
// single or aggregated unit as its payload held it, a fragmented one only when its start, every
// middle fragment and its end came one after another in sequence. A fragmented unit that lost a
// fragment (to the network, or to a capture that cut its payload short) is left out whole,
// never written in part: a decoder reading the file meets the missing unit, not a wrong one.
#include <array>

#include "backend/session_build/reserve_bound.hpp"
#include "backend/session_build/session_builder.hpp"
#include "common/network_order.hpp"

namespace korvane::backend::session_build {

namespace {

constexpr std::array<std::uint8_t, 4> kStartCode = {0x00, 0x00, 0x00, 0x01};

}  // namespace

bool SessionBuilder::fits(std::size_t extra_bytes) {
  reserve_bound(annex_b_, domain::kMaxAnnexBBytes);
  // The limit is small, so the sum below cannot wrap once extra_bytes is checked first.
  const bool room = extra_bytes <= domain::kMaxAnnexBBytes &&
                    annex_b_.size() + extra_bytes <= domain::kMaxAnnexBBytes;
  if (!room) dropped_annex_b_bytes_ += extra_bytes;
  return room;
}

void SessionBuilder::append_nal(media::ByteView nal_unit) {
  if (!fits(kStartCode.size() + nal_unit.size())) return;
  annex_b_.insert(annex_b_.end(), kStartCode.begin(), kStartCode.end());
  annex_b_.insert(annex_b_.end(), nal_unit.begin(), nal_unit.end());
}

void SessionBuilder::start_fragmented_unit(const media::RtpPacketSummary& packet, media::ByteView rebuilt_header) {
  FragmentedUnit& unit = fragmented_unit_;
  unit.open = true;
  unit.ssrc = packet.ssrc;
  unit.rtp_timestamp = packet.rtp_timestamp;
  unit.next_sequence = packet.sequence;
  unit.bytes.assign(rebuilt_header.begin(), rebuilt_header.end());
  unit.size = unit.bytes.size();
}

void SessionBuilder::continue_fragmented_unit(const media::RtpPacketSummary& packet, media::ByteView body, bool end) {
  FragmentedUnit& unit = fragmented_unit_;
  if (!unit.open || packet.ssrc != unit.ssrc || packet.rtp_timestamp != unit.rtp_timestamp ||
      packet.sequence != unit.next_sequence) {
    unit.open = false;
    unit.bytes.clear();
    return;
  }
  unit.next_sequence = static_cast<std::uint16_t>(packet.sequence + 1);
  unit.size += body.size();
  // A unit that can no longer fit is only measured, so that memory stays within the limit.
  if (annex_b_.size() + kStartCode.size() + unit.size <= domain::kMaxAnnexBBytes) {
    unit.bytes.insert(unit.bytes.end(), body.begin(), body.end());
  } else {
    unit.bytes.clear();
  }
  if (!end) return;
  unit.open = false;
  if (unit.bytes.size() == unit.size) {
    append_nal(unit.bytes);
  } else {
    dropped_annex_b_bytes_ += kStartCode.size() + unit.size;
  }
  unit.bytes.clear();
}

void SessionBuilder::accumulate_payload(std::optional<media::VideoCodec> codec, const media::RtpPacketSummary& packet,
                                        media::ByteView payload) {
  if (payload.empty() || !codec) return;
  switch (*codec) {
    case media::VideoCodec::H264:
      accumulate_h264(packet, payload);
      return;
    case media::VideoCodec::H265:
      accumulate_h265(packet, payload);
      return;
  }
}

void SessionBuilder::accumulate_h264(const media::RtpPacketSummary& packet, media::ByteView payload) {
  const std::uint8_t type = payload[0] & 0x1F;
  if (type == 7) {
    sps_in_band_ = true;
    note_parameter_set("SPS");
    parse_sps_once(media::VideoCodec::H264, payload);
    append_nal(payload);
  } else if (type == 8) {
    note_parameter_set("PPS");
    append_nal(payload);
  } else if (type >= 1 && type <= 23) {
    append_nal(payload);
  } else if (type == 24) {
    split_stap_a(payload);
  } else if (type == 28 && payload.size() >= 2) {
    const std::uint8_t fu_header = payload[1];
    if (fu_header & 0x80) {
      const std::array<std::uint8_t, 1> header = {static_cast<std::uint8_t>((payload[0] & 0xE0) | (fu_header & 0x1F))};
      start_fragmented_unit(packet, header);
    }
    continue_fragmented_unit(packet, payload.subspan(2), (fu_header & 0x40) != 0);
  }
}

void SessionBuilder::accumulate_h265(const media::RtpPacketSummary& packet, media::ByteView payload) {
  if (payload.size() < 2) return;
  const std::uint8_t type = (payload[0] >> 1) & 0x3F;
  if (type == 32) {
    note_parameter_set("VPS");
    append_nal(payload);
  } else if (type == 33) {
    sps_in_band_ = true;
    note_parameter_set("SPS");
    parse_sps_once(media::VideoCodec::H265, payload);
    append_nal(payload);
  } else if (type == 34) {
    note_parameter_set("PPS");
    append_nal(payload);
  } else if (type <= 47) {
    append_nal(payload);
  } else if (type == 48) {
    split_hevc_aggregation(payload);
  } else if (type == 49 && payload.size() >= 3) {
    const std::uint8_t fu_header = payload[2];
    if (fu_header & 0x80) {
      const std::array<std::uint8_t, 2> header = {
          static_cast<std::uint8_t>((payload[0] & 0x81) | ((fu_header & 0x3F) << 1)), payload[1]};
      start_fragmented_unit(packet, header);
    }
    continue_fragmented_unit(packet, payload.subspan(3), (fu_header & 0x40) != 0);
  }
}

void SessionBuilder::split_stap_a(media::ByteView payload) {
  if (payload.size() < 3) return;
  std::size_t at = 1;
  for (;;) {
    const std::size_t size = common::read_be16(payload, at);
    if (size == 0 || at + 2 + size > payload.size()) return;
    const media::ByteView unit = payload.subspan(at + 2, size);
    const std::uint8_t type = unit[0] & 0x1F;
    if (type == 8) note_parameter_set("PPS");
    if (type == 7) {
      sps_in_band_ = true;
      note_parameter_set("SPS");
      parse_sps_once(media::VideoCodec::H264, unit);
    }
    append_nal(unit);
    at += 2 + size;
    if (payload.size() - at < 2) return;
  }
}

void SessionBuilder::split_hevc_aggregation(media::ByteView payload) {
  if (payload.size() < 4) return;
  std::size_t at = 2;
  for (;;) {
    const std::size_t size = common::read_be16(payload, at);
    if (size < 2 || at + 2 + size > payload.size()) return;
    const media::ByteView unit = payload.subspan(at + 2, size);
    const std::uint8_t type = (unit[0] >> 1) & 0x3F;
    if (type == 32) note_parameter_set("VPS");
    if (type == 33) {
      sps_in_band_ = true;
      note_parameter_set("SPS");
      parse_sps_once(media::VideoCodec::H265, unit);
    }
    if (type == 34) note_parameter_set("PPS");
    append_nal(unit);
    at += 2 + size;
    if (payload.size() - at < 2) return;
  }
}

}  // namespace korvane::backend::session_build
