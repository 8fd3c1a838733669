#pragma once
// The events of the depacketizers: media units and the H.264 codec state. Both are small typed
// values (kinds, codes, numbers), copied without allocating; their texts are made by the
// accessors below, where a unit is stored or shown, never per packet.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/codec_name.hpp"

namespace korvane::media {

using korvane::common::VideoCodec;

// What a unit reports. With its codec and NAL type the kind names the unit's label, message and
// detail texts.
enum class UnitKind : std::uint8_t {
  Nal,                       // a single NAL unit, or the one an H.264 FU-A start rebuilds
  AggregatedNal,             // a NAL unit inside a STAP-A or an H.265 aggregation packet
  AggregationPacket,         // H.265: the aggregation packet itself
  FragmentStart,
  FragmentEnd,
  EmptyPayload,
  InvalidNalHeader,
  UnsupportedPacketization,  // H.264 packet types 0 and 25 to 31, the type in nal_type
  BadAggregationSize,
  AggregationTrailingData,
  ShortFragment,
  FragmentStartAndEnd,
  InvalidFragmentType,       // H.264: an FU-A whose original NAL type (nal_type) is not 1 to 23
  MissingFragmentStart,
  FragmentGap,               // a continuation fragment after sequence numbers its unit never got
  // The fragment of `ssrc` never saw its end: from a flush, or from the packet that showed it
  // would not (another unit of the SSRC began), which then names the unit's frame by its
  // timestamp and itself by its packet id.
  IncompleteFragment,
};

// The H.264 ordering warnings; each is the detail of the NAL unit that met it.
enum class OrderingWarning : std::uint8_t { None, FrameBeforeParameterSets, IdrBeforeParameterSets };

// "first video frame before SPS/PPS", "IDR without SPS/PPS before it"; empty for None.
std::string_view ordering_warning_text(OrderingWarning warning);

// One NAL unit, fragment marker or issue found in an RTP payload.
struct MediaUnit {
  common::VideoCodec codec = common::VideoCodec::H264;
  UnitKind kind = UnitKind::Nal;
  std::uint8_t nal_type = 0;           // the NAL type the unit names (a fragment's from its FU header)
  std::uint8_t temporal_id_plus1 = 0;  // H.265 single NAL units
  OrderingWarning warning = OrderingWarning::None;
  std::optional<char> slice_type;      // 'B' for a bidirectionally predicted picture; never set by the depacketizers
  std::uint32_t ssrc = 0;              // named by the message of an incomplete fragment
  std::optional<std::uint32_t> rtp_timestamp;  // absent for the units of a flush
  // The id of the packet the unit came from; for a flush unit, of the packet that started the
  // fragment. It views the caller's text (or the depacketizer's copy for a flush unit), so it
  // lives until the next push_packet or flush; empty for none.
  std::string_view packet_id;

  std::string_view codec_name() const;  // "h264" or "h265"
  std::string_view label() const;       // "idr", "stap-a-sps", "fu-a-start", "bad-fu", ...
  std::string message() const;
  std::optional<std::string_view> detail() const;  // an issue's title or an ordering warning

  bool operator==(const MediaUnit&) const = default;
};

// The start fragment that an SSRC has open, and how far its unit has come.
struct FuStart {
  std::string packet_id;
  std::uint8_t nal_type = 0;
  std::uint32_t rtp_timestamp = 0;
  std::uint16_t last_sequence = 0;  // of the unit's latest fragment

  bool operator==(const FuStart&) const = default;
};

// profile_idc and level_idc of an H.264 SPS.
struct ProfileLevel {
  std::uint8_t profile_idc = 0;
  std::uint8_t level_idc = 0;

  std::string text() const;  // "profile_idc={} level_idc={}"
  bool operator==(const ProfileLevel&) const = default;
};

// The ordering warnings met so far, each at most once, in the order first met.
class OrderingWarnings {
 public:
  void add(OrderingWarning warning);
  std::span<const OrderingWarning> list() const { return {met_.data(), count_}; }
  std::vector<std::string> texts() const;

  bool operator==(const OrderingWarnings&) const = default;

 private:
  std::array<OrderingWarning, 2> met_{};
  std::size_t count_ = 0;
};

struct H264CodecState {
  OrderingWarnings warnings;
  std::optional<ProfileLevel> profile_level;  // of the latest SPS with at least 4 bytes
  std::optional<std::uint32_t> first_idr_timestamp;
  std::optional<std::uint32_t> idr_interval;
  bool sps_seen = false;
  bool pps_seen = false;
  bool idr_seen = false;

  bool operator==(const H264CodecState&) const = default;
};

struct MediaEvent {
  struct Unit {
    MediaUnit unit;
    bool operator==(const Unit&) const = default;
  };
  struct CodecState {
    H264CodecState state;
    bool operator==(const CodecState&) const = default;
  };

  std::variant<Unit, CodecState> value;

  const MediaUnit* unit() const {
    const auto* u = std::get_if<Unit>(&value);
    return u ? &u->unit : nullptr;
  }
  const H264CodecState* codec_state() const {
    const auto* c = std::get_if<CodecState>(&value);
    return c ? &c->state : nullptr;
  }

  bool operator==(const MediaEvent&) const = default;
};

// A caller keeps one list from packet to packet: the depacketizers write each packet's events
// over it, so once it has grown no packet allocates.
using MediaEvents = std::vector<MediaEvent>;

}  // namespace korvane::media
