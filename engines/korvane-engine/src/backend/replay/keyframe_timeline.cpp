#include "backend/replay/keyframe_timeline.hpp"

#include <algorithm>
#include <cmath>

#include "common/network_order.hpp"

namespace korvane::backend::replay {
namespace {

constexpr double kVideoTicksPerMs = 90.0;
// A frame interval is among the first few step sizes; a stream of ever new ones has none.
constexpr std::size_t kMaxStepSizes = 64;

bool h264_keyframe_nal(std::uint8_t header) { return (header & 0x1F) == 5; }

bool h265_keyframe_nal(std::uint8_t header) {
  const int type = (header >> 1) & 0x3F;
  return type >= 16 && type <= 21;
}

// The NAL units of an aggregation packet whose headers are stored: each is preceded by its
// 16-bit size, from `first` on.
template <typename IsKeyframe>
bool aggregate_holds_keyframe(std::span<const std::uint8_t> payload, std::size_t first, IsKeyframe is_keyframe) {
  for (std::size_t at = first; at + 2 < payload.size();) {
    if (is_keyframe(payload[at + 2])) return true;
    at += 2 + std::size_t{common::read_be16(payload, at)};
  }
  return false;
}

}  // namespace

bool carries_keyframe(common::VideoCodec codec, std::span<const std::uint8_t> payload) {
  if (payload.empty()) return false;
  if (codec == common::VideoCodec::H264) {
    const int type = payload[0] & 0x1F;
    if (type == 24) return aggregate_holds_keyframe(payload, 1, h264_keyframe_nal);
    if (type == 28 || type == 29) return payload.size() >= 2 && h264_keyframe_nal(payload[1]);
    return h264_keyframe_nal(payload[0]);
  }
  const int type = (payload[0] >> 1) & 0x3F;
  if (type == 48) return aggregate_holds_keyframe(payload, 2, h265_keyframe_nal);
  if (type == 49) {
    // The FU header carries the type in its low six bits, where a NAL header has it one higher.
    return payload.size() >= 3 && h265_keyframe_nal(static_cast<std::uint8_t>(payload[2] << 1));
  }
  return h265_keyframe_nal(payload[0]);
}

void KeyframeTimeline::note(std::uint32_t rtp_timestamp, bool keyframe) {
  if (last_timestamp_ != rtp_timestamp) {
    // Encoders send B-frames in decode order: only forward steps tell the interval.
    const auto step = last_timestamp_ ? static_cast<std::int32_t>(rtp_timestamp - *last_timestamp_) : 0;
    if (step > 0 && (step_counts_.size() < kMaxStepSizes || step_counts_.contains(static_cast<std::uint32_t>(step)))) {
      ++step_counts_[static_cast<std::uint32_t>(step)];
    }
    last_timestamp_ = rtp_timestamp;
    ++frames_;
    frame_is_keyframe_ = false;
  }
  if (!keyframe || frame_is_keyframe_) return;
  frame_is_keyframe_ = true;
  ++keyframes_;
  if (first_keyframes_.size() < 2) first_keyframes_.emplace_back(frames_, rtp_timestamp);
}

std::optional<GopFigures> KeyframeTimeline::figures() const {
  if (first_keyframes_.size() < 2) return std::nullopt;
  const auto& [first_frame, first_timestamp] = first_keyframes_[0];
  const auto& [second_frame, second_timestamp] = first_keyframes_[1];
  const std::uint32_t ticks = second_timestamp - first_timestamp;
  std::uint64_t frames = second_frame - first_frame;
  if (const auto step = usual_step()) frames = std::llround(static_cast<double>(ticks) / *step);
  return GopFigures{frames, static_cast<double>(ticks) / kVideoTicksPerMs};
}

std::optional<std::uint32_t> KeyframeTimeline::usual_step() const {
  const auto most = std::max_element(step_counts_.begin(), step_counts_.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == step_counts_.end()) return std::nullopt;
  return most->first;
}

}  // namespace korvane::backend::replay
