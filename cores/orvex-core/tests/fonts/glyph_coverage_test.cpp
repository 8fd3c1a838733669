/*
 * Checks that the font glyph ranges hold the characters the component catalog's texts use. Texts
 * are gathered from the base table and the overlays, decoded from UTF-8 into code points, and each
 * code point is looked up in a range list: Inter's for those below the CJK blocks, the CJK
 * subset's for the whole set.
 */
#include "fonts/glyph_coverage.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <vector>

#include "i18n/component_catalog.hpp"

namespace korvane::orvex::fonts {
namespace {

// The list holds pairs of first and last code point, both inclusive, and a zero in the first place
// ends it.
bool in_ranges(const ImWchar* ranges, unsigned c) {
  for (; ranges[0] != 0; ranges += 2) {
    if (c >= ranges[0] && c <= ranges[1]) return true;
  }
  return false;
}

std::vector<std::string_view> all_component_texts() {
  std::vector<std::string_view> texts;
  for (const i18n::CatalogEntry& entry : i18n::component_catalog_base()) texts.push_back(entry.text);
  for (const i18n::CatalogOverlay& overlay : i18n::component_catalog_overlays()) {
    for (const i18n::CatalogEntry& entry : overlay.entries) texts.push_back(entry.text);
  }
  return texts;
}

template <typename Check>
void for_each_character(std::string_view text, Check check) {
  for (const char* p = text.data(); p < text.data() + text.size();) {
    unsigned int c = 0;
    // The end is passed because a string_view need not be zero-terminated; the result is the
    // number of bytes read, which moves p to the next character.
    p += ImTextCharFromUtf8(&c, p, text.data() + text.size());
    check(c);
  }
}

// Below the CJK blocks every character of the catalogs is Inter's, so Latin and Cyrillic text
// never mixes in the CJK font's letters.
TEST(GlyphCoverage, InterCoversEveryCatalogCharacterBelowTheCjkBlocks) {
  for (std::string_view text : all_component_texts()) {
    for_each_character(text, [&](unsigned c) {
      if (c < 0x2E80) {
        EXPECT_TRUE(in_ranges(inter_glyph_ranges(), c)) << "U+" << std::hex << c << " in " << text;
      }
    });
  }
}

TEST(GlyphCoverage, CjkSubsetHoldsTheCatalogsFixedTextsAndMarks) {
  const std::vector<i18n::Catalog> catalogs = {i18n::component_catalog(i18n::Language::English)};
  const std::string_view fixed[] = {"鼠"};
  // The catalog's language is English, yet the loop below expects the texts of the other languages
  // in the ranges too.
  const ImVector<ImWchar> ranges = cjk_glyph_ranges(catalogs, std::nullopt, fixed);
  for (std::string_view text : all_component_texts()) {
    for_each_character(text, [&](unsigned c) { EXPECT_TRUE(in_ranges(ranges.Data, c)) << text; });
  }
  for (unsigned c : {0x2026u, 0x00A0u, 0x00B7u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x9F20u /*鼠*/,
                     0x7E41u /*繁, of the language picker's 繁體中文*/, 0xD55Cu /*한*/}) {
    EXPECT_TRUE(in_ranges(ranges.Data, c)) << "U+" << std::hex << c;
  }
  EXPECT_FALSE(in_ranges(ranges.Data, 0x9F8D)) << "龍 is in no text";
  // The temporary vector lives until the end of the full expression, so its Data stays valid
  // during the call.
  EXPECT_FALSE(in_ranges(cjk_glyph_ranges({}, std::nullopt, {}).Data, 0x5173)) << "关 comes only from the catalog";
}

}  // namespace
}  // namespace korvane::orvex::fonts
