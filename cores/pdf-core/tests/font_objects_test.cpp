/*
 * Checks how a report font turns into PDF text and objects, from its glyph table to the six
 * numbered objects that a page refers to. The first tests feed hand-made glyph tables to the CMap
 * and width functions and compare exact text. The last one takes real subset fonts from fonts_for,
 * lets write_font_objects add them to a document, and reads each object back by number. Those
 * numbers depend on the order of the add calls, so the references inside the expected texts break
 * if that order changes.
 */
#include "report/font/font_objects.hpp"

#include <gtest/gtest.h>

#include "report/object/syntax.hpp"
#include "support/fonts_for.hpp"

namespace korvane::pdf::report::font {
namespace {

using korvane::pdf::testing::fonts_for;
using object::Dictionary;
using object::Object;

// Maps consecutive characters, starting at first, to codes and glyphs that both count up from 1.
// Code 0 and glyph 0 stay unused, so count equals the number of CMap entries to expect. The fields
// of GlyphEntry are the width, the code written in page text and the glyph number, in that order.
ReportFont font_with(std::size_t count, char32_t first = U'A') {
  ReportFont font;
  font.resource_name = "Latin";
  for (std::size_t i = 0; i < count; ++i) {
    font.glyphs[first + static_cast<char32_t>(i)] =
        GlyphEntry{500, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 1)};
  }
  return font;
}

// The encoding and the Unicode CMap share this opening and the trailer below; only the part
// between them differs.
const std::string kHeader =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n";
const std::string kTrailer = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

TEST(FontCMaps, EncodingAndToUnicodeTexts) {
  ReportFont font;
  font.glyphs[U' '] = GlyphEntry{281, 1, 7};
  // A character beyond U+FFFF has to appear as a UTF-16 surrogate pair in the Unicode CMap.
  // 0x2000B - 0x10000 = 0x1000B; its upper ten bits give D840 and its lower ten bits give DC0B.
  font.glyphs[U'\U0002000B'] = GlyphEntry{1000, 2, 59477};
  // The left side of a cidchar line is the code in four hex digits, while the right side is the
  // glyph number in decimal: code 2 with glyph 59477 becomes "<0002> 59477".
  EXPECT_EQ(encoding_cmap(font),
            kHeader +
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
                "/CMapName /Report-Encoding def\n/CMapType 1 def\n/WMode 0 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                "2 begincidchar\n<0001> 7\n<0002> 59477\nendcidchar\n" +
                kTrailer);
  EXPECT_EQ(to_unicode_cmap(font),
            kHeader +
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                "/CMapName /Report-Unicode def\n/CMapType 2 def\n/WMode 0 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                "2 beginbfchar\n<0001> <0020>\n<0002> <D840DC0B>\nendbfchar\n" +
                kTrailer);
}

// The CMap format allows at most 100 entries between a begin and an end operator, so a longer
// table needs several blocks, each opening with its own count.
TEST(FontCMaps, BlocksHoldAtMostOneHundredEntries) {
  const auto count_of = [](const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  };
  // Exactly 100 entries must fill one block without leaving an empty second one behind it.
  const std::string hundred = encoding_cmap(font_with(100));
  EXPECT_EQ(count_of(hundred, "100 begincidchar\n"), 1u);
  EXPECT_EQ(count_of(hundred, "endcidchar"), 1u);
  const std::string hundred_one = to_unicode_cmap(font_with(101));
  EXPECT_NE(hundred_one.find("100 beginbfchar\n"), std::string::npos);
  // Entry 101 opens a second block with a count of 1. Its code is 101 = 0x65, and its character is
  // 'A' + 100 = 165 = 0xA5.
  EXPECT_NE(hundred_one.find("endbfchar\n1 beginbfchar\n<0065> <00A5>\nendbfchar\nendcmap"), std::string::npos);
  EXPECT_EQ(hundred_one.find('\r'), std::string::npos);
}

// Widths are listed by glyph number and not by character or code. The two omega characters share
// glyph 5 and give one entry, glyph 0 is left out although x has a width, and the result is
// sorted: glyphs 1, 2, 5.
TEST(FontWidths, OneEntryPerDistinctGlyphWithoutNotdef) {
  ReportFont font;
  font.glyphs[U' '] = GlyphEntry{281, 1, 2};
  font.glyphs[U'A'] = GlyphEntry{690, 2, 1};
  font.glyphs[U'\u03A9'] = GlyphEntry{770, 3, 5};
  font.glyphs[U'\u2126'] = GlyphEntry{770, 4, 5};
  font.glyphs[U'x'] = GlyphEntry{1000, 5, 0};
  std::string text;
  ASSERT_TRUE(object::write_object(text, Object(widths_array(font))).ok());
  EXPECT_EQ(text, "[1 [690] 2 [281] 5 [770]]");
}

// For a stream only the dictionary is written, so tests compare the data separately. The text has
// no /Length entry, because that is added when the document is serialised.
std::string text_of(const object::IndirectObject& o) {
  std::string out;
  if (const auto* direct = std::get_if<Object>(&o)) {
    EXPECT_TRUE(object::write_object(out, *direct).ok());
  } else {
    EXPECT_TRUE(object::write_object(out, Object(std::get<object::Stream>(o).dictionary)).ok());
  }
  return out;
}

// Each font adds, in order, its program, descriptor, CID font, encoding CMap, Unicode CMap and
// Type0 font. The Type0 font comes last, so the resources name objects 6 and 12.
TEST(WriteFontObjects, SixObjectsPerFontInOrder) {
  const auto fonts = fonts_for("A\xE4\xB8\xAD");
  ASSERT_EQ(fonts.size(), 2u);
  object::PdfDocument doc("1.5");
  const Dictionary resources = write_font_objects(fonts, doc);
  EXPECT_EQ(doc.object_count(), 12u);
  std::string text;
  ASSERT_TRUE(object::write_object(text, Object(resources)).ok());
  EXPECT_EQ(text, "<</Latin 6 0 R/CJK 12 0 R>>");

  const ReportFont& latin = fonts[0];
  const std::string name = "/" + latin.base_font;
  EXPECT_EQ(text_of(*doc.get(1)), "<</Length1 " + std::to_string(latin.program.size()) + ">>");
  EXPECT_EQ(text_of(*doc.get(2)), "<</Type /FontDescriptor/FontName " + name +
                                       "/Flags 4/FontBBox [-738.76953 -322.26562 2583.0078 1107.9102]"
                                       "/ItalicAngle 0/Ascent 968.75/Descent -241.21094/CapHeight 727.53906"
                                       "/StemV 80/FontFile2 1 0 R>>");
  // /W is keyed by glyph number, which the encoding CMap yields from a code. /CIDToGIDMap
  // /Identity then uses that number unchanged as the glyph index in the TrueType program.
  EXPECT_EQ(text_of(*doc.get(3)), "<</Type /Font/Subtype /CIDFontType2/BaseFont " + name +
                                       "/CIDSystemInfo <</Registry (Adobe)/Ordering (Identity)/Supplement 0>>"
                                       "/FontDescriptor 2 0 R/DW 1000/W [1 [690] 2 [281]]/CIDToGIDMap /Identity>>");
  EXPECT_EQ(text_of(*doc.get(4)), "<</Type /CMap/CMapName /Report-Encoding"
                                  "/CIDSystemInfo <</Registry (Adobe)/Ordering (Identity)/Supplement 0>>>>");
  EXPECT_EQ(std::get<object::Stream>(*doc.get(4)).data, encoding_cmap(latin));
  EXPECT_EQ(text_of(*doc.get(5)), "<<>>");
  EXPECT_EQ(std::get<object::Stream>(*doc.get(5)).data, to_unicode_cmap(latin));
  EXPECT_NE(to_unicode_cmap(latin).find("<0001> <0020>\n"), std::string::npos);
  EXPECT_EQ(text_of(*doc.get(6)), "<</Type /Font/Subtype /Type0/BaseFont " + name +
                                       "/Encoding 4 0 R/DescendantFonts [3 0 R]/ToUnicode 5 0 R>>");

  const ReportFont& cjk = fonts[1];
  // The CJK font carries a CFF program, so its stream needs a /Subtype and its descriptor points
  // to it through /FontFile3 instead of /FontFile2.
  EXPECT_EQ(text_of(*doc.get(7)), "<</Length1 " + std::to_string(cjk.program.size()) + "/Subtype /CIDFontType0C>>");
  EXPECT_NE(text_of(*doc.get(8)).find("/FontFile3 7 0 R>>"), std::string::npos);
  const std::string cid_font = text_of(*doc.get(9));
  EXPECT_NE(cid_font.find("/Subtype /CIDFontType0/"), std::string::npos);
  // The closing ">>" right after the widths shows that /W is the last entry, so no /CIDToGIDMap
  // follows it; that key belongs to TrueType-based CID fonts.
  EXPECT_NE(cid_font.find("/W [" + std::to_string(cjk.glyphs.at(U'中').glyph) + " [1000]]>>"), std::string::npos);
  EXPECT_EQ(cid_font.find("CIDToGIDMap"), std::string::npos);
}

}  // namespace
}  // namespace korvane::pdf::report::font
