/*
 * Checks where the report layout puts text, boxes and page breaks. Most tests set cursor_y on a
 * fresh LayoutState, call one draw function, and then read back the cursor, the page count and the
 * recorded operations. The cursor starts at 794 and moves down towards the limit at 48, and a new
 * page puts it back at 794. The expected values are written as sums of gaps, line heights and font
 * sizes, so a changed measure shows up in the sums that use it.
 */
#include "report/renderer/layout.hpp"

#include <gtest/gtest.h>

#include "report/object/syntax.hpp"
#include "support/fonts_for.hpp"

namespace korvane::pdf::report::renderer {
namespace {

using korvane::pdf::testing::fonts_for;

// The baselines (Td y) of the text lines drawn on a page.
std::vector<float> baselines(const Page& page) {
  std::vector<float> ys;
  for (const auto& op : page) {
    // The second operand of Td is the y position. It must be stored as a float, since as<float> is
    // dereferenced without a check.
    if (op.op == "Td") ys.push_back(*op.operands[1].as<float>());
  }
  return ys;
}

std::size_t count_ops(const Page& page, const std::string& name) {
  return static_cast<std::size_t>(std::count_if(page.begin(), page.end(), [&](const auto& op) { return op.op == name; }));
}

std::string encoded(const Page& page) { return *object::encode_operations(page); }

// The fonts are built from this text, so it has to contain the characters that the tests below
// draw. A test with a new letter needs that letter here too.
const std::string kAll = "Title abc wxyz\xE4\xB8\xAD 0123456789 Key Value .";

// The stroke width is 0.02 of the font size: 17 gives 0.34 and 8.5 gives 0.17. Bold is drawn as
// text mode 2, fill plus stroke, with the same font. A change of script inside a line switches
// font with a new Tf and Tj, and an empty line still produces its BT, Td and ET.
TEST(Layout, TextLineOperations) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  draw_text_line(state, U"a中", 48, 770, Style::Bold, 17);
  draw_text_line(state, U"", 52, 100, Style::Regular, 8.5f);
  char a[8];
  std::snprintf(a, sizeof a, "%04X", fonts[0].glyphs.at(U'a').code);
  EXPECT_EQ(encoded(state.last_page()),
            "q\n0 0 0 rg\n0 0 0 RG\n0.34 w\nBT\n2 Tr\n48 770 Td\n"
            "/Latin 17 Tf\n<" + std::string(a) + "> Tj\n/CJK 17 Tf\n<0001> Tj\nET\nQ\n"
            "q\n0 0 0 rg\n0 0 0 RG\n0.17 w\nBT\n0 Tr\n52 100 Td\nET\nQ\n");
}

// An empty title takes the same room as a real one. Its baseline is one font size below the top,
// 794 - 20 = 774, and the block then moves the cursor by its 24-point line and 8-point gap to 762.
TEST(Layout, TitleOnlyAndEmptyTitle) {
  const auto fonts = fonts_for(kAll);
  for (const char* title : {"Title", ""}) {
    ReportDocument doc(title);
    const auto pages = lay_out(doc, fonts);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(baselines(pages[0]), std::vector<float>{774});
  }
  LayoutState state(fonts);
  draw_text_block(state, U"", Style::Bold, 20, 24, 8);
  EXPECT_EQ(state.cursor_y, 794 - 24 - 8);
}

// The carriage return and line feed together make one break, so there are two paragraph lines
// below the title, 14 points apart, at 751.5 and 737.5.
TEST(Layout, TabsBecomeSpacesAndALineFeedBreaksTheLine) {
  const auto fonts = fonts_for(kAll);
  ReportDocument doc("Title");
  doc.paragraph("a\tb\r\nc");
  const auto pages = lay_out(doc, fonts);
  EXPECT_EQ(baselines(pages[0]), (std::vector<float>{774, 762 - 10.5f, 762 - 14 - 10.5f}));
}

// The 20 points are one 14-point line plus the 6-point gap after a paragraph. The single BT shows
// that the empty line is drawn.
TEST(Layout, EmptyParagraphMovesByLeadingAndSpaceAfter) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  draw_item(state, ReportItem{ReportItem::Paragraph{""}});
  EXPECT_EQ(state.cursor_y, 794 - 20);
  EXPECT_EQ(count_ops(state.last_page(), "BT"), 1u);
}

TEST(Layout, ALineEndingExactlyOnTheBottomLimitStays) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  // From 62 a 14-point line ends at exactly 48 and is kept. From 61.5 it would end at 47.5, so it
  // moves to a new page with its baseline at 794 - 10.5 = 783.5.
  state.cursor_y = 48 + 14;
  draw_text_block(state, U"abc", Style::Regular, 10.5f, 14, 0);
  EXPECT_EQ(state.pages.size(), 1u);
  EXPECT_EQ(state.cursor_y, 48);
  state.cursor_y = 48 + 13.5f;
  draw_text_block(state, U"abc", Style::Regular, 10.5f, 14, 0);
  ASSERT_EQ(state.pages.size(), 2u);
  EXPECT_EQ(baselines(state.pages[1]), std::vector<float>{794 - 10.5f});
}

