#pragma once
// Classifies the payloads of H.265 RTP packets (RFC 7798): single NAL unit packets,
// aggregation packets and fragmentation units. Every NAL unit, fragment start and end and
// malformed payload becomes a media unit. Unlike its H.264 twin it keeps no codec state. It
// does not reassemble fragments, but like its twin it says when a fragmented unit lost one.
#include <cstdint>
#include <vector>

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

  // Replaces the content of `out` with the unit events of one payload, in the order found
  // (nothing for a payload type that is not registered). The units view the packet's id: they
  // live as long as the caller's id text.
  void push_packet(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);

  // Replaces the content of `out` with one unit for every fragment still open, the newest
  // opened first; they stay open, so a later flush reports them again.
  void flush(MediaEvents& out) const;

 private:
  void read_aggregation(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);
  void read_fragment(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);

  PayloadTypes payload_types_;
  OpenFragments open_fragments_;
};

}  // namespace korvane::media
