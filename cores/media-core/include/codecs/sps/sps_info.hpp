#pragma once
// What the session model keeps of a sequence parameter set, and the readers of the H.264 and
// H.265 ones.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvane::media::sps {

struct SpsInfo {
  std::string codec;          // "H264" or "H265"
  std::string profile;
  std::string level;
  std::string chroma_format;  // "4:0:0", "4:2:0", "4:2:2", "4:4:4" or "unknown"
  std::uint8_t bit_depth = 8;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<double> fps;              // H.264 VUI timing only
  std::optional<std::uint32_t> ref_frames;  // H.264 only

  bool operator==(const SpsInfo&) const = default;
};

// H.264 seq_parameter_set_rbsp() (ITU-T H.264 7.3.2.1.1), read as far as the VUI timing.
// One SPS NAL unit, with or without a leading start code; none when it cannot be read.
std::optional<SpsInfo> parse_h264_sps(std::span<const std::uint8_t> nal_unit);

// H.265 seq_parameter_set_rbsp() (ITU-T H.265 7.3.2.2), read up to bit_depth_luma_minus8.
// One SPS NAL unit, with or without a leading start code; none when it cannot be read.
std::optional<SpsInfo> parse_h265_sps(std::span<const std::uint8_t> nal_unit);

}  // namespace korvane::media::sps
