// Rebuilds the video elementary stream in Annex-B form from RTP payloads (RFC 6184 for H.264,
// RFC 7798 for H.265). Each payload is converted on its own: fragment order and loss are the
// depacketizers' concern, so the buffer holds the payloads exactly as given.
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

void SessionBuilder::append_fragment_start(media::ByteView rebuilt_header) {
  append_nal(rebuilt_header);
}

void SessionBuilder::append_fragment(media::ByteView body) {
  if (!fits(body.size())) return;
  annex_b_.insert(annex_b_.end(), body.begin(), body.end());
}

void SessionBuilder::accumulate_payload(std::optional<media::VideoCodec> codec, media::ByteView payload) {
  if (payload.empty() || !codec) return;
  switch (*codec) {
    case media::VideoCodec::H264:
      accumulate_h264(payload);
      return;
    case media::VideoCodec::H265:
      accumulate_h265(payload);
      return;
  }
}

void SessionBuilder::accumulate_h264(media::ByteView payload) {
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
      append_fragment_start(header);
    }
    append_fragment(payload.subspan(2));
  }
}

void SessionBuilder::accumulate_h265(media::ByteView payload) {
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
      append_fragment_start(header);
    }
    append_fragment(payload.subspan(3));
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
