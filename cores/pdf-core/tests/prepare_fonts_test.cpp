/*
 * Feeds small character sets to prepare_fonts and checks the subset fonts that come back: codes,
 * widths, metrics, names, program bytes and errors. The tests read the result by position, with
 * Latin at index 0 and CJK at index 1 when both are present. The subset programs are also read
 * back and compared with the source fonts, so a glyph number is checked against the very bytes it
 * refers to.
 */
#include "report/font/prepare_fonts.hpp"

#include <gtest/gtest.h>

#include "fonts/embedded_fonts.hpp"
#include "report/font/cff_charset.hpp"
#include "report/font/font_face.hpp"
#include "report/font/measure.hpp"
#include "report/font/subset.hpp"
#include "support/fonts_for.hpp"

namespace korvane::pdf::report::font {
namespace {

using korvane::pdf::testing::fonts_for;

// Passes the characters on as they are. Unlike fonts_for it adds no space, so the tests put one in
// the string themselves.
PdfResult<std::vector<ReportFont>> prepare(std::u32string characters) {
  return prepare_fonts(std::span<const char32_t>(characters.data(), characters.size()));
}

TEST(PrepareFonts, LatinCharactersGetCodesInCodePointOrderAndInterWidths) {
  const auto fonts = prepare(U" Abi");
  ASSERT_TRUE(fonts.ok()) << fonts.error_text();
  ASSERT_EQ(fonts->size(), 1u);
  const ReportFont& latin = fonts->front();
  EXPECT_EQ(latin.resource_name, "Latin");
  EXPECT_FALSE(latin.is_cff);
  // Codes start at 1 and follow code point order. A width of 0 marks 'b' as not compared.
  const struct {
    char32_t c;
    std::uint16_t code;
    std::int64_t width;
  } expected[] = {{U' ', 1, 281}, {U'A', 2, 690}, {U'b', 3, 0}, {U'i', 4, 242}};
  for (const auto& e : expected) {
    const GlyphEntry& entry = latin.glyphs.at(e.c);
    EXPECT_EQ(entry.code, e.code);
    if (e.width != 0) {
      EXPECT_EQ(entry.width, e.width);
    }
    EXPECT_NE(entry.glyph, 0);
  }
  // Widths are in thousandths of the font size: (690 + 242) * 10 / 1000 = 9.32.
  EXPECT_FLOAT_EQ(text_width(*fonts, U"Ai", 10), 9.32f);
}

TEST(PrepareFonts, SplitsRunsByFontAndRestartsCodesPerFont) {
  // fonts_for adds the space, so Latin holds space, A, b, c and d as codes 1 to 5. The literal is
  // split before "d" because the hex escape \x87 would otherwise take it as another digit.
  const auto fonts = fonts_for("Abc\xE4\xB8\xAD\xE6\x96\x87" "d");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[1].resource_name, "CJK");
  EXPECT_TRUE(fonts[1].is_cff);
  EXPECT_EQ(fonts[1].glyphs.at(U'中').code, 1);
  EXPECT_EQ(fonts[1].glyphs.at(U'文').code, 2);

  const auto runs = split_runs(fonts, U"Abc中文d");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].font, "Latin");
  // Each character becomes its code in two bytes, high byte first. The explicit lengths keep the
  // zero bytes, at which a plain C string would end.
  EXPECT_EQ(runs[0].bytes, std::string("\x00\x02\x00\x03\x00\x04", 6));  // space is code 1
  EXPECT_EQ(runs[1].font, "CJK");
  EXPECT_EQ(runs[1].bytes, std::string("\x00\x01\x00\x02", 4));
  EXPECT_EQ(runs[2].font, "Latin");
  EXPECT_EQ(runs[2].bytes, std::string("\x00\x05", 2));

  const auto ab = split_runs(fonts_for("Ab"), U"Ab");
  ASSERT_EQ(ab.size(), 1u);
  EXPECT_EQ(ab[0].bytes, std::string("\x00\x02\x00\x03", 4));
  EXPECT_TRUE(split_runs(fonts, U"").empty());
}

