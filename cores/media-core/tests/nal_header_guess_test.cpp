/*
 * Runs a table of payload beginnings through guess_codec_from_payload, which must name H264 or
 * H265 when the bytes fit one of them and return no value when they fit both or neither.
 */
#include "codecs/nal_header_guess.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korvane::media {
namespace {

struct GuessCase {
  const char* what;
  std::vector<std::uint8_t> payload;
  std::optional<common::VideoCodec> guess;
};

TEST(NalHeaderGuess, TellsTheCodecsApartOnlyWhenOneReadingFits) {
  using enum common::VideoCodec;
  // H.264 reads its type from the low five bits of the first byte, H.265 from bits 1 to 6. For
  // 0x06, 0x01 that is type 6 or type 3, both plausible, so the guess stays empty. 0x80 and 0xD5
  // have the top bit set, which both codecs forbid.
  const GuessCase cases[] = {
      {"H.264 SPS", {0x67, 0x64, 0x00, 0x1F}, H264},
      {"H.264 PPS", {0x68, 0xEE, 0x3C, 0x80}, H264},
      {"H.264 IDR slice", {0x65, 0x88, 0x84}, H264},
      {"H.264 non-IDR slice", {0x41, 0x9A, 0x02}, H264},
      {"H.264 STAP-A", {0x78, 0x00, 0x10}, H264},
      {"H.264 FU-A start of an IDR", {0x7C, 0x85, 0x88}, H264},
      {"H.264 FU-A middle of a slice", {0x5C, 0x01, 0x9A}, H264},
      {"H.264 access unit delimiter", {0x09, 0xF0}, H264},
      {"H.265 VPS", {0x40, 0x01, 0x0C}, H265},
      {"H.265 SPS", {0x42, 0x01, 0x01}, H265},
      {"H.265 PPS", {0x44, 0x01, 0xC1}, H265},
      {"H.265 IDR_W_RADL", {0x26, 0x01, 0xAF}, H265},
      {"H.265 TRAIL_R", {0x02, 0x01, 0xD0}, H265},
      {"H.265 aggregation packet", {0x60, 0x01, 0x00}, H265},
      {"H.265 fragmentation unit", {0x62, 0x01, 0x93}, H265},
      {"both: H.264 SEI of pic timing, H.265 TSA_R", {0x06, 0x01, 0x05}, std::nullopt},
      {"forbidden bit", {0x80, 0x01}, std::nullopt},
      {"empty", {}, std::nullopt},
      {"PCMA silence", {0xD5, 0xD5, 0xD5}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(guess_codec_from_payload(c.payload), c.guess) << c.what;
}

}  // namespace
}  // namespace korvane::media
