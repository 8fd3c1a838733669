#pragma once
// The per-packet media path that a live probe leg and the capture replay share: RTP analysis,
// the packet's record in the session builder, the Annex-B bitstream and depacketization into
// media units. Each run owns one, next to its builder.
//
// A stream on a channel without an SDP track (RTP without signalling, or a channel no SETUP
// named) describes itself as far as it can: a statically assigned payload type is audio or
// video by RFC 3551 and never H.264 or H.265; a dynamic one is H.264 or H.265 by its NAL
// unit headers, decided per channel from the first payload that tells them apart.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/session_build/reorder_buffer.hpp"
#include "backend/session_build/session_builder.hpp"
#include "codecs/h264/packetization/h264_depacketizer.hpp"
#include "codecs/h265/packetization/h265_depacketizer.hpp"
#include "codecs/media_track.hpp"
#include "codecs/nal_header_guess.hpp"
#include "codecs/payload_types.hpp"
#include "rtp/capture_time.hpp"
#include "rtp/rtp_analyzer.hpp"
#include "sdp/sdp_tracks.hpp"

namespace korvane::backend::session_build {

// When a packet arrived: the clock value drives jitter and bitrate, the capture time is only shown.
struct PacketTime {
  std::int64_t unix_ms = 0;
  media::CaptureTime captured_at;
};

// A record id such as "rtp-12", made without allocating: one is made for every packet.
class RecordId {
 public:
  RecordId(std::string_view prefix, std::uint64_t number);
  std::string_view view() const { return {text_.data(), size_}; }

 private:
  std::array<char, 48> text_{};
  std::size_t size_ = 0;
};

// The few facts of an SDP track that the media analysis reads.
media::MediaTrack media_track_of(const rtsp::sdp::SdpTrack& track);
std::vector<media::MediaTrack> media_tracks_of(const std::vector<rtsp::sdp::SdpTrack>& tracks);

class MediaIngest {
 public:
  media::RtpAnalyzer analyzer;
  media::H264Depacketizer h264;
  media::H265Depacketizer h265;

  // The tracks of an SDP answer: the depacketizers learn their payload types.
  void learn_tracks(const std::vector<media::MediaTrack>& tracks);

  // Analyses one RTP packet, records it and, for the analysed video channel, accumulates and
  // depacketizes its payload, in sequence order: a packet that came early waits there for the
  // ones before it (see ReorderBuffer). Without `time` the packet is stamped with the current
  // time. A packet whose payload is not whole (a capture stored it cut short) is analysed and
  // recorded, but its payload goes no further. A packet that is not valid RTP, and one without
  // payload whose SSRC has no stream yet, leave no trace; returns whether it was taken.
  bool ingest_rtp(SessionBuilder& builder, std::string_view packet_id, std::uint8_t channel, media::ByteView packet,
                  double offset_ms, std::optional<PacketTime> time, bool payload_whole = true);

  // Hands on the packets still waiting for earlier ones, then the units of fragments still
  // open, at `offset_ms`.
  void flush(SessionBuilder& builder, double offset_ms);

 private:
  struct Untracked {
    std::optional<media::VideoCodec> codec;
  };
  // The codec of a video payload, or none when the payload must not be depacketized.
  std::optional<media::VideoCodec> video_codec(std::uint8_t channel, std::uint8_t payload_type,
                                                    media::ByteView payload);
  void register_untracked(media::VideoCodec codec, std::uint8_t payload_type);
  // Accumulates and depacketizes one packet of the analysed video stream, in sequence order.
  void depacketize(SessionBuilder& builder, const OrderedPacket& packet);
  void deliver_units(SessionBuilder& builder, const media::MediaEvents& events, double offset_ms);

  ReorderBuffer order_;
  // Kept from packet to packet, so that once it has grown no packet allocates.
  media::MediaEvents events_;
  std::array<Untracked, 256> untracked_{};
  media::PayloadTypes untracked_h264_types_;
  media::PayloadTypes untracked_h265_types_;
};

}  // namespace korvane::backend::session_build
