#pragma once
// Classifies the payloads of H.264 RTP packets (RFC 6184): single NAL unit packets, STAP-A
// and FU-A. It reports every NAL unit, fragment start and end, and every malformed payload
// as a media unit, and tracks what the stream has told about its parameter sets and IDRs.
// It does not reassemble fragments, but follows each SSRC's fragmented unit by its timestamp
// and sequence numbers, so that a unit that lost a fragment says so: a gap before a
// continuation, a continuation without its start, a start or another unit before the end.
#include <cstdint>
#include <optional>
#include <vector>

#include "codecs/media_event.hpp"
#include "codecs/media_track.hpp"
#include "codecs/open_fragments.hpp"
#include "codecs/payload_types.hpp"
#include "rtp/rtp_header.hpp"
#include "rtp/rtp_packet_summary.hpp"

namespace korvane::media {

class H264Depacketizer {
 public:
  // Registers the payload types of the H.264 tracks and the parameter sets they announce.
  // Returns one codec-state event.
  MediaEvents seed_from_sdp(const std::vector<MediaTrack>& tracks);

  // Replaces the content of `out` with the units found in one payload, in order, then the codec
  // state (nothing for a payload type that is not registered, and only the issue for an empty
  // payload). The units view the packet's id: they live as long as the caller's id text.
  void push_packet(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);

  // Replaces the content of `out` with one unit for every fragment still open (the newest
  // opened first), then the codec state. The open fragments stay open, so a later flush reports
  // them again.
  void flush(MediaEvents& out) const;

  H264CodecState codec_state() const { return state_; }

 private:
  // A NAL unit as its header byte and the bytes after it; the header of an FU-A start is
  // rebuilt, so it is not always a byte of the payload.
  struct Nal {
    std::uint8_t header = 0;
    ByteView body;
  };

  void read_stap_a(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);
  void read_fu_a(const RtpPacketSummary& packet, ByteView payload, MediaEvents& out);
  void classify_nal(const RtpPacketSummary& packet, const Nal& nal, bool from_stap_a, MediaEvents& out);
  // Updates the codec knowledge; returns the ordering warning the unit earns.
  OrderingWarning note_nal(std::uint8_t nal_type, const Nal& nal, std::uint32_t rtp_timestamp);

  PayloadTypes payload_types_;
  OpenFragments open_fragments_;
  H264CodecState state_;
  std::optional<std::uint32_t> last_idr_timestamp_;
};

}  // namespace korvane::media
