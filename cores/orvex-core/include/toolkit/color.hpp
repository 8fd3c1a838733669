#pragma once
// The toolkit's colour: four 8-bit channels in sRGB with alpha premultiplied, as the component
// library computes its colours. ImGui draws with straight alpha; `to_imgui` converts at the end.
#include <cstdint>
#include <string>

namespace korvane::orvex {

class Color {
 public:
  constexpr Color() = default;

  static constexpr Color from_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
  static constexpr Color from_rgba_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r, g, b, a};
  }
  // Unmultiplied channels: alpha 0 gives transparent black, alpha 255 the channels as they are,
  // any other alpha premultiplies in linear light (decode sRGB, multiply, encode again).
  static Color from_rgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // 0xRRGGBB, opaque.
  static constexpr Color from_hex(std::uint32_t rgb) {
    return from_rgb(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
  }
  static constexpr Color transparent() { return {}; }
  static constexpr Color black() { return from_rgb(0, 0, 0); }
  static constexpr Color white() { return from_rgb(255, 255, 255); }

  constexpr std::uint8_t r() const { return r_; }
  constexpr std::uint8_t g() const { return g_; }
  constexpr std::uint8_t b() const { return b_; }
  constexpr std::uint8_t a() const { return a_; }
  constexpr bool is_opaque() const { return a_ == 255; }
  constexpr bool is_transparent() const { return r_ == 0 && g_ == 0 && b_ == 0 && a_ == 0; }

  // Every stored channel times `factor`, + 0.5, clamped to 0..255 and truncated: the fade that
  // opacity multipliers and faded edges use.
  Color scaled(float factor) const;
  // This colour painted over `below` (premultiplied "over"): below × (255 − alpha) / 255,
  // rounded, plus this, saturating at 255.
  Color over(Color below) const;
  // The same red, green and blue (taken as stored) at another unmultiplied alpha.
  Color with_alpha(std::uint8_t alpha) const { return from_rgba_unmultiplied(r_, g_, b_, alpha); }

  // Straight-alpha 0xAABBGGRR as ImGui's IM_COL32 packs it.
  std::uint32_t to_imgui() const;
  // "#RRGGBBAA" of the stored channels, for test messages.
  std::string to_hex() const;

  friend constexpr bool operator==(const Color& a, const Color& b) = default;

 private:
  constexpr Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r_(r), g_(g), b_(b), a_(a) {}
  std::uint8_t r_ = 0;
  std::uint8_t g_ = 0;
  std::uint8_t b_ = 0;
  std::uint8_t a_ = 0;
};

// sRGB transfer in 0..255 units.
float linear_from_srgb_byte(std::uint8_t value);
std::uint8_t srgb_byte_from_linear(float linear);

}  // namespace korvane::orvex
