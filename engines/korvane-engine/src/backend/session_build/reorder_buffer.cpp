/*
 * Sorts packets into sequence order per SSRC, with arithmetic that wraps at 16 bits. For each
 * packet, stream_of finds or starts its stream and place compares its number with `next`; the
 * answer says whether it is handed on, held or left out. Packets that leave a held list go through
 * `due_`, which push empties before it delivers the current packet, so the older ones go out
 * first.
 */
#include "backend/session_build/reorder_buffer.hpp"

#include <algorithm>

namespace korvane::backend::session_build {
namespace {

// Farther ahead than this is no reordering but a new run of the sender (RFC 3550 A.1
// MAX_DROPOUT); farther behind than kMaxSequenceBehind likewise (MAX_MISORDER).
constexpr std::uint16_t kMaxSequenceAhead = 3000;
constexpr std::uint16_t kMaxSequenceBehind = 100;

}  // namespace

ReorderBuffer::Stream& ReorderBuffer::stream_of(const media::RtpPacketSummary& packet) {
  for (Stream& other : streams_) {
    if (other.channel == packet.channel && other.ssrc != packet.ssrc) release_all(other);
  }
  const auto known = std::find_if(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.ssrc == packet.ssrc; });
  if (known != streams_.end()) {
    known->channel = packet.channel;
    return *known;
  }
  // A full list gives up its front stream; what that one held goes to `due_` before the erase, or
  // it would be lost.
  if (streams_.size() == kMaxStreams) {
    release_all(streams_.front());
    streams_.erase(streams_.begin());
  }
  Stream& stream = streams_.emplace_back();
  stream.ssrc = packet.ssrc;
  stream.channel = packet.channel;
  return stream;
}

ReorderBuffer::Step ReorderBuffer::place(Stream& stream, const media::RtpPacketSummary& packet) {
  stream.arrivals += 1;
  // Both differences wrap at 16 bits: with next 65534, packet 1 is 3 ahead and 65533 behind.
  const auto ahead = static_cast<std::uint16_t>(packet.sequence - stream.next);
  const auto behind = static_cast<std::uint16_t>(stream.next - packet.sequence);
  if (stream.arrivals == 1 || ahead == 0) {
    stream.next = static_cast<std::uint16_t>(packet.sequence + 1);
    return Step::HandOn;
  }
  if (ahead <= kMaxSequenceAhead) {
    const bool duplicate = std::any_of(stream.held.begin(), stream.held.end(),
                                       [&](const Held& held) { return held.summary.sequence == packet.sequence; });
    return duplicate ? Step::Leave : Step::Hold;
  }
  if (behind <= kMaxSequenceBehind) return Step::Leave;
  // Releasing measures distances from the old `next`, so it has to come before `next` jumps to the
  // new run.
  release_all(stream);
  stream.next = static_cast<std::uint16_t>(packet.sequence + 1);
  return Step::HandOn;
}

void ReorderBuffer::hold(Stream& stream, const OrderedPacket& packet) {
  Held held;
  held.summary = packet.summary;
  // The caller's texts live only as long as this call.
  held.summary.id = {};
  held.summary.track_id.reset();
  held.id = packet.summary.id;
  held.route = packet.route;
  if (held.route) {
    held.payload.assign(held.route->payload.begin(), held.route->payload.end());
    held.route->payload = {};
  }
  held.offset_ms = packet.offset_ms;
  held.arrival = stream.arrivals;
  stream.held.push_back(std::move(held));
}

void ReorderBuffer::collect_due(Stream& stream) {
  // Packets that follow on go first, whatever their age, so the test below sees only those still
  // behind a gap. One held as arrival 10 waits while arrivals is at most 42; at 43 the difference
  // is 33 and the gap is passed.
  release_in_sequence(stream);
  while (!stream.held.empty()) {
    const auto oldest = std::min_element(stream.held.begin(), stream.held.end(),
                                         [](const Held& a, const Held& b) { return a.arrival < b.arrival; });
    if (stream.arrivals - oldest->arrival <= kWindow) return;
    pass_gap(stream);
  }
}

void ReorderBuffer::release_all(Stream& stream) {
  while (!stream.held.empty()) pass_gap(stream);
}

void ReorderBuffer::pass_gap(Stream& stream) {
  // The distance from `next`, not the bare number, orders the held packets across the wrap: with
  // next 65534, 65535 (distance 1) comes before 2 (distance 4).
  const auto distance = [&](const Held& held) { return static_cast<std::uint16_t>(held.summary.sequence - stream.next); };
  const auto lowest = std::min_element(stream.held.begin(), stream.held.end(),
                                       [&](const Held& a, const Held& b) { return distance(a) < distance(b); });
  stream.next = lowest->summary.sequence;
  release_in_sequence(stream);
}

void ReorderBuffer::release_in_sequence(Stream& stream) {
  for (;;) {
    const auto found = std::find_if(stream.held.begin(), stream.held.end(),
                                    [&](const Held& held) { return held.summary.sequence == stream.next; });
    if (found == stream.held.end()) return;
    due_.push_back(std::move(*found));
    stream.held.erase(found);
    stream.next = static_cast<std::uint16_t>(stream.next + 1);
  }
}

}  // namespace korvane::backend::session_build
