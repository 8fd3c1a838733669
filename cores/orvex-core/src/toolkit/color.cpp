/*
 * Converts colours between sRGB bytes, linear light and ImGui's packed format. A Color stores its
 * channels already multiplied by alpha, and scaled, over and to_imgui rely on that.
 */
#include "toolkit/color.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace korvane::orvex {
namespace {

std::uint8_t round_to_byte(float value) { return std::uint8_t(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

const std::array<float, 256>& linear_table() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const float s = float(i);
      // The sRGB curve with its constants scaled to bytes: 12.92 * 255 = 3294.6, 0.055 * 255 =
      // 14.025 and 1.055 * 255 = 269.025. The straight part ends at 10.
      t[i] = i <= 10 ? s / 3294.6f : std::pow((s + 14.025f) / 269.025f, 2.4f);
    }
    return t;
  }();
  return table;
}

}  // namespace

float linear_from_srgb_byte(std::uint8_t value) { return linear_table()[value]; }

std::uint8_t srgb_byte_from_linear(float linear) {
  // Written as a negation so that NaN gives 0 too.
  if (!(linear > 0.0f)) return 0;
  if (linear <= 0.0031308f) return round_to_byte(3294.6f * linear);
  if (linear <= 1.0f) return round_to_byte(269.025f * std::pow(linear, 1.0f / 2.4f) - 14.025f);
  return 255;
}

Color Color::from_rgba_unmultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (a == 255) return from_rgb(r, g, b);
  if (a == 0) return transparent();
  const float alpha = float(a) / 255.0f;
  // Alpha is applied in linear light: white at alpha 128 is stored as 188, not 128.
  return {srgb_byte_from_linear(linear_from_srgb_byte(r) * alpha), srgb_byte_from_linear(linear_from_srgb_byte(g) * alpha),
          srgb_byte_from_linear(linear_from_srgb_byte(b) * alpha), a};
}

Color Color::scaled(float factor) const {
  auto scale = [factor](std::uint8_t c) {
    const float v = float(c) * factor + 0.5f;
    // NaN passes through clamp, and converting it to a byte would be undefined.
    return std::uint8_t(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 255.0f));
  };
  return {scale(r_), scale(g_), scale(b_), scale(a_)};
}

Color Color::over(Color below) const {
  auto blend = [this](std::uint8_t under, std::uint8_t top) {
    const int kept = int(std::lround(float(under) * float(255 - a_) / 255.0f));
    // A channel can exceed its alpha, so the sum needs a cap: white at alpha 128 over white is 127
    // + 188 = 315.
    return std::uint8_t(std::min(kept + int(top), 255));
  };
  return {blend(below.r_, r_), blend(below.g_, g_), blend(below.b_, b_), blend(below.a_, a_)};
}

std::uint32_t Color::to_imgui() const {
  // Also avoids the division by zero below.
  if (a_ == 0) return 0;
  auto unmultiply = [this](std::uint8_t c) {
    if (a_ == 255) return std::uint32_t(c);
    return std::uint32_t(std::min(255, int(std::lround(float(c) * 255.0f / float(a_)))));
  };
  return unmultiply(r_) | (unmultiply(g_) << 8) | (unmultiply(b_) << 16) | (std::uint32_t(a_) << 24);
}

std::string Color::to_hex() const {
  // Nine characters and the terminating null. The stored bytes are printed, so white at alpha 128
  // reads #BCBCBC80.
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", r_, g_, b_, a_);
  return text;
}

}  // namespace korvane::orvex
