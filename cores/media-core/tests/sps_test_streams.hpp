/*
 * Turns a plain struct of field values into a finished NAL unit for parser tests. h264_sps and
 * h265_sps write the fields through a BitWriter in the order of the standard's syntax, take the
 * padded bytes, pass them through add_emulation_prevention and put the NAL header in front. Order
 * and conditions matter: the format has no markers between elements, so one bit too many or too
 * few shifts all that follows. The struct defaults describe a 1920 x 1080 picture, so a test sets
 * only what it varies. Values are not checked, which also lets tests write invalid ones.
 */
#pragma once
// Writes H.264 and H.265 sequence parameter sets bit by bit, so tests can state each
// syntax element they vary instead of carrying opaque byte strings.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvane::media::sps::testing {

class BitWriter {
 public:
  // Writes the lowest `count` bits, highest first, and silently drops the bits above them. `count`
  // may be 0, which writes nothing, and must not exceed 64.
  void bits(std::uint64_t value, unsigned count) {
    for (unsigned i = count; i > 0; --i) push((value >> (i - 1)) & 1u);
  }
  void flag(bool value) { push(value); }
  void ue(std::uint64_t value) {
    // Exp-Golomb: as many zeros as there are bits after the leading one of value + 1, then value +
    // 1 itself. For 4 the code is 5, binary 101, so 00101 is written. The largest 64-bit value is
    // not allowed, since adding 1 would wrap to 0.
    const std::uint64_t code = value + 1;
    unsigned length = 0;
    while ((code >> length) > 1) ++length;
    bits(0, length);
    bits(code, length + 1);
  }
  void se(std::int64_t value) {
    // Maps signed values to unsigned ones in the order 0, 1, -1, 2, -2: positive v becomes 2v - 1,
    // the rest -2v. So 2 is sent as 3 and -2 as 4.
    ue(value > 0 ? static_cast<std::uint64_t>(2 * value - 1) : static_cast<std::uint64_t>(-2 * value));
  }
  // The RBSP with its stop bit and zero padding.
  std::vector<std::uint8_t> rbsp() const {
    // The stop bit goes into a copy, so this writer stays as it was and can still be extended.
    BitWriter copy = *this;
    copy.push(true);
    return copy.padded();
  }
  // The bits written so far, zero-padded to a byte and no stop bit: data that ends early.
  std::vector<std::uint8_t> padded() const { return bytes_; }

