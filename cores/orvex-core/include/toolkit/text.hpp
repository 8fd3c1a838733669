#pragma once
// Fonts by family and size, laid-out text ("galleys"), measuring, wrapping and single-line
// elision with U+2026. Faces are baked into ImGui's atlas by the font installer and registered
// here per family; sizes are in points, faces are baked at points × screen scale.
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.hpp"

struct ImFont;

namespace korvane::orvex {

namespace font_family {
inline constexpr std::string_view proportional = "proportional";
inline constexpr std::string_view monospace = "monospace";
}  // namespace font_family

struct FontId {
  float size = 14.0f;
  std::string family{font_family::proportional};

  static FontId proportional(float size) { return {size, std::string(font_family::proportional)}; }
  static FontId monospace(float size) { return {size, std::string(font_family::monospace)}; }
  friend bool operator==(const FontId&, const FontId&) = default;
};

struct GalleyRow {
  std::size_t begin = 0;  // byte range of the row in the galley's text
  std::size_t end = 0;
  float width = 0.0f;
};

// Laid-out text. Its size is the bounding rectangle of all rows; text is drawn white and
// tinted by the colour given when it is painted.
struct Galley {
  std::string text;
  FontId font;
  Vec2 size;
  float row_height = 0.0f;
  std::vector<GalleyRow> rows;
};

struct ResolvedFont {
  ImFont* font = nullptr;
  float size = 0.0f;  // the size to draw and measure at, in points
};

class FontBook {
 public:
  // Registers a face baked at `baked_pixels` for a family.
  void add_face(std::string family, float baked_pixels, ImFont* font);
  // The face used when a family has none of its own (normally the atlas's first font).
  void set_fallback(ImFont* font) { fallback_ = font; }
  void set_pixels_per_point(float pixels_per_point) { pixels_per_point_ = pixels_per_point > 0 ? pixels_per_point : 1.0f; }
  bool has_family(std::string_view family) const;

  ResolvedFont resolve(const FontId& font) const;
  float row_height(const FontId& font) const;
  float text_width(const FontId& font, std::string_view text) const;

  Galley layout_single_line(std::string_view text, const FontId& font) const;
  // Wraps at word boundaries (and inside words longer than a row) to `wrap_width` points.
  Galley layout_wrapped(std::string_view text, const FontId& font, float wrap_width) const;
  // The text cut to fit `max_width` on one line, ending in "…" when anything was cut.
  std::string elide_single_line(std::string_view text, const FontId& font, float max_width) const;

  // The characters, in order of first use, that texts measured or laid out since the last call
  // needed and their faces lacked (drawn as the fallback glyph).
  std::vector<char32_t> take_missing();

 private:
  void note_missing(const ImFont* font, std::string_view text) const;

  struct Face {
    std::string family;
    float baked_pixels;
    ImFont* font;
  };
  std::vector<Face> faces_;
  ImFont* fallback_ = nullptr;
  float pixels_per_point_ = 1.0f;
  mutable std::vector<char32_t> missing_;
};

inline constexpr std::string_view ellipsis = "\u2026";

}  // namespace korvane::orvex
