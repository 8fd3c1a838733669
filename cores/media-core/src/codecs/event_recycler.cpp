/*
 * Builds one packet's event list over the events the caller kept from the previous packet. The
 * write position splits that list into new events and older ones still to be reused or dropped. A
 * caller begins, appends in order and finishes with the same list; until it finishes, stale events
 * may still follow the new ones. Each append takes storage of its kind from the slot at the write
 * position, then from the spares, and otherwise builds a new event.
 */
#include "codecs/event_recycler.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "codecs/assign_if_changed.hpp"

namespace korvane::media {

void EventRecycler::append_unit(MediaEvents& out, const char* codec, std::string_view label,
                                std::string_view message, const RtpPacketSummary& packet, const char* detail) {
  MediaEvent::Unit* slot = reusable_slot(out, spare_units_);
  if (!slot) {
    // Constructed, not assigned: assignment into an empty string costs more than building it.
    place(out, MediaEvent::Unit{MediaUnit{
                   codec, std::string(label), std::string(message), packet.id,
                   detail ? std::optional<std::string>(detail) : std::nullopt, std::nullopt, packet.rtp_timestamp}});
    return;
  }
  MediaUnit& unit = slot->unit;
  // Consecutive packets mostly carry the same kinds of unit, so the kept texts usually match.
  assign_if_changed(unit.codec, codec);
  assign_if_changed(unit.label, label);
  assign_if_changed(unit.message, message);
  // The packet id differs from unit to unit of different packets, so it is simply written.
  if (unit.packet_id) {
    unit.packet_id->assign(packet.id);
  } else {
    unit.packet_id.emplace(packet.id);
  }
  if (detail) {
    assign_if_changed(unit.detail, std::string_view(detail));
  } else {
    unit.detail.reset();
  }
  // A reused unit still holds its earlier values, so what this packet does not set must be
  // cleared.
  unit.slice_type.reset();
  unit.rtp_timestamp = packet.rtp_timestamp;
  ++written_;
}

void EventRecycler::append_codec_state(MediaEvents& out, const H264CodecState& state) {
  MediaEvent::CodecState* slot = reusable_slot(out, spare_states_);
  if (!slot) {
    place(out, MediaEvent::CodecState{state});
    return;
  }
  // The state changes with few packets (parameter sets, IDRs, first warnings).
  if (slot->state != state) slot->state = state;
  ++written_;
}

// With five old events and three written, events 3 and 4 move to the spares before the resize
// destroys them.
void EventRecycler::finish(MediaEvents& out) {
  for (std::size_t i = written_; i < out.size(); ++i) set_aside(out[i]);
  out.resize(written_);
}

template <typename Kind>
Kind* EventRecycler::reusable_slot(MediaEvents& out, std::vector<Kind>& spare) {
  if (written_ < out.size()) {
    auto& value = out[written_].value;
    if (auto* kept = std::get_if<Kind>(&value)) return kept;
    // The slot holds the other kind; its contents are saved before an emplace, here or in place(),
    // destroys them.
    set_aside(out[written_]);
    if (spare.empty()) return nullptr;
    Kind& taken = value.template emplace<Kind>(std::move(spare.back()));
    spare.pop_back();
    return &taken;
  }
  // Past the old end the list grows here only if a spare can fill the new event; otherwise place()
  // grows it.
  if (spare.empty()) return nullptr;
  Kind& taken = out.emplace_back().value.template emplace<Kind>(std::move(spare.back()));
  spare.pop_back();
  return &taken;
}

template <typename Kind>
void EventRecycler::place(MediaEvents& out, Kind&& built) {
  if (written_ < out.size()) {
    out[written_].value.template emplace<Kind>(std::move(built));
  } else {
    out.emplace_back().value.template emplace<Kind>(std::move(built));
  }
  ++written_;
}

// Once a pool holds kMaxKept entries, the event is left unmoved and its texts go when it is
// overwritten or removed.
void EventRecycler::set_aside(MediaEvent& event) {
  if (auto* unit = std::get_if<MediaEvent::Unit>(&event.value)) {
    if (spare_units_.size() < kMaxKept) spare_units_.push_back(std::move(*unit));
  } else if (auto* state = std::get_if<MediaEvent::CodecState>(&event.value)) {
    if (spare_states_.size() < kMaxKept) spare_states_.push_back(std::move(*state));
  }
}

}  // namespace korvane::media
