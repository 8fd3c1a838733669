/*
 * Builds the zero-terminated lists of first and last code points that tell ImGui which characters
 * to bake. The Inter list is a fixed table, optionally widened by extra characters; the CJK list
 * is gathered from catalog texts, fixed texts and language names. Gathering goes through
 * ImFontGlyphRangesBuilder, which sets one bit per character, so repeats cost nothing and the
 * order of the sources does not matter.
 */
#include "fonts/glyph_coverage.hpp"

#include "i18n/language.hpp"

namespace korvane::orvex::fonts {

namespace {

void add_text(ImFontGlyphRangesBuilder& builder, std::string_view text) {
  builder.AddText(text.data(), text.data() + text.size());
}

}  // namespace

const ImWchar* inter_glyph_ranges() {
  // Latin, Cyrillic and the symbols that figures and labels use; the catalogs need no more.
  static constexpr ImWchar kRanges[] = {
      0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
      0x0394, 0x0394,  // Δ
      0x03BC, 0x03BC,  // μ
      0x0400, 0x045F,  // Cyrillic
      0x0490, 0x0491,  // Ґ ґ
      0x2009, 0x2009,  // thin space
      0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
      0x202F, 0x2030,  // narrow no-break space, per mille
      0x2039, 0x203A,  // single guillemets
      0x20AC, 0x20AC,  // €
      0x2116, 0x2116,  // №
      0x2122, 0x2122,  // ™
      0x2190, 0x2199,  // arrows
      0x2212, 0x2212,  // minus sign
      0x221E, 0x221E,  // ∞
      0x2248, 0x2248,  // ≈
      0x2260, 0x2260,  // ≠
      0x2264, 0x2265,  // ≤ ≥
      0x25B2, 0x25B2,  // ▲
      0x25BC, 0x25BC,  // ▼
      0x25CF, 0x25CF,  // ●
      0x2713, 0x2713,  // ✓
      0x2717, 0x2717,  // ✗
      0,
  };
  return kRanges;
}

// ImGui keeps the pointer to a range list rather than a copy, so the returned vector must stay
// alive until the atlas is built. Neighbouring characters merge: an extra U+0180 turns the first
// pair into 0x0020–0x0180.
ImVector<ImWchar> inter_glyph_ranges_with(std::span<const ImWchar> extra) {
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(inter_glyph_ranges());
  for (ImWchar c : extra) builder.AddChar(c);
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  return ranges;
}

ImVector<ImWchar> cjk_glyph_ranges(std::span<const i18n::Catalog> catalogs, std::optional<i18n::Language> language,
                                   std::span<const std::string_view> texts, std::span<const ImWchar> extra) {
  ImFontGlyphRangesBuilder builder;
  for (const i18n::Catalog& catalog : catalogs) {
    for (const i18n::CatalogEntry& entry : catalog.base) add_text(builder, entry.text);
    for (const i18n::CatalogOverlay& overlay : catalog.overlays) {
      // The base texts are gathered whatever the language, because Catalog::lookup falls back to
      // them for keys that an overlay lacks.
      if (language && overlay.language != *language) continue;
      for (const i18n::CatalogEntry& entry : overlay.entries) add_text(builder, entry.text);
    }
  }
  for (std::string_view text : texts) add_text(builder, text);
  for (ImWchar c : extra) builder.AddChar(c);
  // This `language` hides the parameter: every language's name is taken even when the overlays
  // were narrowed to one.
  for (i18n::Language language : i18n::kAllLanguages) {
    add_text(builder, i18n::language_native_name(language));
  }
  static constexpr ImWchar kAlwaysBaked[] = {0x2026, 0x00A0, 0x00B7, 0x2190, 0x2191, 0x2192, 0x2193};
  for (ImWchar c : kAlwaysBaked) builder.AddChar(c);
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  return ranges;
}

bool ranges_hold(const ImWchar* ranges, ImWchar c) {
  // A zero in the first place of a pair ends the list, and both bounds are inclusive. In the Inter
  // list U+0410 is found in the fourth pair, 0x0400–0x045F.
  for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
    if (c >= range[0] && c <= range[1]) return true;
  }
  return false;
}

}  // namespace korvane::orvex::fonts
