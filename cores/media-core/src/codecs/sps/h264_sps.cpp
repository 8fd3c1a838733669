/*
 * Decodes an H.264 sequence parameter set into profile, level, chroma format, bit depth, displayed
 * size, reference frame count and, if present, frame rate. The NAL unit is first reduced to its
 * raw payload, then one BitReader goes through the fields in coded order. Since the fields have
 * variable length, even unused ones must be consumed exactly, or everything after them is misread.
 * A failure before the VUI rejects the whole set, while a VUI without a usable rate only leaves
 * fps empty.
 */
#include "codecs/sps/sps_info.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "codecs/sps/bit_reader.hpp"
#include "codecs/sps/nal_bytes.hpp"
#include "codecs/sps/picture_size.hpp"
#include "codecs/sps/vui.hpp"

namespace korvane::media::sps {
namespace {

constexpr std::uint8_t kSpsNalType = 7;
constexpr std::uint8_t kConstraintSet1 = 0x40;
// Bounds the loop over reference frame offsets, whose count comes from the stream.
constexpr std::uint32_t kMaxPocCycle = 256;
// The largest count that still fits in 32 bits when multiplied by 16.
constexpr std::uint64_t kMaxPictureUnits = 268'435'455;

// Profiles whose SPS codes chroma format, bit depths and scaling matrices.
constexpr std::array<std::uint8_t, 13> kHighFamilyProfiles = {100, 110, 122, 244, 44, 83, 86,
                                                              118, 128, 138, 139, 134, 135};

// The defaults, 4:2:0 with 8 bits, hold for profiles that do not code these elements.
struct ChromaInfo {
  std::uint32_t chroma_format_idc = 1;
  bool separate_colour_plane = false;
  std::uint8_t bit_depth = 8;
};

bool has_chroma_elements(std::uint8_t profile_idc) {
  return std::find(kHighFamilyProfiles.begin(), kHighFamilyProfiles.end(), profile_idc) !=
         kHighFamilyProfiles.end();
}

std::optional<ChromaInfo> read_chroma_info(BitReader& r) {
  ChromaInfo info;
  const auto chroma_format_idc = r.read_ue();
  if (!chroma_format_idc) return std::nullopt;
  info.chroma_format_idc = *chroma_format_idc;
  if (info.chroma_format_idc == 3) {
    const auto separate = r.read_flag();
    if (!separate) return std::nullopt;
    info.separate_colour_plane = *separate;
  }
  const auto bit_depth_luma_minus8 = r.read_ue();
  // The skipped code is the chroma bit depth and the single bit is the transform bypass flag.
  if (!bit_depth_luma_minus8 || !r.skip_ue() || !r.skip_bits(1)) return std::nullopt;
  info.bit_depth = luma_bit_depth(*bit_depth_luma_minus8);

  const auto scaling_matrix_present = r.read_flag();
  if (!scaling_matrix_present) return std::nullopt;
  if (*scaling_matrix_present) {
    // The first six lists are 4x4 with 16 entries and the others 8x8 with 64; 4:4:4 has six 8x8
    // lists instead of two.
    const unsigned lists = (info.chroma_format_idc == 3) ? 12 : 8;
    for (unsigned i = 0; i < lists; ++i) {
      const auto list_present = r.read_flag();
      if (!list_present) return std::nullopt;
      if (*list_present && !r.skip_scaling_list(i < 6 ? 16 : 64)) return std::nullopt;
    }
  }
  return info;
}

// Consumes the frame number length and the picture order count fields. Type 0 has one more code,
// type 1 a flag, two offsets and a counted list; other types are taken to have nothing further.
bool skip_pic_order_cnt(BitReader& r) {
  if (!r.skip_ue()) return false;  // log2_max_frame_num_minus4
  const auto pic_order_cnt_type = r.read_ue();
  if (!pic_order_cnt_type) return false;
  if (*pic_order_cnt_type == 0) return r.skip_ue();
  if (*pic_order_cnt_type == 1) {
    // The offsets are signed codes, but skip_ue fits because signed and unsigned codes have the
    // same length in bits.
    if (!r.skip_bits(1) || !r.skip_ue() || !r.skip_ue()) return false;
    const auto cycle = r.read_ue();
    if (!cycle || *cycle > kMaxPocCycle) return false;
    for (std::uint32_t i = 0; i < *cycle; ++i) {
      if (!r.skip_ue()) return false;
    }
  }
  return true;
}

std::string profile_name(std::uint8_t profile_idc, std::uint8_t constraint_flags) {
  switch (profile_idc) {
    case 66: return (constraint_flags & kConstraintSet1) ? "Constrained Baseline" : "Baseline";
    case 77: return "Main";
    case 88: return "Extended";
    case 100: return "High";
    case 110: return "High 10";
    case 122: return "High 4:2:2";
    case 244: return "High 4:4:4";
    default: return "H.264";
  }
}

std::string level_text(std::uint8_t level_idc) {
  // The level is coded as ten times its number, so 31 becomes "L3.1".
  return "L" + std::to_string(level_idc / 10) + "." + std::to_string(level_idc % 10);
}

struct CropUnits {
  std::uint32_t x = 1;
  std::uint32_t y = 1;
};

// Gives the luma samples that one crop offset stands for. Chroma subsampling doubles a unit in the
// subsampled direction, and field coding doubles the vertical one: 4:2:0 with fields gives x 2 and
// y 4. Monochrome and separately coded planes have no subsampling to respect.
CropUnits crop_units(const ChromaInfo& chroma, bool frame_mbs_only) {
  const std::uint32_t field_factor = frame_mbs_only ? 1 : 2;
  if (chroma.chroma_format_idc == 0 || chroma.separate_colour_plane) return {1, field_factor};
  const std::uint32_t x = (chroma.chroma_format_idc == 3) ? 1 : 2;
  const std::uint32_t y = (chroma.chroma_format_idc == 1) ? field_factor * 2 : field_factor;
  return {x, y};
}

}  // namespace

std::optional<SpsInfo> parse_h264_sps(std::span<const std::uint8_t> nal_unit) {
  const auto unit = strip_start_code(nal_unit);
  if (unit.size() < 4 || (unit[0] & 0x1F) != kSpsNalType) return std::nullopt;
  // Dropping the one-byte NAL header puts profile, constraint flags and level at the first three
  // bytes.
  std::vector<std::uint8_t> rbsp = strip_emulation_prevention(unit.subspan(1));
  // Removing emulation bytes can shorten the data, so the length is checked again before indexing.
  if (rbsp.size() < 4) return std::nullopt;
  // These are copied out before rbsp is moved into the reader.
  const std::uint8_t profile_idc = rbsp[0];
  const std::uint8_t constraint_flags = rbsp[1];
  const std::uint8_t level_idc = rbsp[2];

  BitReader r(std::move(rbsp));
  if (!r.skip_bits(24) || !r.skip_ue()) return std::nullopt;  // seq_parameter_set_id

  ChromaInfo chroma;
  if (has_chroma_elements(profile_idc)) {
    const auto read = read_chroma_info(r);
    if (!read) return std::nullopt;
    chroma = *read;
  }
  if (!skip_pic_order_cnt(r)) return std::nullopt;

  const auto max_num_ref_frames = r.read_ue();
  // The skipped bit says whether gaps in frame numbers are allowed.
  if (!max_num_ref_frames || !r.skip_bits(1)) return std::nullopt;
  const auto width_in_mbs_minus1 = r.read_ue();
  const auto height_in_map_units_minus1 = r.read_ue();
  const auto frame_mbs_only = r.read_flag();
  if (!width_in_mbs_minus1 || !height_in_map_units_minus1 || !frame_mbs_only) return std::nullopt;
  if (!*frame_mbs_only && !r.skip_bits(1)) return std::nullopt;  // mb_adaptive_frame_field_flag
  if (!r.skip_bits(1)) return std::nullopt;                      // direct_8x8_inference_flag
  const auto frame_cropping = r.read_flag();
  if (!frame_cropping) return std::nullopt;
  std::array<std::uint64_t, 4> crop{};  // left, right, top, bottom
  if (*frame_cropping) {
    for (auto& offset : crop) {
      const auto value = r.read_ue();
      if (!value) return std::nullopt;
      offset = *value;
    }
  }

  const std::uint64_t width_in_mbs = std::uint64_t{*width_in_mbs_minus1} + 1;
  const std::uint64_t height_in_map_units = std::uint64_t{*height_in_map_units_minus1} + 1;
  if (width_in_mbs > kMaxPictureUnits || height_in_map_units > kMaxPictureUnits) return std::nullopt;
  const std::uint64_t full_width = width_in_mbs * 16;
  // With fields, a map unit covers two macroblock rows. As an example, 120 by 68 macroblocks in
  // frame mode give 1920x1088, and a bottom crop of 4 in 4:2:0 removes 4 * 2 rows, leaving 1080.
  const std::uint64_t full_height = height_in_map_units * 16 * (*frame_mbs_only ? 1 : 2);
  // The width is already bounded by kMaxPictureUnits, but the doubled height can pass 32 bits and
  // would be truncated by the cast below.
  if (full_height > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  const CropUnits units = crop_units(chroma, *frame_mbs_only);
  const auto size = cropped_size(static_cast<std::uint32_t>(full_width),
                                 static_cast<std::uint32_t>(full_height), crop[0] + crop[1], units.x,
                                 crop[2] + crop[3], units.y);
  if (!size) return std::nullopt;

  SpsInfo info;
  info.codec = "H264";
  info.profile = profile_name(profile_idc, constraint_flags);
  info.level = level_text(level_idc);
  info.chroma_format = chroma_format_name(chroma.chroma_format_idc);
  info.bit_depth = chroma.bit_depth;
  info.width = size->width;
  info.height = size->height;
  // The reader now stands at the VUI presence flag, as the call requires; an extra read before
  // this would break it.
  info.fps = parse_vui_frame_rate(r);
  info.ref_frames = *max_num_ref_frames;
  return info;
}

}  // namespace korvane::media::sps
