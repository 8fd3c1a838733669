#pragma once
// Puts the packets of the analysed video stream back in sequence order before they reach the
// Annex-B bitstream and the depacketizers, which read fragments in the order given: a fragment
// that overtook its start would be reported as one without a start, and written into the
// bitstream in the middle of another unit.
//
// A packet that comes ahead of a missing one waits. The missing packet is awaited for as long as
// the analysis waits before it calls a gap lost (the 33rd packet after the one that showed the
// gap may still fill it); then the gap is passed, so a lost packet still reaches the
// depacketizers as a gap. A packet that comes after its place was passed (late beyond that
// window, or a duplicate) is left out: the stream around it has moved on. The RTP analysis and
// the packet rows see every packet in arrival order; only this feed is reordered.
//
// One stream per SSRC. A new SSRC on a channel (a camera restart) first releases what the others
// on that channel held, as does a jump too far to be reordering. In order, a packet is handed on
// at once without a copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/codec_name.hpp"
#include "rtp/rtp_header.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::backend::session_build {

// How a packet's payload goes on: to which depacketizer, and as which bitstream (none: the
// track's codec has no Annex-B form).
struct PayloadRoute {
  media::ByteView payload;
  common::VideoCodec depacketizer = common::VideoCodec::H264;
  std::optional<common::VideoCodec> annex_b;
};

// A packet as it is handed on. Without a route the capture cut its payload: it only takes its
// place in the sequence.
struct OrderedPacket {
  const media::RtpPacketSummary& summary;
  std::optional<PayloadRoute> route;
  double offset_ms = 0;
};

class ReorderBuffer {
 public:
  // The packets after the one that showed a gap within which a missing packet is only late, as
  // the loss rule of the access units counts them: the missing packet may still come as the
  // next one after them.
  static constexpr std::uint64_t kWindow = 32;

  // Takes one packet and hands on, in sequence order, every packet now due, through
  // `deliver(const OrderedPacket&)`.
  template <typename Deliver>
  void push(const OrderedPacket& packet, Deliver&& deliver);

  // Hands on everything held, in sequence order: the stream has ended.
  template <typename Deliver>
  void flush(Deliver&& deliver);

 private:
  struct Held {
    media::RtpPacketSummary summary;  // its id and track id views are cleared: see `id`
    std::string id;
    std::vector<std::uint8_t> payload;
    std::optional<PayloadRoute> route;  // its payload view is set when handed on
    double offset_ms = 0;
    std::uint64_t arrival = 0;
  };

  struct Stream {
    std::uint32_t ssrc = 0;
    std::uint8_t channel = 0;
    std::uint16_t next = 0;
    std::uint64_t arrivals = 0;
    std::vector<Held> held;
  };

  // The most SSRCs followed; the one started first gives way to a new one, as a stream of random
  // SSRCs (noise) would otherwise grow the list without bound.
  static constexpr std::size_t kMaxStreams = 64;

  enum class Step { HandOn, Hold, Leave };

  // The packet's stream, after what other SSRCs on its channel held has moved to `due_`.
  Stream& stream_of(const media::RtpPacketSummary& packet);
  // Where `packet` goes; a restart has already moved what the stream held to `due_`.
  Step place(Stream& stream, const media::RtpPacketSummary& packet);
  void hold(Stream& stream, const OrderedPacket& packet);
  // Moves to `due_` the held packets that follow on from `next`, and those whose wait is over.
  void collect_due(Stream& stream);
  // Moves to `due_` everything held, passing over the gaps.
  void release_all(Stream& stream);
  // Gives up on the packets missing in front of the lowest held one and moves what follows on.
  void pass_gap(Stream& stream);
  // Moves the held packets that continue from `next` to `due_`.
  void release_in_sequence(Stream& stream);

  template <typename Deliver>
  void hand_on_due(Deliver& deliver);

  std::vector<Stream> streams_;  // oldest first
  std::vector<Held> due_;  // in order; kept for its storage
};

template <typename Deliver>
void ReorderBuffer::push(const OrderedPacket& packet, Deliver&& deliver) {
  Stream& stream = stream_of(packet.summary);
  const Step step = place(stream, packet.summary);
  hand_on_due(deliver);
  if (step == Step::HandOn) deliver(packet);
  if (step == Step::Hold) hold(stream, packet);
  collect_due(stream);
  hand_on_due(deliver);
}

template <typename Deliver>
void ReorderBuffer::flush(Deliver&& deliver) {
  for (Stream& stream : streams_) {
    release_all(stream);
    hand_on_due(deliver);
  }
}

template <typename Deliver>
void ReorderBuffer::hand_on_due(Deliver& deliver) {
  for (Held& held : due_) {
    held.summary.id = held.id;
    if (held.route) held.route->payload = held.payload;
    deliver(OrderedPacket{held.summary, held.route, held.offset_ms});
  }
  due_.clear();
}

}  // namespace korvane::backend::session_build
