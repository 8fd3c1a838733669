#pragma once
// The GOP of a video stream read from RTP headers and the first bytes of each payload only, for
// a capture whose snapshot length cut the payloads before they could be depacketized: the
// frames are the stream's distinct timestamps, and a frame is a keyframe when a packet of it
// begins an IDR (H.264) or IRAP (H.265) NAL unit, alone, aggregated or as a fragment's start.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/codec_name.hpp"

namespace korvane::backend::replay {

// Whether the stored start of an RTP payload begins a keyframe's NAL unit.
bool begins_keyframe(common::VideoCodec codec, std::span<const std::uint8_t> payload);

struct GopFigures {
  std::uint64_t keyframes = 0;
  std::uint64_t gop_frames = 0;
  double gop_ms = 0;
};

class KeyframeTimeline {
 public:
  // One packet of the stream, in arrival order.
  void note(std::uint32_t rtp_timestamp, bool keyframe);
  // From the first two keyframes; none before a second keyframe.
  std::optional<GopFigures> figures() const;

 private:
  std::optional<std::uint32_t> last_timestamp_;
  std::uint64_t frames_ = 0;  // distinct timestamps so far
  // The frame number and timestamp of the first two keyframes.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> first_keyframes_;
  std::uint64_t keyframes_ = 0;
  bool frame_is_keyframe_ = false;
};

}  // namespace korvane::backend::replay
