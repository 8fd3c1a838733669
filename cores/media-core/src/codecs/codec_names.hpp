#pragma once
// Codec names from SDP, compared without regard to ASCII case, and the hexadecimal
// SSRC form used in the analysis texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::media {

bool is_h264_codec(std::string_view codec);
// "h265" and "hevc" both name H.265.
bool is_h265_codec(std::string_view codec);

// "0x" and eight lower-case hexadecimal digits.
std::string ssrc_hex(std::uint32_t ssrc);

}  // namespace korvane::media
