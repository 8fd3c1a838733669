/*
 * Checks the way of a text through a report: it is sanitized when appended, kept as an item in
 * append order, and looked up in the report fonts when render runs. Control characters and invalid
 * bytes are therefore repaired early, while a character without a glyph comes back as an error
 * from render. Since render is called on a moved document, each case builds its own.
 */
#include "report/report_document.hpp"

#include <gtest/gtest.h>

namespace korvane::pdf::report {
namespace {

// Replacement goes by code point, not by byte: U+0085 takes two bytes and becomes one space. A
// carriage return is dropped, so "\r\n" leaves a single line feed. Of "\x1B[31m" just the escape
// character is replaced; the rest stays as ordinary text.
TEST(SanitizeText, ReplacesControlsKeepsLineFeedsAndTypography) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\tb\r\nc", "a b\nc"},
      {"x\x07y", "x y"},
      {"x\xC2\x85y", "x y"},                     // U+0085
      {"x\x7Fy\xC2\x9F", "x y "},                // U+007F and U+009F
      {"x\xC2\xA0y", "x\xC2\xA0y"},              // U+00A0 is kept
      {"n/a \xE2\x80\x94 1920\xC3\x97" "1080 \xC2\xB7 ok", "n/a \xE2\x80\x94 1920\xC3\x97" "1080 \xC2\xB7 ok"},
      {"\x1B[31m", " [31m"},
      {std::string("a\0b", 3), "a b"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},  // invalid UTF-8 is repaired
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_text(c.in), c.out) << c.in;
}

TEST(CollectCharacters, GivesDistinctCodePointsInOrder) {
  // Seven characters with repeats give four, sorted by code point rather than by first appearance,
  // so 'a' comes before 'c'.
  EXPECT_EQ(collect_characters("cabba\xE4\xB8\xAD" "a"), (std::vector<char32_t>{U'a', U'b', U'c', U'中'}));
  EXPECT_TRUE(collect_characters("").empty());
}

TEST(ReportDocument, SanitizesEveryTextWhenAppended) {
  ReportDocument doc("Title\twith tab");
  doc.heading("H\r1", 2);
  doc.paragraph("p\x01q");
  doc.key_values({{"k\t", "v\x7F"}});
  std::vector<std::vector<std::string>> rows = {{"c\t1", "c2"}, {"only"}};
  doc.table({"h\t1"}, rows);
  EXPECT_EQ(rows[0][0], "c\t1");  // the caller keeps its own rows

  EXPECT_EQ(doc.title(), "Title with tab");
  ASSERT_EQ(doc.items().size(), 4u);
  // std::get throws when the item is of another kind, so these lines also check that items keep
  // their order.
  const auto& heading = std::get<ReportItem::Heading>(doc.items()[0].value);
  EXPECT_EQ(heading.text, "H1");
  EXPECT_EQ(heading.level, 2);
  EXPECT_EQ(std::get<ReportItem::Paragraph>(doc.items()[1].value).text, "p q");
  const auto& pairs = std::get<ReportItem::KeyValues>(doc.items()[2].value).pairs;
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"k ", "v "}}));
  const auto& table = std::get<ReportItem::Table>(doc.items()[3].value);
  EXPECT_EQ(table.headers, std::vector<std::string>{"h 1"});
  // Rows keep their own lengths: the cell without a header is not cut, and the short row is not
  // padded.
  EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"c 1", "c2"}, {"only"}}));
}

TEST(ReportDocument, ClampsHeadingLevelsToOneToSix) {
  ReportDocument doc("t");
  // 0 is raised to 1, and 9 and 255, the largest value of the level's type, are lowered to 6.
  for (const std::uint8_t level : {0, 1, 5, 6, 9, 255}) doc.heading("h", level);
  std::vector<int> stored;
  for (const auto& item : doc.items()) stored.push_back(std::get<ReportItem::Heading>(item.value).level);
  EXPECT_EQ(stored, (std::vector<int>{1, 1, 5, 6, 6, 6}));
}

TEST(ReportDocument, AnEmptyKeyValueListIsStillAnItem) {
  ReportDocument doc("t");
  doc.key_values({});
  ASSERT_EQ(doc.items().size(), 1u);
  EXPECT_TRUE(std::get<ReportItem::KeyValues>(doc.items()[0].value).pairs.empty());
}

TEST(ReportDocumentRender, FailsOnACharacterNeitherFontHas) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"smile \xF0\x9F\x98\x80 and \xF0\x9F\x98\x81", "report font does not contain U+1F600"},
      {"\xE0\xA4\x85", "report font does not contain U+0905"},  // Devanagari A
  };
  for (const auto& c : cases) {
    ReportDocument doc("t");
    // Appending accepts the character; the error appears in render and names the lowest one
    // missing.
    doc.paragraph(c.text);
    const auto pdf = std::move(doc).render();
    ASSERT_FALSE(pdf.ok());
    EXPECT_EQ(pdf.error().kind(), PdfCoreError::Kind::MissingGlyph);
    EXPECT_EQ(pdf.error_text(), c.message);
  }
}

TEST(ReportDocumentRender, ProducesAPdf15File) {
  ReportDocument doc("Only a title");
  const auto pdf = std::move(doc).render();
  ASSERT_TRUE(pdf.ok()) << pdf.error_text();
  EXPECT_EQ(pdf->substr(0, 9), "%PDF-1.5\n");
  EXPECT_EQ(pdf->substr(pdf->size() - 6), "%%EOF\n");
}

}  // namespace
}  // namespace korvane::pdf::report
