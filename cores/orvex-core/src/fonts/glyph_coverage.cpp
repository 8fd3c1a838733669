#include "fonts/glyph_coverage.hpp"

#include "i18n/language.hpp"

namespace korvane::orvex::fonts {

namespace {

void add_text(ImFontGlyphRangesBuilder& builder, std::string_view text) {
  builder.AddText(text.data(), text.data() + text.size());
}

}  // namespace

const ImWchar* inter_glyph_ranges() {
  static constexpr ImWchar kRanges[] = {
      0x0020, 0x024F,  // Basic Latin, Latin-1, Latin Extended-A and -B
      0x0370, 0x03FF,  // Greek (µ, Δ)
      0x0400, 0x04FF,  // Cyrillic
      0x2000, 0x206F,  // General Punctuation (dashes, quotes, …, ·, no-break spaces)
      0x20A0, 0x20BF,  // currency signs
      0x2100, 0x214F,  // letter-like symbols (№, ™)
      0x2190, 0x21FF,  // arrows
      0x2200, 0x22FF,  // mathematical operators (−, ≈, ≤, ≥, ∞)
      0x25A0, 0x25FF,  // geometric shapes
      0x2713, 0x2717,  // check and cross marks
      0,
  };
  return kRanges;
}

ImVector<ImWchar> cjk_glyph_ranges(std::span<const i18n::Catalog> catalogs,
                                   std::span<const std::string_view> texts) {
  ImFontGlyphRangesBuilder builder;
  for (const i18n::Catalog& catalog : catalogs) {
    for (const i18n::CatalogEntry& entry : catalog.base) add_text(builder, entry.text);
    for (const i18n::CatalogOverlay& overlay : catalog.overlays) {
      for (const i18n::CatalogEntry& entry : overlay.entries) add_text(builder, entry.text);
    }
  }
  for (std::string_view text : texts) add_text(builder, text);
  for (i18n::Language language : i18n::kAllLanguages) {
    add_text(builder, i18n::language_native_name(language));
  }
  static constexpr ImWchar kAlwaysBaked[] = {0x2026, 0x00A0, 0x00B7, 0x2190, 0x2191, 0x2192, 0x2193};
  for (ImWchar c : kAlwaysBaked) builder.AddChar(c);
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  return ranges;
}

}  // namespace korvane::orvex::fonts
