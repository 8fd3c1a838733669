#pragma once
// What the session model keeps of a sequence parameter set.
#include <cstdint>
#include <optional>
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

}  // namespace korvane::media::sps
