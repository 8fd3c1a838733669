#pragma once
// The events of the media analysis: stream statistics from the RTP analyzer, media units
// and the H.264 codec state from the depacketizers.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rtp/rtp_stream_stats.hpp"

namespace korvane::media {

// One NAL unit, fragment marker or issue found in an RTP payload.
struct MediaUnit {
  std::string codec;  // "h264" or "h265"
  std::string label;
  std::string message;
  std::optional<std::string> packet_id;
  std::optional<std::string> detail;
  std::optional<std::string> slice_type;  // never filled by the depacketizers
  std::optional<std::uint32_t> rtp_timestamp;

  bool operator==(const MediaUnit&) const = default;
};

// The start fragment that an SSRC has open.
struct FuStart {
  std::string packet_id;
  std::uint8_t nal_type = 0;

  bool operator==(const FuStart&) const = default;
};

struct H264CodecState {
  std::vector<std::string> warnings;  // each at most once, in the order first met
  std::optional<std::string> profile_level;
  std::optional<std::uint32_t> first_idr_timestamp;
  std::optional<std::uint32_t> idr_interval;
  bool sps_seen = false;
  bool pps_seen = false;
  bool idr_seen = false;

  bool operator==(const H264CodecState&) const = default;
};

struct MediaEvent {
  struct StreamStats {
    std::vector<RtpStreamStats> streams;
    bool operator==(const StreamStats&) const = default;
  };
  struct Unit {
    MediaUnit unit;
    bool operator==(const Unit&) const = default;
  };
  struct CodecState {
    H264CodecState state;
    bool operator==(const CodecState&) const = default;
  };

  std::variant<StreamStats, Unit, CodecState> value;

  const MediaUnit* unit() const {
    const auto* u = std::get_if<Unit>(&value);
    return u ? &u->unit : nullptr;
  }
  const H264CodecState* codec_state() const {
    const auto* c = std::get_if<CodecState>(&value);
    return c ? &c->state : nullptr;
  }
  const std::vector<RtpStreamStats>* stream_stats() const {
    const auto* s = std::get_if<StreamStats>(&value);
    return s ? &s->streams : nullptr;
  }

  bool operator==(const MediaEvent&) const = default;
};

using MediaEvents = std::vector<MediaEvent>;

}  // namespace korvane::media
