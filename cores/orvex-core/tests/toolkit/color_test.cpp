/*
 * Checks the conversion from premultiplied colours to the packed straight-alpha value that ImGui
 * takes. Opaque and fully transparent colours must convert exactly; translucent ones may be off by
 * one per channel, because premultiplying and dividing again both round to 8 bits.
 */
#include "toolkit/color.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace korvane::orvex {
namespace {

struct Straight {
  std::uint8_t r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest, so 0x3A3C44 packs as 0xFF443C3A.
Straight unpack(std::uint32_t imgui) {
  return {std::uint8_t(imgui), std::uint8_t(imgui >> 8), std::uint8_t(imgui >> 16), std::uint8_t(imgui >> 24)};
}

TEST(ColorToImgui, OpaqueAndTransparentPassThrough) {
  EXPECT_EQ(Color::from_hex(0x3A3C44).to_imgui(), 0xFF443C3Au);
  EXPECT_EQ(Color::white().to_imgui(), 0xFFFFFFFFu);
  EXPECT_EQ(Color::black().to_imgui(), 0xFF000000u);
  EXPECT_EQ(Color::transparent().to_imgui(), 0u);
}

TEST(ColorToImgui, UndoesLinearPremultiplicationWithinOne) {
  const Straight cases[] = {
      {0x3A, 0x3C, 0x44, 0x20}, {0x3A, 0x3C, 0x44, 0x40}, {0x8A, 0x90, 0x9C, 0x1A}, {0xFF, 0xFF, 0xFF, 0x10},
      {0xFF, 0x00, 0x80, 0x80}, {0x12, 0x34, 0x56, 0xC0}, {0xE0, 0xB0, 0x30, 0x33}, {0x00, 0x00, 0x00, 0x40},
      {0x60, 0xA0, 0xE0, 0xFE}, {0xC8, 0xCC, 0xD4, 0x26},
  };
  for (const Straight& c : cases) {
    const Color premultiplied = Color::from_rgba_unmultiplied(c.r, c.g, c.b, c.a);
    const Straight back = unpack(premultiplied.to_imgui());
    SCOPED_TRACE(premultiplied.to_hex());
    EXPECT_LE(std::abs(int(back.r) - int(c.r)), 1);
    EXPECT_LE(std::abs(int(back.g) - int(c.g)), 1);
    EXPECT_LE(std::abs(int(back.b) - int(c.b)), 1);
    // Alpha is not scaled by the conversion, so it gets no tolerance.
    EXPECT_EQ(back.a, c.a);
  }
}

}  // namespace
}  // namespace korvane::orvex
