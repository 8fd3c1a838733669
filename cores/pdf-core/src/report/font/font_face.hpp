#pragma once
// A read-only view of one face of an OpenType/TrueType file (or collection): tables by tag,
// the Unicode character map, advances and the vertical metrics the PDF font descriptor needs.
// Nothing is copied: the face points into the bytes it was parsed from.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane::pdf::report::font {

constexpr std::uint32_t table_tag(const char (&tag)[5]) {
  return (std::uint32_t(std::uint8_t(tag[0])) << 24) | (std::uint32_t(std::uint8_t(tag[1])) << 16) |
         (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint32_t(std::uint8_t(tag[3]));
}

class FontFace {
 public:
  // Empty when the bytes are not a font with the tables measuring needs.
  static std::optional<FontFace> parse(std::span<const std::uint8_t> data, unsigned face_index);

  // The table's bytes; empty when the face has no such table.
  std::span<const std::uint8_t> table(std::uint32_t tag) const;

  std::uint16_t units_per_em() const { return units_per_em_; }
  // head xMin, yMin, xMax, yMax in font units.
  std::array<std::int16_t, 4> bounding_box() const { return bbox_; }
  std::int32_t ascender() const;
  std::int32_t descender() const;
  std::int32_t cap_height() const;

  // The glyph of a character, asking the Unicode subtables in the order the character map
  // lists them; 0 when none has it.
  std::uint16_t glyph_for(char32_t character) const;
  // The horizontal advance in font units (0 when the font has none for the glyph).
  std::uint16_t advance(std::uint16_t glyph) const;

 private:
  struct Table {
    std::uint32_t tag;
    std::span<const std::uint8_t> bytes;
  };
  struct Subtable {
    std::uint16_t format;
    std::span<const std::uint8_t> bytes;
  };

  std::vector<Table> tables_;
  std::vector<Subtable> unicode_subtables_;
  std::uint16_t units_per_em_ = 0;
  std::array<std::int16_t, 4> bbox_{};
  std::uint16_t long_metrics_ = 0;
};

}  // namespace korvane::pdf::report::font