TEST(Layout, AGapThatDoesNotFitStartsThePage) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  state.cursor_y = 48 + 14 + 5;  // the paragraph ends 5 points above the limit
  // The line ends at 53 and the 6-point gap would reach 47. The gap therefore opens a new page and
  // is applied there in full, 794 - 6 = 788, leaving that page without operations.
  draw_item(state, ReportItem{ReportItem::Paragraph{"abc"}});
  EXPECT_EQ(state.pages.size(), 2u);
  EXPECT_EQ(state.cursor_y, 788);
  EXPECT_TRUE(state.pages[1].empty());

  LayoutState heading(fonts);
  // The 7-point gap before a level 1 heading does not fit above 48 either. It is taken again at
  // the top of the next page: 794 - 7 - 17 = 770.
  heading.cursor_y = 50;
  draw_item(heading, ReportItem{ReportItem::Heading{"Title", 1}});
  ASSERT_EQ(heading.pages.size(), 2u);
  EXPECT_EQ(baselines(heading.pages[1]), std::vector<float>{770});
}

// The sums read as gap before, then font size for the baseline, or line height and gap after for
// the cursor. Level 2 gives 775.5 and 768. Level 6 shares the measures of level 3.
TEST(Layout, HeadingTypographyByLevel) {
  const auto fonts = fonts_for(kAll);
  const struct {
    std::uint8_t level;
    float first_baseline;
    float cursor_after;
  } cases[] = {
      {1, 794 - 7 - 17, 794 - 7 - 21 - 4},
      {2, 794 - 5 - 13.5f, 794 - 5 - 17 - 4},
      {3, 794 - 4 - 11.5f, 794 - 4 - 15 - 4},
      {6, 794 - 4 - 11.5f, 794 - 4 - 15 - 4},
  };
  for (const auto& c : cases) {
    LayoutState state(fonts);
    draw_item(state, ReportItem{ReportItem::Heading{"Title", c.level}});
    // Exact comparison works here because the values are multiples of 0.5, which a float holds
    // without rounding.
    EXPECT_EQ(baselines(state.last_page()), std::vector<float>{c.first_baseline});
    EXPECT_EQ(state.cursor_y, c.cursor_after);
  }
}

TEST(Layout, EmptyTableMovesTenPointsAndEmptyKeyValuesNothing) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  // The table's 3-point gap before and 7-point gap after remain even without rows.
  draw_table_item(state, {}, {});
  EXPECT_EQ(state.cursor_y, 784);
  EXPECT_TRUE(state.last_page().empty());
  draw_key_values(state, {});
  EXPECT_EQ(state.cursor_y, 784);
}

// The separator stands at 48 + 0.32 * 499 = 207.68. A one-line row is 12.5 + 8 = 20.5 points high,
// so the box bottom is 789 - 20.5 = 768.5 and the baseline is 789 - 12.5 = 776.5.
TEST(Layout, KeyValuesAreATwoColumnBoxAtThirtyTwoPercent) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  draw_key_values(state, {{"Key", "Value"}});
  const std::string ops = encoded(state.last_page());
  // The row's top is at 794 - 2 - 3 = 789.
  EXPECT_NE(ops.find("q\n0.74 G\n0.5 w\n48 768.5 499 20.5 re\nS\nQ\n"), std::string::npos);
  EXPECT_NE(ops.find("q\n0.82 G\n0.5 w\n207.68 768.5 m\n207.68 789 l\nS\nQ\n"), std::string::npos);
  EXPECT_EQ(baselines(state.last_page()), (std::vector<float>{776.5f, 776.5f}));
  EXPECT_EQ(ops.find("2 Tr"), std::string::npos);  // keys are not bold
  EXPECT_EQ(state.cursor_y, 794 - 2 - 3 - 20.5f - 7);
}

// The widest row sets the column count for the whole table. The header with one cell and the row
// with none are both filled up to three, and the empty cells still draw an empty line.
TEST(Layout, ShortRowsAndHeadersGetEmptyCells) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  draw_table_item(state, {"Key"}, {{"a", "b", "c"}, {}});
  const Page& page = state.last_page();
  EXPECT_EQ(count_ops(page, "re"), 4u);  // header fill and box, two row boxes
  EXPECT_EQ(count_ops(page, "m"), 6u);   // two separators per row
  // Three columns: every row, the header included, draws a line in each cell.
  EXPECT_EQ(count_ops(page, "BT"), 3u + 3u + 3u);
  EXPECT_NE(encoded(page).find("q\n0.93 0.95 0.98 rg\n48 770.5 499 20.5 re\nf\nQ\n"), std::string::npos);
  EXPECT_EQ(state.cursor_y, 794 - 3 - 3 * 20.5f - 7);
}

