#pragma once
// Classifies the payloads of H.265 RTP packets (RFC 7798): single NAL unit packets,
// aggregation packets and fragmentation units. Every NAL unit, fragment start and end and
// malformed payload becomes a media unit. Unlike its H.264 twin it keeps no codec state,
// and it does not reassemble fragments.
#include <cstdint>
#include <vector>

#include "codecs/event_recycler.hpp"
#include "codecs/media_event.hpp"
#include "codecs/media_track.hpp"
#include "codecs/open_fragments.hpp"
#include "codecs/payload_types.hpp"
#include "rtp/rtp_header.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::media {

class H265Depacketizer {
 public:
  // Registers the payload types of the tracks whose codec is "h265" or "hevc".
  void register_payload_types(const std::vector<MediaTrack>& tracks);

  // Unit events in the order found; none for a payload type that is not registered.
  MediaEvents push_packet(const RtpPacketSummary& packet, ByteView payload);
  // As push_packet, written over `out`: a caller that keeps its list from packet to packet
  // gets the same events without allocating their texts anew.
  void push_packet_into(MediaEvents& out, const RtpPacketSummary& packet, ByteView payload);

  // One unit for every fragment still open, the newest opened first; they stay open, so a later flush reports them again.
  MediaEvents flush() const;

 private:
  // The events of one payload, appended through the recycler.
  void write_events(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);
  void read_aggregation(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);
  void read_fragment(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);

  EventRecycler recycler_;
  PayloadTypes payload_types_;
  OpenFragments open_fragments_;
};

}  // namespace korvane::media
