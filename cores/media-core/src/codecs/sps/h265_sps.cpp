/*
 * Decodes an H.265 sequence parameter set as far as the luma bit depth, which is enough for
 * profile, level, chroma format and displayed size. Profile, tier and sub-layer count are taken
 * from fixed byte positions; a BitReader then jumps to the level, steps over the sub-layer data
 * and reads the variable-length fields in order. A field that cannot be read rejects the set.
 * Frame rate and reference frame count are not read here, so those members keep their initial
 * values.
 */
#include "codecs/sps/sps_info.hpp"

#include <array>
#include <string>

#include "codecs/sps/bit_reader.hpp"
#include "codecs/sps/nal_bytes.hpp"
#include "codecs/sps/picture_size.hpp"

namespace korvane::media::sps {
namespace {

constexpr std::size_t kMinNalBytes = 16;
constexpr std::size_t kMinRbspBytes = 12;
// The level byte follows one byte with the sub-layer count and 11 bytes of profile, compatibility
// and constraint bits.
constexpr std::size_t kLevelIdcBitOffset = 96;
// A sub-layer profile has the same 11 bytes as the general one: 8 + 32 + 48 bits.
constexpr std::size_t kSubLayerProfileBits = 88;
constexpr std::size_t kSubLayerLevelBits = 8;

// The NAL type is in the six middle bits, so type 33 shows up as 33 * 2 = 0x42. The lowest bit
// belongs to the layer id and is ignored.
bool is_sps_header(std::uint8_t first_byte) { return (first_byte & 0x7E) == 0x42; }

// The sub-layer part of profile_tier_level(); only its length matters here.
bool skip_sub_layers(BitReader& r, unsigned max_sub_layers_minus1) {
  // Without sub-layers the padding below is absent too, so nothing may be skipped.
  if (max_sub_layers_minus1 == 0) return true;
  std::array<bool, 8> profile_present{};
  std::array<bool, 8> level_present{};
  // The flags of all sub-layers come before any of their data, hence the two arrays. The count is
  // taken from three bits, so at most 7 entries are used.
  for (unsigned i = 0; i < max_sub_layers_minus1; ++i) {
    const auto profile_flag = r.read_flag();
    const auto level_flag = r.read_flag();
    if (!profile_flag || !level_flag) return false;
    profile_present[i] = *profile_flag;
    level_present[i] = *level_flag;
  }
  // Padding fills the flag pairs up to eight: 3 sub-layers leave 2 * 5 = 10 bits.
  if (!r.skip_bits(2 * (8 - max_sub_layers_minus1))) return false;  // reserved_zero_2bits
  for (unsigned i = 0; i < max_sub_layers_minus1; ++i) {
    if (profile_present[i] && !r.skip_bits(kSubLayerProfileBits)) return false;
    if (level_present[i] && !r.skip_bits(kSubLayerLevelBits)) return false;
  }
  return true;
}

std::string profile_name(std::uint8_t general_profile_idc) {
  switch (general_profile_idc) {
    case 1: return "Main";
    case 2: return "Main 10";
    case 3: return "Main Still Picture";
    case 4: return "Range Extensions";
    default: return "HEVC";
  }
}

std::string level_text(bool high_tier, std::uint8_t general_level_idc) {
  // The level is coded as thirty times its number: 123 gives 123 / 30 = 4 and 3 / 3 = 1, so
  // "ML4.1" in the main tier.
  return std::string(high_tier ? "H" : "M") + "L" + std::to_string(general_level_idc / 30) + "." +
         std::to_string((general_level_idc % 30) / 3);
}

}  // namespace

std::optional<SpsInfo> parse_h265_sps(std::span<const std::uint8_t> nal_unit) {
  const auto unit = strip_start_code(nal_unit);
  if (unit.size() < kMinNalBytes || !is_sps_header(unit[0])) return std::nullopt;
  // The H.265 NAL header is two bytes long, one more than in H.264.
  std::vector<std::uint8_t> rbsp = strip_emulation_prevention(unit.subspan(2));
  if (rbsp.size() < kMinRbspBytes) return std::nullopt;
  // These fields are read from the bytes before rbsp is moved; the sub-layer count sits in bits 3
  // to 1 of the first byte.
  const unsigned max_sub_layers_minus1 = (rbsp[0] >> 1) & 7;
  const bool high_tier = (rbsp[1] & 0x20) != 0;
  const std::uint8_t general_profile_idc = rbsp[1] & 0x1F;

  BitReader r(std::move(rbsp));
  if (!r.skip_bits(kLevelIdcBitOffset)) return std::nullopt;
  const auto general_level_idc = r.read_bits(8);
  if (!general_level_idc) return std::nullopt;
  if (!skip_sub_layers(r, max_sub_layers_minus1)) return std::nullopt;

  if (!r.skip_ue()) return std::nullopt;  // sps_seq_parameter_set_id
  const auto chroma_format_idc = r.read_ue();
  if (!chroma_format_idc) return std::nullopt;
  if (*chroma_format_idc == 3 && !r.skip_bits(1)) return std::nullopt;  // separate_colour_plane_flag
  // The size is coded directly in luma samples, with no "minus 1" and no macroblock factor.
  const auto pic_width = r.read_ue();
  const auto pic_height = r.read_ue();
  const auto conformance_window = r.read_flag();
  if (!pic_width || !pic_height || !conformance_window) return std::nullopt;
  std::array<std::uint64_t, 4> window{};  // left, right, top, bottom
  if (*conformance_window) {
    for (auto& offset : window) {
      const auto value = r.read_ue();
      if (!value) return std::nullopt;
      offset = *value;
    }
  }
  const auto bit_depth_luma_minus8 = r.read_ue();
  if (!bit_depth_luma_minus8) return std::nullopt;

  // Window offsets count chroma samples: in 4:2:0, a bottom offset of 4 on a height of 1088
  // removes 8 rows and leaves 1080.
  const std::uint32_t sub_width_c = (*chroma_format_idc == 1 || *chroma_format_idc == 2) ? 2 : 1;
  const std::uint32_t sub_height_c = (*chroma_format_idc == 1) ? 2 : 1;
  // A coded width or height of 0 is refused here as well, since even a crop of 0 is not below it.
  const auto size = cropped_size(*pic_width, *pic_height, window[0] + window[1], sub_width_c,
                                 window[2] + window[3], sub_height_c);
  if (!size) return std::nullopt;

  SpsInfo info;
  info.codec = "H265";
  info.profile = profile_name(general_profile_idc);
  info.level = level_text(high_tier, static_cast<std::uint8_t>(*general_level_idc));
  info.chroma_format = chroma_format_name(*chroma_format_idc);
  info.bit_depth = luma_bit_depth(*bit_depth_luma_minus8);
  info.width = size->width;
  info.height = size->height;
  return info;
}

}  // namespace korvane::media::sps
