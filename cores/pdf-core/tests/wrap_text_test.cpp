#include <gtest/gtest.h>

#include "report/font/measure.hpp"
#include "support/fonts_for.hpp"

namespace korvane::pdf::report::font {
namespace {

using korvane::pdf::testing::fonts_for;

TEST(WrapText, BreaksAtSpacesLineFeedsAndInsideOverlongWords) {
  const auto fonts = fonts_for("abx\n");
  const float a = text_width(fonts, U"a", 10), space = text_width(fonts, U" ", 10);
  const float aaa = 3 * a;
  const struct {
    std::u32string text;
    float max_width;
    std::vector<std::u32string> lines;
  } cases[] = {
      {U"", 100, {U""}},
      {U"a\nb\n", 100, {U"a", U"b", U""}},
      {U"a  ", 100, {U"a"}},
      {U"  x", 100, {U"  x"}},                       // leading spaces stay
      {U"ab", 0.5f, {U"a", U"b"}},                   // one character per line
      {U"a b", 0.5f, {U"a", U"", U"b"}},             // the space's own line is trimmed empty
      {U"aaa bbb", aaa + space, {U"aaa", U"bbb"}},   // the word moves whole
      {U"aaa bbb", aaa + space - 0.01f, {U"aaa", U"", U"bbb"}},  // the space overflows alone
      {U"aaaaaa", aaa, {U"aaa", U"aaa"}},            // broken at the first overflowing character
      {U"a \n\nb", 100, {U"a", U"", U"b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wrap_text(c.text, fonts, 10, c.max_width), c.lines) << c.max_width;
  }
}

TEST(WrapText, ARunOfSpacesBrokenInsideStartsTheNextLine) {
  const auto fonts = fonts_for("ab");
  const float ab = text_width(fonts, U"ab", 10), space = text_width(fonts, U" ", 10);
  // "ab" and two of its four spaces fit; the other two go to the next line in front of "b".
  EXPECT_EQ(wrap_text(U"ab    b", fonts, 10, ab + 2 * space + 0.001f),
            (std::vector<std::u32string>{U"ab", U"  b"}));
}

TEST(WrapText, ExactFitIsNotAnOverflow) {
  const auto fonts = fonts_for("ab");
  const float width = text_width(fonts, U"ab ", 10);
  EXPECT_EQ(wrap_text(U"ab ab", fonts, 10, width), (std::vector<std::u32string>{U"ab", U"ab"}));
  EXPECT_EQ(wrap_text(U"ab", fonts, 10, text_width(fonts, U"ab", 10)), (std::vector<std::u32string>{U"ab"}));
}

}  // namespace
}  // namespace korvane::pdf::report::font
