#pragma once
// The GOP of a video stream read from RTP headers and the first bytes of each payload only, for
// a capture whose snapshot length cut the payloads before they could be depacketized: the
// frames are the stream's distinct timestamps, and a frame is a keyframe when a packet of it
// carries an IDR (H.264) or IRAP (H.265) NAL unit, alone, aggregated or as any of its fragments
// (the capture may have stored none of the packet that began it).
// Frames whose every packet the capture lost are still counted in the GOP: it spans the
// keyframes' timestamp distance in steps of the stream's usual frame interval.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "common/codec_name.hpp"

namespace korvane::backend::replay {

// Whether the stored start of an RTP payload carries a keyframe's NAL unit or a fragment of one.
bool carries_keyframe(common::VideoCodec codec, std::span<const std::uint8_t> payload);

struct GopFigures {
  std::uint64_t gop_frames = 0;
  double gop_ms = 0;
};

class KeyframeTimeline {
 public:
  // One packet of the stream, in arrival order.
  void note(std::uint32_t rtp_timestamp, bool keyframe);
  // From the first two keyframes; none before a second keyframe.
  std::optional<GopFigures> figures() const;
  std::uint64_t keyframes() const { return keyframes_; }

 private:
  // The timestamp step between frames seen most often: the frame interval.
  std::optional<std::uint32_t> usual_step() const;

  std::optional<std::uint32_t> last_timestamp_;
  std::uint64_t frames_ = 0;  // distinct timestamps so far
  // The frame number and timestamp of the first two keyframes.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> first_keyframes_;
  std::uint64_t keyframes_ = 0;
  bool frame_is_keyframe_ = false;
  std::map<std::uint32_t, std::uint64_t> step_counts_;  // forward steps between frames, by size
};

}  // namespace korvane::backend::replay
