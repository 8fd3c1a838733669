// Whatever the bytes, an accepted SPS stays within the displayed-size limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "codecs/sps/sps_info.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto info = korvane::media::sps::parse_h265_sps(std::span(data, size));
  if (info && (info->width > 16384 || info->height > 16384 || info->width == 0 || info->height == 0)) {
    std::abort();
  }
  if (info && (info->fps || info->ref_frames)) std::abort();
  return 0;
}