 private:
  void push(bool bit) {
    // A new byte starts as zero when the previous one is full. Unwritten low bits are thus already
    // the padding, and back() below refers to an existing byte.
    if (used_ % 8 == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (used_ % 8));
    ++used_;
  }
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

// Inserts 03 after every two zero bytes that precede a byte of 00 to 03.
inline std::vector<std::uint8_t> add_emulation_prevention(const std::vector<std::uint8_t>& rbsp) {
  std::vector<std::uint8_t> out;
  // Length of the current run of zero bytes in the output. An inserted 03 ends the run, so the
  // zero pushed after it counts as the first of a new one: five zero bytes become 00 00 03 00 00
  // 03 00.
  unsigned zeros = 0;
  for (const std::uint8_t byte : rbsp) {
    if (zeros >= 2 && byte <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    out.push_back(byte);
    zeros = (byte == 0) ? zeros + 1 : 0;
  }
  return out;
}

struct H264Fields {
  std::uint8_t profile_idc = 100;
  std::uint8_t constraint_flags = 0;
  std::uint8_t level_idc = 40;
  std::uint32_t chroma_format_idc = 1;
  bool separate_colour_plane = false;
  std::uint32_t bit_depth_luma_minus8 = 0;
  // Deltas of one scaling list (the first 4x4 one) when a matrix is sent.
  std::optional<std::vector<std::int64_t>> scaling_list_deltas;
  std::uint32_t pic_order_cnt_type = 0;
  std::uint32_t poc_cycle_length = 0;  // for type 1
  std::uint32_t max_num_ref_frames = 4;
  // In macroblocks of 16 samples: (119 + 1) * 16 = 1920 and (67 + 1) * 16 = 1088. The default crop
  // then removes 4 * 2 rows at the bottom, which leaves 1080.
  std::uint64_t pic_width_in_mbs_minus1 = 119;
  std::uint64_t pic_height_in_map_units_minus1 = 67;
  bool frame_mbs_only = true;
  std::optional<std::array<std::uint64_t, 4>> crop = std::array<std::uint64_t, 4>{0, 0, 0, 4};
  bool vui = true;
  std::optional<std::uint8_t> aspect_ratio_idc = 1;
  bool video_signal_type = false;
  bool chroma_loc_info = false;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> timing = std::pair{1u, 50u};  // tick, scale
  // Takes effect only when both vui and timing are set.
  bool end_inside_timing = false;  // the data stops after num_units_in_tick
};

inline std::vector<std::uint8_t> h264_sps(const H264Fields& f) {
  BitWriter w;
  w.bits(f.profile_idc, 8);
  w.bits(f.constraint_flags, 8);
  w.bits(f.level_idc, 8);
  w.ue(0);  // seq_parameter_set_id
  // For other profiles the chroma format, bit depth and scaling lists are not part of the stream,
  // so those members are ignored.
  const bool high_family = f.profile_idc == 100 || f.profile_idc == 110 || f.profile_idc == 122 ||
                           f.profile_idc == 244 || f.profile_idc == 44;
  if (high_family) {
    w.ue(f.chroma_format_idc);
    if (f.chroma_format_idc == 3) w.flag(f.separate_colour_plane);
    w.ue(f.bit_depth_luma_minus8);
    w.ue(0);
    w.flag(false);
    w.flag(f.scaling_list_deltas.has_value());
    if (f.scaling_list_deltas) {
      // One presence flag per list: 8 lists, or 12 in 4:4:4. Only the first is sent.
      const unsigned lists = f.chroma_format_idc == 3 ? 12 : 8;
      for (unsigned i = 0; i < lists; ++i) {
        w.flag(i == 0);
        if (i == 0) {
          // The deltas are not counted here. A 4x4 list has 16, but a reader stops once the
          // running scale, which starts at 8, reaches 0, so a vector that begins with -8 must hold
          // nothing more.
          for (const auto delta : *f.scaling_list_deltas) w.se(delta);
        }
      }
    }
  }
  w.ue(0);  // log2_max_frame_num_minus4
  w.ue(f.pic_order_cnt_type);
  // Type 0 carries one more element and type 1 a whole group; type 2 adds nothing.
  if (f.pic_order_cnt_type == 0) w.ue(2);
  if (f.pic_order_cnt_type == 1) {
    w.flag(false);
    w.se(-1);
    w.se(2);
    w.ue(f.poc_cycle_length);
    // Cycles through -2 to 2, covering both signs and zero. The cast comes before the subtraction
    // because unsigned arithmetic would wrap below zero.
    for (std::uint32_t i = 0; i < f.poc_cycle_length; ++i) w.se(static_cast<std::int64_t>(i % 5) - 2);
  }
  w.ue(f.max_num_ref_frames);
  w.flag(false);
  w.ue(f.pic_width_in_mbs_minus1);
  w.ue(f.pic_height_in_map_units_minus1);
  w.flag(f.frame_mbs_only);
  if (!f.frame_mbs_only) w.flag(true);
  w.flag(true);  // direct_8x8_inference_flag
  w.flag(f.crop.has_value());
  if (f.crop) {
    for (const auto offset : *f.crop) w.ue(offset);
  }
  w.flag(f.vui);
  if (f.vui) {
    w.flag(f.aspect_ratio_idc.has_value());
    if (f.aspect_ratio_idc) {
      w.bits(*f.aspect_ratio_idc, 8);
      // 255 announces an explicit aspect ratio: two 16-bit numbers, here 16 and 9.
      if (*f.aspect_ratio_idc == 255) w.bits(0x00100009, 32);
    }
    w.flag(false);  // overscan
    w.flag(f.video_signal_type);
    if (f.video_signal_type) {
      w.bits(0b1011, 4);
      w.flag(true);
      w.bits(0x010101, 24);
    }
    w.flag(f.chroma_loc_info);
    if (f.chroma_loc_info) {
      w.ue(1);
      w.ue(1);
    }
    w.flag(f.timing.has_value());
    if (f.timing) {
      w.bits(f.timing->first, 32);
      if (f.end_inside_timing) {
        std::vector<std::uint8_t> nal{0x67};
        // padded() leaves out the stop bit and adds at most 7 zero bits, too few to pass for the
        // 32-bit time scale that should follow.
        const auto body = add_emulation_prevention(w.padded());
        nal.insert(nal.end(), body.begin(), body.end());
        return nal;
      }
      w.bits(f.timing->second, 32);
      w.flag(true);
    }
    w.bits(0, 5);  // the remaining VUI flags, all clear
  }
  // 0x67 has type 7, an SPS, in its low five bits. The header can skip emulation prevention
  // because it is not zero and so cannot start a run.
  std::vector<std::uint8_t> nal{0x67};
  const auto body = add_emulation_prevention(w.rbsp());
  nal.insert(nal.end(), body.begin(), body.end());
  return nal;
}

struct SubLayer {
  bool profile_present = false;
  bool level_present = false;
};

struct H265Fields {
  bool high_tier = false;
  std::uint8_t general_profile_idc = 1;
  std::uint8_t general_level_idc = 93;
  // At most 7 entries, because the count is written in 3 bits.
  std::vector<SubLayer> sub_layers;  // sps_max_sub_layers_minus1 entries
  std::uint32_t chroma_format_idc = 1;
  std::uint64_t pic_width_in_luma_samples = 1920;
  std::uint64_t pic_height_in_luma_samples = 1088;
  std::optional<std::array<std::uint64_t, 4>> conformance_window = std::array<std::uint64_t, 4>{0, 0, 0, 4};
  std::uint32_t bit_depth_luma_minus8 = 0;
};

inline std::vector<std::uint8_t> h265_sps(const H265Fields& f) {
  BitWriter w;
  w.bits(0, 4);  // sps_video_parameter_set_id
  w.bits(f.sub_layers.size(), 3);
  w.flag(true);  // sps_temporal_id_nesting_flag
  w.bits(0, 2);  // general_profile_space
  w.flag(f.high_tier);
  w.bits(f.general_profile_idc, 5);
  w.bits(0x60000000, 32);  // compatibility flags
  // The zero bytes of this field and the one before cause three emulation prevention bytes, so
  // even a default stream tests their removal.
  w.bits(0x900000000000, 48);  // constraint flags
  w.bits(f.general_level_idc, 8);
  for (const auto& layer : f.sub_layers) {
    w.flag(layer.profile_present);
    w.flag(layer.level_present);
  }
  // With any sub-layers, the flag pairs are filled up to eight: 3 entries give 6 flag bits and 10
  // of padding. Without sub-layers nothing is written.
  if (!f.sub_layers.empty()) w.bits(0, 2 * (8 - static_cast<unsigned>(f.sub_layers.size())));
  for (const auto& layer : f.sub_layers) {
    if (layer.profile_present) {
      w.bits(0x1234, 88 - 64);
      w.bits(0x0123456789ABCDEF, 64);
    }
    // 60 means level 2.0, unlike the default general level 3.1, so a reader that mixes up the two
    // is noticed.
    if (layer.level_present) w.bits(60, 8);
  }
  w.ue(0);  // sps_seq_parameter_set_id
  w.ue(f.chroma_format_idc);
  if (f.chroma_format_idc == 3) w.flag(false);
  w.ue(f.pic_width_in_luma_samples);
  w.ue(f.pic_height_in_luma_samples);
  w.flag(f.conformance_window.has_value());
  if (f.conformance_window) {
    for (const auto offset : *f.conformance_window) w.ue(offset);
  }
  w.ue(f.bit_depth_luma_minus8);
  w.ue(0);  // bit_depth_chroma_minus8
  // The stream ends after this element, although the standard's syntax goes on. A parser that
  // reads further needs more elements written here.
  w.ue(4);  // log2_max_pic_order_cnt_lsb_minus4
  std::vector<std::uint8_t> nal{0x42, 0x01};
  const auto body = add_emulation_prevention(w.rbsp());
  nal.insert(nal.end(), body.begin(), body.end());
  return nal;
}

}  // namespace korvane::media::sps::testing
