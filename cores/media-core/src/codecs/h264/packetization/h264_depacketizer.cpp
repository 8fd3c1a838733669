/*
 * Turns H.264 RTP payloads into media-unit events and keeps a running codec state of parameter
 * sets, IDRs and ordering warnings. Seeding from the SDP comes first, because packets are accepted
 * only for payload types registered there. The low five bits of the first payload byte choose
 * between a single NAL unit, a STAP-A aggregate and an FU-A fragment; whole units and fragment
 * starts meet in the same classification, which updates the state. Open fragments are tracked per
 * SSRC, while the codec state is shared by all streams given to one depacketizer.
 */
#include "codecs/h264/packetization/h264_depacketizer.hpp"

#include "codecs/codec_names.hpp"
#include "common/base64.hpp"
#include "common/network_order.hpp"

namespace korvane::media {
namespace {

constexpr std::uint8_t kStapA = 24;
constexpr std::uint8_t kFuA = 28;

// Types 0 and 24 to 31 are excluded: 24 and up name packetization formats, not units that may be
// sent alone or fragmented.
bool is_single_nal_type(std::uint8_t type) { return type >= 1 && type <= 23; }

// A unit of `packet`; the caller fills in what names it further.
MediaUnit unit_of(const RtpPacketSummary& packet, UnitKind kind, std::uint8_t nal_type = 0) {
  MediaUnit unit;
  unit.codec = common::VideoCodec::H264;
  unit.kind = kind;
  unit.nal_type = nal_type;
  unit.rtp_timestamp = packet.rtp_timestamp;
  unit.packet_id = packet.id;
  return unit;
}

void append(MediaEvents& out, const MediaUnit& unit) { out.push_back(MediaEvent{MediaEvent::Unit{unit}}); }

void append(MediaEvents& out, const RtpPacketSummary& packet, UnitKind kind, std::uint8_t nal_type = 0) {
  append(out, unit_of(packet, kind, nal_type));
}

}  // namespace

MediaEvents H264Depacketizer::seed_from_sdp(const std::vector<MediaTrack>& tracks) {
  for (const MediaTrack& track : tracks) {
    if (track.video_codec != common::VideoCodec::H264) continue;
    if (track.payload_type) payload_types_.add(*track.payload_type);
    if (track.pps_b64) state_.pps_seen = true;
    if (track.sps_b64) {
      state_.sps_seen = true;
      // A parameter set that does not decode tells nothing more than that one was announced.
      auto sps = common::decode_padded(*track.sps_b64);
      // The decoded set still has its NAL header at byte 0, so profile_idc and level_idc are bytes
      // 1 and 3, and four bytes are needed.
      if (sps.ok() && sps->size() >= 4) state_.profile_level = ProfileLevel{(*sps)[1], (*sps)[3]};
    }
  }
  return {MediaEvent{MediaEvent::CodecState{state_}}};
}

void H264Depacketizer::push_packet(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  out.clear();
  // A packet of another payload type leaves `out` empty, without even a codec state.
  if (payload_types_.empty() || !payload_types_.contains(packet.payload_type)) return;
  if (payload.empty()) {
    append(out, packet, UnitKind::EmptyPayload);
    return;
  }

  const std::uint8_t type = payload[0] & 0x1F;
  if (is_single_nal_type(type)) {
    // A whole unit cannot continue a fragment, so one still open for this SSRC is reported first,
    // ahead of the new unit.
    open_fragments_.end_cut_off(common::VideoCodec::H264, packet, out);
    classify_nal(packet, Nal{payload[0], payload.subspan(1)}, false, out);
  } else if (type == kStapA) {
    open_fragments_.end_cut_off(common::VideoCodec::H264, packet, out);
    read_stap_a(packet, payload, out);
  } else if (type == kFuA) {
    read_fu_a(packet, payload, out);
  } else {
    append(out, packet, UnitKind::UnsupportedPacketization, type);
  }
  // The state goes last so that it already includes what this packet's units changed.
  out.push_back(MediaEvent{MediaEvent::CodecState{state_}});
}

// Walks the aggregate as a 16-bit size followed by that many bytes, starting after the STAP-A
// header. A size of 2 at cursor 1 puts the unit at bytes 3 and 4 and the next size at 5.
void H264Depacketizer::read_stap_a(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  std::size_t cursor = 1;
  while (cursor + 2 <= payload.size()) {
    const std::size_t size = common::read_be16(payload, cursor);
    // A zero size would leave no header byte to read as unit[0], and an overlong one would run
    // past the payload. Units already read stay reported.
    if (size == 0 || cursor + 2 + size > payload.size()) {
      append(out, packet, UnitKind::BadAggregationSize);
      return;
    }
    const ByteView unit = payload.subspan(cursor + 2, size);
    classify_nal(packet, Nal{unit[0], unit.subspan(1)}, true, out);
    cursor += 2 + size;
  }
  // The loop stops with fewer than two bytes left, so trailing data here is a single byte, too
  // short for a size.
  if (cursor < payload.size()) append(out, packet, UnitKind::AggregationTrailingData);
}

void H264Depacketizer::read_fu_a(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out) {
  if (payload.size() < 2) {
    append(out, packet, UnitKind::ShortFragment);
    return;
  }
  const std::uint8_t indicator = payload[0];
  const std::uint8_t fu_header = payload[1];
  const bool start = (fu_header & 0x80) != 0;
  const bool end = (fu_header & 0x40) != 0;
  const std::uint8_t type = fu_header & 0x1F;

  if (start && end) {
    append(out, packet, UnitKind::FragmentStartAndEnd, type);
    return;
  }
  if (!is_single_nal_type(type)) {
    append(out, packet, UnitKind::InvalidFragmentType, type);
    return;
  }
  if (start) {
    // The cut-off unit must be reported before open() replaces the entry that describes it.
    if (const auto cut = open_fragments_.cut_off(common::VideoCodec::H264, packet)) append(out, *cut);
    // Past kMaxOpenFragments SSRCs the start is still reported but not kept, so its end is
    // reported as one without a start.
    open_fragments_.open(packet.ssrc, packet.id, type, packet.rtp_timestamp, packet.sequence);
    // FU-A splits the NAL header: its top three bits are in the indicator and its type in the FU
    // header. Indicator 0x7C with FU header 0x85 gives 0x65, an IDR slice.
    const auto rebuilt_header = static_cast<std::uint8_t>((indicator & 0xE0) | type);
    classify_nal(packet, Nal{rebuilt_header, payload.subspan(2)}, false, out);
    append(out, packet, UnitKind::FragmentStart, type);
    return;
  }
  // Later fragments are not classified again, so a fragmented unit changes the codec state once,
  // at its start.
  open_fragments_.continue_unit(common::VideoCodec::H264, packet, type, end, out);
}

void H264Depacketizer::classify_nal(const RtpPacketSummary& packet, const Nal& nal, bool from_stap_a,
                                    MediaEvents& out) {
  // The forbidden bit is set, so the type is not believed and the codec state stays untouched.
  if (nal.header & 0x80) {
    append(out, packet, UnitKind::InvalidNalHeader);
    return;
  }
  const std::uint8_t type = nal.header & 0x1F;
  MediaUnit unit = unit_of(packet, from_stap_a ? UnitKind::AggregatedNal : UnitKind::Nal, type);
  unit.warning = note_nal(type, nal, packet.rtp_timestamp);
  if (unit.warning != OrderingWarning::None) state_.warnings.add(unit.warning);
  append(out, unit);
}

OrderingWarning H264Depacketizer::note_nal(std::uint8_t nal_type, const Nal& nal, std::uint32_t rtp_timestamp) {
  const bool parameter_sets_seen = state_.sps_seen && state_.pps_seen;
  switch (nal_type) {
    case 1:
      return parameter_sets_seen ? OrderingWarning::None : OrderingWarning::FrameBeforeParameterSets;
    case 5:
      state_.idr_seen = true;
      if (!state_.first_idr_timestamp) {
        state_.first_idr_timestamp = rtp_timestamp;
      } else if (last_idr_timestamp_) {
        // Unsigned subtraction keeps the interval right when the timestamp wraps: from 0xFFFFFF00
        // to 0x00000100 is 512 ticks.
        state_.idr_interval = rtp_timestamp - *last_idr_timestamp_;
      }
      last_idr_timestamp_ = rtp_timestamp;
      return parameter_sets_seen ? OrderingWarning::None : OrderingWarning::IdrBeforeParameterSets;
    case 7:
      state_.sps_seen = true;
      // Unit bytes 1 and 3 are profile_idc and level_idc.
      if (nal.body.size() >= 3) state_.profile_level = ProfileLevel{nal.body[0], nal.body[2]};
      return OrderingWarning::None;
    case 8:
      state_.pps_seen = true;
      return OrderingWarning::None;
    default:
      return OrderingWarning::None;
  }
}

// Reports the fragments still open without closing them, so a second call would report them again.
// No packet triggers this, so each unit is named by its SSRC and the packet id kept from its
// start.
void H264Depacketizer::flush(MediaEvents& out) const {
  out.clear();
  open_fragments_.for_each_newest_first([&out](std::uint32_t ssrc, const FuStart& start) {
    MediaUnit unit;
    unit.codec = common::VideoCodec::H264;
    unit.kind = UnitKind::IncompleteFragment;
    unit.nal_type = start.nal_type;
    unit.ssrc = ssrc;
    unit.packet_id = start.packet_id;
    append(out, unit);
  });
  out.push_back(MediaEvent{MediaEvent::CodecState{state_}});
}

}  // namespace korvane::media
