/*
 * Tracks, per SSRC, a fragmented NAL unit that has started but not yet ended, and turns later
 * fragments into media events. A start is recorded with open; continue_unit then compares a later
 * fragment with it through follow and reports a missing start, a gap or the end. A start whose
 * unit will not be finished is reported and dropped by end_cut_off. Entries sit in a flat list
 * searched by index_of, which returns the list size for "not found".
 */
#include "codecs/open_fragments.hpp"

#include <string>

namespace korvane::media {

bool OpenFragments::open(std::uint32_t ssrc, std::string_view packet_id, std::uint8_t nal_type,
                         std::uint32_t rtp_timestamp, std::uint16_t sequence) {
  // A second start on the same SSRC replaces the first without an event, so end_cut_off has to run
  // before this if the older unit is to be reported.
  if (const std::size_t held = index_of(ssrc); held < entries_.size()) {
    FuStart& start = entries_[held].start;
    start.packet_id.assign(packet_id);
    start.nal_type = nal_type;
    start.rtp_timestamp = rtp_timestamp;
    start.last_sequence = sequence;
    return true;
  }
  // A full table refuses only new SSRCs; fragments that follow a refused start count as having
  // none.
  if (entries_.size() >= kMaxOpenFragments) return false;
  entries_.push_back(Entry{ssrc, FuStart{std::string(packet_id), nal_type, rtp_timestamp, sequence}});
  return true;
}

OpenFragments::Step OpenFragments::follow(const RtpPacketSummary& fragment) {
  const std::size_t held = index_of(fragment.ssrc);
  if (held == entries_.size()) return Step::NoneOpen;
  FuStart& start = entries_[held].start;
  if (start.rtp_timestamp != fragment.rtp_timestamp) return Step::OtherUnit;
  // The difference wraps in 16 bits and is then read as signed: from 65535 to 0 is 1 ahead, from
  // 10 to 8 is -2.
  const auto ahead = static_cast<std::int16_t>(static_cast<std::uint16_t>(fragment.sequence - start.last_sequence));
  // A repeated or late fragment leaves last_sequence alone; moving it back would make the next
  // in-order fragment look like a gap.
  if (ahead <= 0) return Step::Follows;
  start.last_sequence = fragment.sequence;
  return ahead == 1 ? Step::Follows : Step::AfterGap;
}

std::optional<MediaUnit> OpenFragments::cut_off(common::VideoCodec codec, const RtpPacketSummary& packet) const {
  const std::size_t held = index_of(packet.ssrc);
  if (held == entries_.size()) return std::nullopt;
  const FuStart& start = entries_[held].start;
  MediaUnit unit;
  unit.codec = codec;
  unit.kind = UnitKind::IncompleteFragment;
  unit.nal_type = start.nal_type;
  unit.ssrc = packet.ssrc;
  unit.rtp_timestamp = start.rtp_timestamp;
  // The event names the packet that revealed the cut, while the type and timestamp come from the
  // stored start.
  unit.packet_id = packet.id;
  return unit;
}

void OpenFragments::end_cut_off(common::VideoCodec codec, const RtpPacketSummary& packet, MediaEvents& out) {
  const auto cut = cut_off(codec, packet);
  if (!cut) return;
  out.push_back(MediaEvent{MediaEvent::Unit{*cut}});
  close(packet.ssrc);
}

void OpenFragments::continue_unit(common::VideoCodec codec, const RtpPacketSummary& fragment, std::uint8_t nal_type,
                                  bool end, MediaEvents& out) {
  const auto append = [&](UnitKind kind) {
    MediaUnit unit;
    unit.codec = codec;
    unit.kind = kind;
    unit.nal_type = nal_type;
    unit.rtp_timestamp = fragment.rtp_timestamp;
    unit.packet_id = fragment.id;
    out.push_back(MediaEvent{MediaEvent::Unit{unit}});
  };
  switch (follow(fragment)) {
    case Step::OtherUnit:
      // The stored start has another timestamp, so it is reported and removed first; this fragment
      // then has no start of its own.
      end_cut_off(codec, fragment, out);
      append(UnitKind::MissingFragmentStart);
      break;
    case Step::NoneOpen: append(UnitKind::MissingFragmentStart); break;
    case Step::AfterGap: append(UnitKind::FragmentGap); break;
    case Step::Follows: break;
  }
  // The end is reported even after a missing start or a gap, so one fragment can add up to three
  // events.
  if (end) {
    close(fragment.ssrc);
    append(UnitKind::FragmentEnd);
  }
}

bool OpenFragments::close(std::uint32_t ssrc) {
  const std::size_t held = index_of(ssrc);
  if (held == entries_.size()) return false;
  // Erasing shifts the later entries, so an index from index_of is stale after a close.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(held));
  return true;
}

std::size_t OpenFragments::index_of(std::uint32_t ssrc) const {
  std::size_t index = 0;
  while (index < entries_.size() && entries_[index].ssrc != ssrc) ++index;
  return index;
}

}  // namespace korvane::media
