/*
 * Checks how an H.264 SPS becomes an SpsInfo, mostly by encoding an SPS from chosen fields and
 * parsing it back. Tests start from default H264Fields, change what they are about, encode with
 * h264_sps and pass the bytes to parse_h264_sps; high_1080p_25fps is the result for unchanged
 * defaults. Two kinds of failure are kept apart: an unreadable header, size or picture order part
 * yields no SpsInfo, while a missing or unusable VUI costs just the frame rate. One test calls
 * parse_vui_frame_rate directly on bits from a BitWriter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codecs/sps/bit_reader.hpp"
#include "codecs/sps/sps_info.hpp"
#include "codecs/sps/nal_bytes.hpp"
#include "codecs/sps/vui.hpp"
#include "sps_test_streams.hpp"

namespace korvane::media::sps {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::H264Fields;
using testing::h264_sps;

// Takes the prefix by value and extends that copy, so the NAL unit can be reused for the next
// prefix.
Bytes prefixed(Bytes prefix, const Bytes& nal) {
  prefix.insert(prefix.end(), nal.begin(), nal.end());
  return prefix;
}

// Expected for the field sample and for default H264Fields alike, so changing a default there
// means changing this too.
SpsInfo high_1080p_25fps() {
  return SpsInfo{"H264", "High", "L4.0", "4:2:0", 8, 1920, 1080, 25.0, 4u};
}

TEST(H264Sps, DecodesTheStoredFieldSample) {
  // 0x64 is profile 100 (High) and 0x28 is level 40 (L4.0). The bytes hold 00 00 03 twice, so the
  // sample also needs emulation prevention removed before its timing can be read.
  const Bytes sample{0x67, 0x64, 0x00, 0x28, 0xAC, 0xD9, 0x40, 0x78, 0x02, 0x27, 0xE5, 0xC0, 0x44, 0x00,
                     0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x03, 0x00, 0xCA, 0x3C, 0x60, 0xC6, 0x58};
  EXPECT_EQ(parse_h264_sps(sample), high_1080p_25fps());
}

TEST(H264Sps, SameResultWithAndWithoutStartCode) {
  const Bytes nal = h264_sps(H264Fields{});
  EXPECT_EQ(parse_h264_sps(nal), high_1080p_25fps());
  EXPECT_EQ(parse_h264_sps(prefixed({0, 0, 0, 1}, nal)), high_1080p_25fps());
  EXPECT_EQ(parse_h264_sps(prefixed({0, 0, 1}, nal)), high_1080p_25fps());
  // One start code is removed, not two. What remains begins with a zero byte, whose NAL unit type
  // is 0 and not 7.
  EXPECT_EQ(parse_h264_sps(prefixed({0, 0, 1, 0, 0, 1}, nal)), std::nullopt);
}

TEST(H264Sps, EmulationPreventionDoesNotChangeTheDecode) {
  // max_num_ref_frames 0 and no crop put runs of zero bits into the RBSP.
  H264Fields fields;
  // Main profile codes no chroma format or bit depth, so those fields are absent from this SPS.
  fields.profile_idc = 77;
  fields.level_idc = 0;
  fields.max_num_ref_frames = 0;
  fields.pic_width_in_mbs_minus1 = 0;
  fields.timing = std::pair{1u, 0x100u};
  const Bytes with_epb = h264_sps(fields);
  // The header byte is set aside because emulation prevention is removed from what follows it.
  Bytes without_epb{with_epb[0]};
  const Bytes rbsp = strip_emulation_prevention(Bytes(with_epb.begin() + 1, with_epb.end()));
  without_epb.insert(without_epb.end(), rbsp.begin(), rbsp.end());
  // Makes sure the encoded SPS really held an emulation-prevention byte; otherwise the comparison
  // below would prove nothing.
  ASSERT_NE(with_epb.size(), without_epb.size());
  const auto a = parse_h264_sps(with_epb);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a, parse_h264_sps(without_epb));
  // 256 / (2 * 1) gives 128 frames per second, and one macroblock is 16 pixels wide.
  EXPECT_EQ(a->fps, 128.0);
  EXPECT_EQ(a->width, 16u);
}

TEST(H264Sps, ProfileNamesAndLevels) {
  struct Case {
    std::uint8_t profile_idc;
    std::uint8_t constraint_flags;
    std::uint8_t level_idc;
    std::string profile;
    std::string level;
  };
  // Bit 0x40 of the flags turns profile 66 into Constrained Baseline and has no effect on 77.
  // Levels are split by tens, without a check against known levels: 9 gives L0.9 and 255 gives
  // L25.5. Unnamed profiles are called "H.264" and still parsed.
  const Case cases[] = {
      {66, 0x40, 31, "Constrained Baseline", "L3.1"},
      {66, 0xC0, 9, "Constrained Baseline", "L0.9"},
      {66, 0x80, 11, "Baseline", "L1.1"},
      {66, 0x10, 11, "Baseline", "L1.1"},  // constraint_set3_flag does not change the level
      {77, 0x40, 40, "Main", "L4.0"},
      {88, 0, 51, "Extended", "L5.1"},
      {100, 0, 42, "High", "L4.2"},
      {110, 0, 0, "High 10", "L0.0"},
      {122, 0, 255, "High 4:2:2", "L25.5"},
      {244, 0, 52, "High 4:4:4", "L5.2"},
      {44, 0, 30, "H.264", "L3.0"},  // CAVLC 4:4:4 Intra still codes the chroma elements
      {1, 0, 30, "H.264", "L3.0"},
  };
  for (const auto& c : cases) {
    H264Fields fields;
    fields.profile_idc = c.profile_idc;
    fields.constraint_flags = c.constraint_flags;
    fields.level_idc = c.level_idc;
    // Set for each profile, though some do not code it: those must report 8 bits while the others
    // report 2 + 8 = 10.
    fields.bit_depth_luma_minus8 = 2;
    const auto info = parse_h264_sps(h264_sps(fields));
    ASSERT_TRUE(info.has_value()) << int{c.profile_idc};
    EXPECT_EQ(info->profile, c.profile);
    EXPECT_EQ(info->level, c.level);
    EXPECT_EQ(info->width, 1920u);
    // Repeats which of the profiles above code chroma and bit depth, so a new row with such a
    // profile has to be added here too.
    const bool codes_bit_depth = c.profile_idc == 110 || c.profile_idc == 100 || c.profile_idc == 122 ||
                                 c.profile_idc == 244 || c.profile_idc == 44;
    EXPECT_EQ(info->bit_depth, codes_bit_depth ? 10 : 8) << int{c.profile_idc};
  }
}

TEST(H264Sps, ChromaFormatsBitDepthAndCropUnits) {
  struct Case {
    std::uint32_t chroma_format_idc;
    bool separate_colour_plane;
    bool frame_mbs_only;
    std::uint32_t bit_depth_luma_minus8;
    std::string chroma;
    std::uint8_t bit_depth;
    std::uint32_t width;
    std::uint32_t height;
  };
  // 120 x 68 macroblocks, crop offsets left 1, right 1, top 1, bottom 2.
  const Case cases[] = {
      {0, false, true, 0, "4:0:0", 8, 1918, 1085},
      {0, false, false, 0, "4:0:0", 8, 1918, 2170},
      {1, false, true, 2, "4:2:0", 10, 1916, 1082},
      {1, false, false, 0, "4:2:0", 8, 1916, 2164},
      {2, false, true, 0, "4:2:2", 8, 1916, 1085},
      {2, false, false, 0, "4:2:2", 8, 1916, 2170},
      {3, false, true, 4, "4:4:4", 12, 1918, 1085},
      {3, true, false, 0, "4:4:4", 8, 1918, 2170},
      {4, false, true, 0, "unknown", 8, 1916, 1085},
      {1, false, true, 250, "4:2:0", 255, 1916, 1082},
      {1, false, true, 256, "4:2:0", 8, 1916, 1082},  // only the low 8 bits count
  };
  for (const auto& c : cases) {
    H264Fields fields;
    fields.chroma_format_idc = c.chroma_format_idc;
    fields.separate_colour_plane = c.separate_colour_plane;
    fields.frame_mbs_only = c.frame_mbs_only;
    fields.bit_depth_luma_minus8 = c.bit_depth_luma_minus8;
    fields.crop = std::array<std::uint64_t, 4>{1, 1, 1, 2};
    const auto info = parse_h264_sps(h264_sps(fields));
    ASSERT_TRUE(info.has_value()) << c.chroma << " " << c.frame_mbs_only;
    EXPECT_EQ(info->chroma_format, c.chroma);
    EXPECT_EQ(info->bit_depth, c.bit_depth);
    EXPECT_EQ(info->width, c.width) << c.chroma;
    EXPECT_EQ(info->height, c.height) << c.chroma;
  }
}

TEST(H264Sps, ScalingMatricesAndPictureOrderTypes) {
  struct Case {
    std::string name;
    std::uint32_t chroma_format_idc;
    std::optional<std::vector<std::int64_t>> deltas;
    std::uint32_t poc_type;
    std::uint32_t poc_cycle;
    bool accepted;
  };
  // Up to 256 picture order cycle entries are read; a longer list rejects the whole SPS. A delta
  // of -8 ends a scaling list at once, so the twelve lists of 4:4:4 stay short.
  const Case cases[] = {
      {"4:2:0 matrix", 1, std::vector<std::int64_t>(16, 1), 0, 0, true},
      {"4:4:4 matrix, twelve lists", 3, std::vector<std::int64_t>{-8}, 0, 0, true},
      {"poc type 1, 256 cycle entries", 1, std::nullopt, 1, 256, true},
      {"poc type 1, 257 cycle entries", 1, std::nullopt, 1, 257, false},
      {"poc type 2", 1, std::nullopt, 2, 0, true},
  };
  for (const auto& c : cases) {
    H264Fields fields;
    fields.chroma_format_idc = c.chroma_format_idc;
    fields.scaling_list_deltas = c.deltas;
    fields.pic_order_cnt_type = c.poc_type;
    fields.poc_cycle_length = c.poc_cycle;
    const auto info = parse_h264_sps(h264_sps(fields));
    EXPECT_EQ(info.has_value(), c.accepted) << c.name;
    if (info) {
      // Both values are coded behind the scaling lists and the picture order data, so they come
      // out right only if those were skipped to the exact bit.
      EXPECT_EQ(info->fps, 25.0) << c.name;
      EXPECT_EQ(info->ref_frames, 4u) << c.name;
    }
  }
}

TEST(H264Sps, SizeLimits) {
  struct Case {
    std::string name;
    std::uint64_t width_mbs_minus1;
    std::uint64_t height_units_minus1;
    bool frame_mbs_only;
    std::optional<std::array<std::uint64_t, 4>> crop;
    std::optional<std::uint32_t> width;
  };
  // The limit of 16384 applies after cropping: 1025 macroblocks are 16400 pixels, and 8 crop units
  // of 2 bring them back to 16384. Crop must leave something: 960 units remove all 1920 columns,
  // 959 leave 2. The huge crop offsets need 64-bit sums, as in 32 bits they would wrap and give a
  // width of 1928. 268435455 macroblocks still fit 32 bits as pixels, 268435456 do not, and both
  // are too wide.
  const Case cases[] = {
      {"16384 wide", 1023, 67, true, std::nullopt, 16384},
      {"16400 wide", 1024, 67, true, std::nullopt, std::nullopt},
      {"16400 cropped to 16384", 1024, 67, true, std::array<std::uint64_t, 4>{0, 8, 0, 0}, 16384},
      {"crop removes the whole width", 119, 67, true, std::array<std::uint64_t, 4>{480, 480, 0, 0},
       std::nullopt},
      {"crop one unit short of the width", 119, 67, true, std::array<std::uint64_t, 4>{480, 479, 0, 0}, 2},
      {"crop beyond 32 bits", 119, 67, true,
       std::array<std::uint64_t, 4>{4294967294ull, 4294967294ull, 0, 0}, std::nullopt},
      {"width in macroblocks at its limit", 268435454, 67, true, std::nullopt, std::nullopt},
      {"width in macroblocks over its limit", 268435455, 67, true, std::nullopt, std::nullopt},
      {"field height overflows 32 bits", 119, 268435454, false, std::nullopt, std::nullopt},
      {"16384 high in fields", 119, 511, false, std::nullopt, 1920},
  };
  for (const auto& c : cases) {
    H264Fields fields;
    fields.pic_width_in_mbs_minus1 = c.width_mbs_minus1;
    fields.pic_height_in_map_units_minus1 = c.height_units_minus1;
    fields.frame_mbs_only = c.frame_mbs_only;
    fields.crop = c.crop;
    const auto info = parse_h264_sps(h264_sps(fields));
    // Fatal, because the width below is read from both optionals.
    ASSERT_EQ(info.has_value(), c.width.has_value()) << c.name;
    if (info) {
      EXPECT_EQ(info->width, *c.width) << c.name;
    }
  }
}

TEST(H264Sps, FrameRateFromVuiTiming) {
  struct Case {
    std::uint32_t num_units_in_tick;
    std::uint32_t time_scale;
    std::optional<double> fps;
  };
  // The rate is time_scale / (2 * num_units_in_tick), rounded to two decimals: 60000 / 2002 gives
  // 29.97. 1.0 and 240.0 are kept, while 0.5 and 240.5 are dropped, as is a zero in either field.
  // In the last row the doubled divisor needs more than 32 bits: wrapped, it would give 1.0
  // instead of the true 0.5.
  const Case cases[] = {
      {1001, 60000, 29.97}, {1001, 30000, 14.99}, {1, 50, 25.0},    {1, 480, 240.0},
      {1, 481, std::nullopt}, {1, 1, std::nullopt}, {1, 2, 1.0},    {0, 50, std::nullopt},
      {1, 0, std::nullopt},   {3, 100, 16.67},      {8, 1, std::nullopt},
      {0xFFFFFFFF, 0xFFFFFFFF, std::nullopt},
  };
  for (const auto& c : cases) {
    H264Fields fields;
    fields.timing = std::pair{c.num_units_in_tick, c.time_scale};
    const auto info = parse_h264_sps(h264_sps(fields));
    ASSERT_TRUE(info.has_value()) << c.time_scale;
    EXPECT_EQ(info->fps, c.fps) << c.num_units_in_tick << "/" << c.time_scale;
    // A dropped frame rate must not take the rest of the SPS with it.
    EXPECT_EQ(info->width, 1920u);
  }
}

TEST(H264Sps, VuiProblemsOnlyDropTheFrameRate) {
  struct Case {
    std::string name;
    H264Fields fields;
    std::optional<double> fps;
  };
  // Applies one change to fresh default fields, so a row shows just what sets it apart.
  const auto with = [](auto change) {
    H264Fields fields;
    change(fields);
    return fields;
  };
  // The rows that keep 25.0 put optional elements before the timing or take one away. An
  // aspect_ratio_idc of 255 is followed by an explicit width and height, which must be skipped to
  // reach the timing.
  const Case cases[] = {
      {"no VUI", with([](H264Fields& f) { f.vui = false; }), std::nullopt},
      {"no timing", with([](H264Fields& f) { f.timing.reset(); }), std::nullopt},
      {"data ends inside timing", with([](H264Fields& f) { f.end_inside_timing = true; }), std::nullopt},
      {"extended SAR", with([](H264Fields& f) { f.aspect_ratio_idc = 255; }), 25.0},
      {"no aspect ratio", with([](H264Fields& f) { f.aspect_ratio_idc.reset(); }), 25.0},
      {"signal type and chroma location",
       with([](H264Fields& f) {
         f.video_signal_type = true;
         f.chroma_loc_info = true;
       }),
       25.0},
  };
  for (const auto& c : cases) {
    // Just the frame rate is replaced, so the comparison fails if a VUI problem changes another
    // field.
    auto expected = high_1080p_25fps();
    expected.fps = c.fps;
    EXPECT_EQ(parse_h264_sps(h264_sps(c.fields)), expected) << c.name;
  }
}

TEST(H264Sps, VuiReaderStandsAtThePresentFlag) {
  // The bits start at vui_parameters_present_flag, which parse_vui_frame_rate reads itself; a
  // caller must not consume it first.
  testing::BitWriter w;
  // 80 bits without fixed_frame_rate_flag, so no padding can stand in for it.
  w.flag(true);  // vui_parameters_present_flag
  w.flag(true);  // aspect_ratio_info_present_flag
  w.bits(1, 8);  // aspect_ratio_idc
  w.bits(0, 2);  // no overscan, no signal type
  w.flag(true);  // chroma_loc_info_present_flag
  w.ue(0);
  w.ue(0);
  w.flag(true);  // timing_info_present_flag
  w.bits(1001, 32);
  w.bits(48000, 32);
  BitReader without_fixed_flag(w.padded());
  // The timing values are complete here, but the rate is given only if the flag behind them can be
  // read too.
  EXPECT_EQ(parse_vui_frame_rate(without_fixed_flag), std::nullopt);
  w.flag(false);  // fixed_frame_rate_flag present, its value does not matter
  BitReader complete(w.padded());
  // 48000 / (2 * 1001) is 23.976, rounded to 23.98.
  EXPECT_EQ(parse_vui_frame_rate(complete), 23.98);
}

TEST(H264Sps, RejectsWhatIsNotAReadableSps) {
  const Bytes good = h264_sps(H264Fields{});
  Bytes pps = good;
  // 0x68 has NAL unit type 8, a PPS; the type is in the low five bits of the header byte.
  pps[0] = 0x68;
  EXPECT_EQ(parse_h264_sps(pps), std::nullopt);
  Bytes other_header_bits = good;
  other_header_bits[0] = 0x27;  // nal_ref_idc 1: still an SPS
  EXPECT_TRUE(parse_h264_sps(other_header_bits).has_value());
  EXPECT_EQ(parse_h264_sps(Bytes{}), std::nullopt);
  // Profile, flags and level take three bytes after the header, and here are two. The next line
  // shows that a start code does not count towards that length.
  EXPECT_EQ(parse_h264_sps(Bytes{0x67, 0x64, 0x00}), std::nullopt);
  EXPECT_EQ(parse_h264_sps(Bytes{0, 0, 0, 1, 0x67, 0x64, 0x00}), std::nullopt);
  // The three fixed bytes are complete, but nothing follows for the first ue(v).
  EXPECT_EQ(parse_h264_sps(Bytes{0x67, 0x42, 0x00, 0x1E}), std::nullopt);
  EXPECT_EQ(parse_h264_sps(Bytes{0x67, 0x42, 0x00, 0x1E, 0x00}), std::nullopt);  // ue(v) runs off the end
  // Three RBSP bytes once the emulation-prevention byte is gone.
  EXPECT_EQ(parse_h264_sps(Bytes{0x67, 0x00, 0x00, 0x03, 0x01}), std::nullopt);
  // Cutting the SPS anywhere before the VUI leaves it unreadable.
  for (std::size_t length = 1; length < 9; ++length) {
    EXPECT_EQ(parse_h264_sps(Bytes(good.begin(), good.begin() + length)), std::nullopt) << length;
  }
}

}  // namespace
}  // namespace korvane::media::sps