TEST(PrepareFonts, ACharacterBothFontsHaveGoesToLatin) {
  // U+4E2D is there so that a CJK font is made and index 1 exists.
  const auto fonts = prepare(U" \u2014\u4E2D");
  ASSERT_TRUE(fonts.ok());
  EXPECT_TRUE(fonts->at(0).glyphs.contains(U'\u2014'));
  EXPECT_FALSE(fonts->at(1).glyphs.contains(U'\u2014'));
}

TEST(PrepareFonts, OnlyCjkTextStillEmbedsLatinForTheSpace) {
  const auto fonts = prepare(U" \u4E2D");
  ASSERT_TRUE(fonts.ok());
  ASSERT_EQ(fonts->size(), 2u);
  EXPECT_EQ(fonts->at(0).glyphs.size(), 1u);
}

TEST(PrepareFonts, ReportsTheLowestCharacterNeitherFontHas) {
  // The message writes at least four hex digits: 9 becomes U+0009, while 1F600 keeps its five.
  const struct {
    std::u32string characters;
    const char* message;
  } cases[] = {
      {U" a\U0001F600\U0001F601", "report font does not contain U+1F600"},
      {U"\t a", "report font does not contain U+0009"},
      {U" \u0905\U0001F600", "report font does not contain U+0905"},
  };
  for (const auto& c : cases) {
    const auto fonts = prepare(c.characters);
    ASSERT_FALSE(fonts.ok());
    EXPECT_EQ(fonts.error().kind(), PdfCoreError::Kind::MissingGlyph);
    EXPECT_EQ(fonts.error_text(), c.message);
  }
}

TEST(PrepareFonts, AFontThatDoesNotParseIsUnsupported) {
  const std::uint8_t garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  const std::vector<FontSource> sources = {
      FontSource{"Latin", "Inter", fonts::inter_variable(), 0},
      FontSource{"CJK", "Broken", garbage, 0},
  };
  const std::u32string chars = U" a";
  // Latin covers both characters, yet the call fails: a broken source is an error even when no
  // character needs it.
  const auto fonts = prepare_fonts(std::span<const char32_t>(chars.data(), chars.size()), sources);
  ASSERT_FALSE(fonts.ok());
  EXPECT_EQ(fonts.error_text(), "unsupported operation: invalid bundled report font");
  // A face index past the collection is as bad as garbage.
  EXPECT_FALSE(FontFace::parse(fonts::noto_sans_cjk(), 99).has_value());
  EXPECT_FALSE(FontFace::parse(fonts::inter_variable(), 1).has_value());
}

TEST(PrepareFonts, MetricsComeFromTheSourceFonts) {
  const auto fonts = prepare(U" \u4E2D");
  ASSERT_TRUE(fonts.ok());
  const ReportFont& latin = fonts->at(0);
  // Values are scaled to 1000 units per em: an ascender of 1984 in Inter's 2048-unit em gives 1984
  // * 1000 / 2048 = 968.75. Such fractions are exact in a float, so plain equality works.
  EXPECT_EQ(latin.bbox, (std::array<float, 4>{-738.76953125f, -322.265625f, 2583.0078125f, 1107.91015625f}));
  EXPECT_EQ(latin.ascent, 968.75f);
  EXPECT_EQ(latin.descent, -241.2109375f);
  EXPECT_EQ(latin.cap_height, 727.5390625f);
  const ReportFont& cjk = fonts->at(1);
  EXPECT_EQ(cjk.bbox, (std::array<float, 4>{-1002, -1048, 2928, 1808}));
  EXPECT_EQ(cjk.ascent, 1160);
  EXPECT_EQ(cjk.descent, -288);
  EXPECT_EQ(cjk.cap_height, 733);
}

