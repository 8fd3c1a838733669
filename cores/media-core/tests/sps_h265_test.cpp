/*
 * Checks parse_h265_sps against sequence parameter sets made to order: a test changes a few
 * members of H265Fields, h265_sps turns them into a NAL unit, and the parsed SpsInfo is compared
 * with expected values. Where a variation must not matter, the result has to equal main_1080p, the
 * outcome for default fields. Input that cannot be used must give nullopt. The last test gets such
 * input by cutting or overwriting finished bytes, because the writer itself produces complete
 * units.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codecs/sps/sps_info.hpp"
#include "sps_test_streams.hpp"

namespace korvane::media::sps {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::H265Fields;
using testing::h265_sps;
using testing::SubLayer;

// Tied to the defaults of H265Fields: level_idc 93 gives 3.1 because 93 / 30 is 3 with 3 left
// over, and 3 / 3 is 1. The coded height of 1088 loses 4 bottom offsets of 2 rows each, leaving
// 1080. A changed default there needs a change here.
SpsInfo main_1080p() { return SpsInfo{"H265", "Main", "ML3.1", "4:2:0", 8, 1920, 1080, {}, {}}; }

TEST(H265Sps, DecodesAPlainSpsBehindAnyStartCode) {
  const Bytes nal = h265_sps(H265Fields{});
  EXPECT_EQ(parse_h265_sps(nal), main_1080p());
  Bytes long_start{0, 0, 0, 1};
  long_start.insert(long_start.end(), nal.begin(), nal.end());
  EXPECT_EQ(parse_h265_sps(long_start), main_1080p());
  Bytes short_start{0, 0, 1};
  short_start.insert(short_start.end(), nal.begin(), nal.end());
  EXPECT_EQ(parse_h265_sps(short_start), main_1080p());
  Bytes other_layer = nal;
  other_layer[0] = 0x43;  // nuh_layer_id's top bit is not part of the type
  EXPECT_EQ(parse_h265_sps(other_layer), main_1080p());
}

TEST(H265Sps, SubLayersDoNotChangeSizeOrLevel) {
  // The layouts shift everything after the sub-layers by different amounts. The three-entry one
  // adds 16 bits of flags and padding, 8 for one level and 88 for one profile; seven entries is
  // the most the 3-bit count can hold.
  const std::vector<std::vector<SubLayer>> layouts = {
      {},
      {{true, true}, {true, true}},
      {{false, true}, {true, false}, {false, false}},
      std::vector<SubLayer>(7, SubLayer{true, true}),
  };
  for (const auto& layout : layouts) {
    H265Fields fields;
    fields.sub_layers = layout;
    EXPECT_EQ(parse_h265_sps(h265_sps(fields)), main_1080p()) << layout.size();
  }
}

TEST(H265Sps, ProfilesAndLevels) {
  struct Case {
    std::uint8_t profile_idc;
    bool high_tier;
    std::uint8_t level_idc;
    std::string profile;
    std::string level;
  };
  // Levels are idc / 30, then the remainder / 3: 186 gives 6 and 6 / 3 = 2, and 255 gives 8 and 15
  // / 3 = 5. Profile numbers 0, 9 and 31 expect the general name instead of a rejection.
  const Case cases[] = {
      {1, false, 93, "Main", "ML3.1"},
      {2, true, 153, "Main 10", "HL5.1"},
      {3, false, 120, "Main Still Picture", "ML4.0"},
      {4, false, 30, "Range Extensions", "ML1.0"},
      {9, false, 186, "HEVC", "ML6.2"},
      {0, true, 0, "HEVC", "HL0.0"},
      {31, false, 255, "HEVC", "ML8.5"},
  };
  for (const auto& c : cases) {
    H265Fields fields;
    fields.general_profile_idc = c.profile_idc;
    fields.high_tier = c.high_tier;
    fields.general_level_idc = c.level_idc;
    const auto info = parse_h265_sps(h265_sps(fields));
    ASSERT_TRUE(info.has_value()) << c.profile;
    EXPECT_EQ(info->profile, c.profile);
    EXPECT_EQ(info->level, c.level);
  }
}

TEST(H265Sps, ChromaFormatsBitDepthAndConformanceWindow) {
  struct Case {
    std::uint32_t chroma_format_idc;
    std::uint32_t bit_depth_luma_minus8;
    std::string chroma;
    // Saturates: 250 + 8 is 258, which does not fit in 8 bits, so 255 is expected and not the
    // wrapped value 2.
    std::uint8_t bit_depth;
    std::uint32_t width;
    std::uint32_t height;
  };
  // 1920 x 1088 with offsets left 1, right 1, top 1, bottom 2.
  const Case cases[] = {
      {0, 0, "4:0:0", 8, 1918, 1085},    {1, 2, "4:2:0", 10, 1916, 1082},
      {2, 0, "4:2:2", 8, 1916, 1085},    {3, 4, "4:4:4", 12, 1918, 1085},
      {5, 0, "unknown", 8, 1918, 1085},  {1, 250, "4:2:0", 255, 1916, 1082},
  };
  for (const auto& c : cases) {
    H265Fields fields;
    fields.chroma_format_idc = c.chroma_format_idc;
    fields.bit_depth_luma_minus8 = c.bit_depth_luma_minus8;
    // Offsets count chroma units. In 4:2:0 a unit is 2 x 2 samples, so the size is 1920 - 2 * 2 =
    // 1916 by 1088 - 2 * 3 = 1082. In 4:2:2 only the width is doubled; the other formats, unknown
    // included, use single samples.
    fields.conformance_window = std::array<std::uint64_t, 4>{1, 1, 1, 2};
    const auto info = parse_h265_sps(h265_sps(fields));
    ASSERT_TRUE(info.has_value()) << c.chroma;
    EXPECT_EQ(info->chroma_format, c.chroma);
    EXPECT_EQ(info->bit_depth, c.bit_depth);
    EXPECT_EQ(info->width, c.width) << c.chroma;
    EXPECT_EQ(info->height, c.height) << c.chroma;
  }
}

TEST(H265Sps, SizeLimits) {
  struct Case {
    std::string name;
    std::uint64_t width;
    std::optional<std::array<std::uint64_t, 4>> window;
    std::optional<std::uint32_t> displayed_width;
  };
  // The limit applies to the size after cropping: 16400 - 2 * (4 + 4) is 16384 and passes. In the
  // case beyond 32 bits, 32-bit arithmetic would wrap the crop to -8 and yield a plausible width
  // of 1928, so the sum must be done in a wider type.
  const Case cases[] = {
      {"16384 wide", 16384, std::nullopt, 16384},
      {"16400 wide", 16400, std::nullopt, std::nullopt},
      {"16400 cropped to 16384", 16400, std::array<std::uint64_t, 4>{4, 4, 0, 0}, 16384},
      {"window removes the whole width", 1920, std::array<std::uint64_t, 4>{960, 0, 0, 0}, std::nullopt},
      {"window beyond 32 bits", 1920, std::array<std::uint64_t, 4>{4294967294ull, 4294967294ull, 0, 0},
       std::nullopt},
      {"zero width", 0, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    H265Fields fields;
    fields.pic_width_in_luma_samples = c.width;
    fields.conformance_window = c.window;
    const auto info = parse_h265_sps(h265_sps(fields));
    // An empty displayed_width means that the stream must be rejected.
    ASSERT_EQ(info.has_value(), c.displayed_width.has_value()) << c.name;
    if (info) {
      EXPECT_EQ(info->width, *c.displayed_width) << c.name;
    }
  }
}

TEST(H265Sps, RejectsWhatIsNotAReadableSps) {
  const Bytes good = h265_sps(H265Fields{});
  Bytes vps = good;
  // The type sits in bits 1 to 6 of the first byte: 0x40 is type 32, a VPS, while 0x42 is type 33,
  // an SPS.
  vps[0] = 0x40;
  EXPECT_EQ(parse_h265_sps(vps), std::nullopt);
  EXPECT_EQ(parse_h265_sps(Bytes(good.begin(), good.begin() + 15)), std::nullopt);
  // The start code brings the total to 19 bytes, but it must not count towards the length of the
  // NAL unit.
  Bytes fifteen_behind_start_code{0, 0, 0, 1};
  fifteen_behind_start_code.insert(fifteen_behind_start_code.end(), good.begin(), good.begin() + 15);
  EXPECT_EQ(parse_h265_sps(fifteen_behind_start_code), std::nullopt);
  // Sixteen bytes whose RBSP shrinks to twelve: general_level_idc is missing.
  const Bytes shrinking{0x42, 0x01, 0x01, 0x01, 0x00, 0x00, 0x03, 0x00,
                        0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(parse_h265_sps(shrinking), std::nullopt);
  // Cut short anywhere before bit_depth_luma_minus8 is read.
  for (std::size_t length = 16; length < 21; ++length) {
    // With emulation prevention bytes counted, the level is byte 18. Lengths 16 and 17 therefore
    // lack it, 18 ends right after it, and 19 and 20 end inside the coded width.
    EXPECT_EQ(parse_h265_sps(Bytes(good.begin(), good.begin() + length)), std::nullopt) << length;
  }
  H265Fields seven_layers;
  seven_layers.sub_layers = std::vector<SubLayer>(7, SubLayer{true, true});
  const Bytes layered = h265_sps(seven_layers);
  // The sub-layer data starts after 20 bytes and takes 12 per entry, so 90 bytes end inside the
  // sixth entry.
  EXPECT_EQ(parse_h265_sps(Bytes(layered.begin(), layered.begin() + 90)), std::nullopt);
}

}  // namespace
}  // namespace korvane::media::sps