TEST(Layout, HeaderIsRepeatedAboveARowMovedToTheNextPage) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  // After the 3-point gap, the header and row "a" end exactly at 48. The two-line row needs 2 *
  // 12.5 + 8 = 33 points and moves on; the new page starts with the header directly at 794,
  // without the 3-point gap.
  state.cursor_y = 48 + 3 + 20.5f + 20.5f;  // room for the header and one row
  draw_table_item(state, {"Key"}, {{"a"}, {"b\nc"}});
  ASSERT_EQ(state.pages.size(), 2u);
  EXPECT_EQ(count_ops(state.pages[0], "f"), 1u);
  EXPECT_EQ(count_ops(state.pages[1], "f"), 1u);  // the header again
  EXPECT_EQ(baselines(state.pages[1]), (std::vector<float>{781.5f, 761, 748.5f}));
  EXPECT_EQ(state.cursor_y, 794 - 20.5f - 33 - 7);
}

TEST(Layout, AHeaderThatFitsStaysEvenWhenItsFirstRowDoesNot) {
  const auto fonts = fonts_for(kAll);
  LayoutState state(fonts);
  // Below the header 21.5 points remain, enough for a one-line row but not for the 33 points of
  // this one. The row moves whole instead of being split, because it fits on a page of its own.
  state.cursor_y = 48 + 3 + 20.5f + 20.5f + 1;  // header and a one-line row would fit
  draw_table_item(state, {"Key"}, {{"b\nc"}});
  ASSERT_EQ(state.pages.size(), 2u);
  EXPECT_EQ(baselines(state.pages[0]).size(), 1u);
  EXPECT_EQ(count_ops(state.pages[1], "f"), 1u);
  EXPECT_EQ(baselines(state.pages[1]).size(), 1u + 2u);
}

// A cell that exceeds a full page is cut to the space at hand. A whole page holds floor((794 - 48
// - 8) / 12.5) = 59 lines, so 100 lines fall into 10, 59 and 31.
TEST(Layout, ATallCellIsSplitIntoSlicesOfFiftyNineLines) {
  const auto fonts = fonts_for(kAll);
  std::string tall;
  for (int i = 0; i < 100; ++i) tall += (i ? "\n" : "") + std::to_string(i % 10);
  LayoutState state(fonts);
  state.cursor_y = 48 + 3 + 8 + 12.5f * 10;  // ten lines fit on the first page
  draw_table_item(state, {}, {{tall}});
  ASSERT_EQ(state.pages.size(), 3u);
  EXPECT_EQ(baselines(state.pages[0]).size(), 10u);
  EXPECT_EQ(baselines(state.pages[1]).size(), 59u);
  EXPECT_EQ(baselines(state.pages[2]).size(), 31u);
  EXPECT_EQ(count_ops(state.pages[1], "re"), 1u);  // each slice is a box of its own
}

TEST(Layout, ATallCellUnderAHeaderRepeatsTheHeaderOnEachContinuation) {
  const auto fonts = fonts_for(kAll);
  std::string tall;
  for (int i = 0; i < 100; ++i) tall += (i ? "\n" : "") + std::string("a");
  LayoutState state(fonts);
  draw_table_item(state, {"Key", "Value"}, {{tall, "b"}});
  ASSERT_EQ(state.pages.size(), 2u);
  // First page: header (20.5) then floor((794-3-20.5-56)/12.5) = 57 lines; then 43 more.
  EXPECT_EQ(count_ops(state.pages[0], "f"), 1u);
  EXPECT_EQ(count_ops(state.pages[1], "f"), 1u);
  // Two header cells, 57 lines of the tall cell and the single "b". The continuation has no line
  // for the second column, because "b" was used up in the first slice.
  EXPECT_EQ(baselines(state.pages[0]).size(), 2u + 57u + 1u);
  EXPECT_EQ(baselines(state.pages[1]).size(), 2u + 43u);
}

TEST(Layout, AHeaderTooTallForAPageIsSplitAndNeverRepeated) {
  const auto fonts = fonts_for(kAll);
  std::string tall;
  for (int i = 0; i < 70; ++i) tall += (i ? "\n" : "") + std::string("a");
  LayoutState state(fonts);
  draw_table_item(state, {tall}, {{"b"}, {"c"}});
  ASSERT_EQ(state.pages.size(), 2u);
  // 58 header lines fit below the 3-point gap; 12 follow on page two with both rows and no
  // second copy of the header.
  EXPECT_EQ(baselines(state.pages[0]).size(), 58u);
  // The one fill on this page belongs to the rest of the split header, not to a repeated one.
  EXPECT_EQ(count_ops(state.pages[1], "f"), 1u);
  EXPECT_EQ(baselines(state.pages[1]).size(), 12u + 2u);
}

}  // namespace
}  // namespace korvane::pdf::report::renderer