TEST(PrepareFonts, BaseFontIsTheSubsetTagOfTheFontsOwnCharacters) {
  // A fixed value pins the hash and its letters. The checks below compute their tags with the same
  // functions and could not notice a change in them.
  EXPECT_EQ(subset_tag_letters(subset_hash(std::u32string(U"abc"))), "TVIMYO");
  const auto fonts = prepare(U" abc\u4E2D");
  ASSERT_TRUE(fonts.ok());
  // The space belongs to the hashed set; U+4E2D does not, as it went to the CJK font.
  const std::string latin_tag = subset_tag_letters(subset_hash(std::u32string(U" abc")));
  EXPECT_EQ(fonts->at(0).base_font, latin_tag + "+Inter");
  EXPECT_EQ(fonts->at(1).base_font,
            subset_tag_letters(subset_hash(std::u32string(U"\u4E2D"))) + "+NotoSansCJKsc-Regular");
  // The same set always gives the same tag, another set another one.
  EXPECT_EQ(prepare(U" abc")->at(0).base_font, latin_tag + "+Inter");
  EXPECT_NE(prepare(U" abd")->at(0).base_font, latin_tag + "+Inter");
}

// Codes belong to characters, not to glyphs, so a code still leads back to one character when two
// share a drawing.
TEST(PrepareFonts, CharactersSharingAGlyphKeepTheirOwnCodes) {
  // Inter draws U+2126 OHM SIGN and U+03A9 GREEK CAPITAL OMEGA with one glyph.
  const auto fonts = prepare(U" \u03A9\u2126");
  ASSERT_TRUE(fonts.ok());
  const auto& glyphs = fonts->at(0).glyphs;
  EXPECT_EQ(glyphs.at(U'\u03A9').glyph, glyphs.at(U'\u2126').glyph);
  EXPECT_EQ(glyphs.at(U'\u03A9').code, 2);
  EXPECT_EQ(glyphs.at(U'\u2126').code, 3);
}

TEST(PrepareFonts, TrueTypeSubsetHoldsEveryGlyphAtItsNewId) {
  const auto fonts = prepare(U" AZaz09\u2014");
  ASSERT_TRUE(fonts.ok());
  const ReportFont& latin = fonts->at(0);
  const auto program = std::span(reinterpret_cast<const std::uint8_t*>(latin.program.data()), latin.program.size());
  const auto subset = FontFace::parse(program, 0);
  ASSERT_TRUE(subset.has_value());
  const auto source = FontFace::parse(fonts::inter_variable(), 0);
  // Here entry.glyph is an id in the subset, while glyph_for gives the id in the source font, so
  // each is looked up in its own face.
  for (const auto& [c, entry] : latin.glyphs) {
    // The advance at the new id is the source glyph's: the id really names that glyph.
    EXPECT_EQ(subset->advance(entry.glyph), source->advance(source->glyph_for(c)));
  }
  // Layout tables are dropped: the report draws without shaping.
  EXPECT_TRUE(subset->table(table_tag("GSUB")).empty());
  EXPECT_TRUE(subset->table(table_tag("GPOS")).empty());
  EXPECT_TRUE(subset->table(table_tag("GDEF")).empty());
}

TEST(PrepareFonts, CffGlyphsAreAddressedByTheCidsTheSubsetKeeps) {
  // The space goes to Latin, which leaves three characters for CJK; U+2000B lies beyond the 16-bit
  // range.
  const auto fonts = prepare(U" \u4E2D\u6587\U0002000B");
  ASSERT_TRUE(fonts.ok());
  const ReportFont& cjk = fonts->at(1);
  const auto program = std::span(reinterpret_cast<const std::uint8_t*>(cjk.program.data()), cjk.program.size());
  EXPECT_EQ(cjk.program.substr(0, 1), std::string("\x01", 1));  // a bare CFF table, version 1
  const auto cids = cff_glyph_cids(program);
  ASSERT_TRUE(cids.has_value());
  EXPECT_EQ(cids->size(), 4u);  // .notdef and three glyphs
  const auto source = FontFace::parse(fonts::noto_sans_cjk(), fonts::kNotoSansCjkScFace);
  for (const auto& [c, entry] : cjk.glyphs) {
    // The CID in the program is not the new glyph id (1..3) but the source's CID.
    EXPECT_NE(std::find(cids->begin(), cids->end(), entry.glyph), cids->end());
    EXPECT_GT(entry.glyph, 3);
    EXPECT_EQ(entry.glyph, source->glyph_for(c));  // Noto Sans CJK numbers its glyphs by CID
    EXPECT_EQ(entry.width, 1000);
  }
}

}  // namespace
}  // namespace korvane::pdf::report::font
