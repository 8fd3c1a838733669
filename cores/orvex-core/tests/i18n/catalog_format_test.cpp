/*
 * Tests the small template language of catalog texts, in which {name} is replaced by an argument
 * and doubled braces stand for one brace. The table of cases checks the filled text from end to
 * end, while the parse tests look at the tokens underneath. Malformed or unknown braces are no
 * error in either: they stay in the text as written.
 */
#include "i18n/catalog_format.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace korvane::orvex::i18n {
namespace {

struct FormatCase {
  const char* text;
  std::vector<FormatArg> args;
  const char* expected;

  // GoogleTest finds this through argument-dependent lookup and uses it to print a case by its
  // text.
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class CatalogFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(CatalogFormatTest, FillsPlaceholdersByName) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(catalog_format::format(c.text, c.args), c.expected) << "text: " << c.text;
}

// Braces are read from left to right, and a pair is taken as an escape first. In "{{{count}" the
// first two give "{" and the rest is the placeholder {count}, so the result is "{3"; in "}}}" the
// first two give "}" and the last stays as a lone brace, so the result is "}}". Placeholder names
// here are ASCII letters, digits and underscores that do not start with a digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogFormatTest,
    testing::Values(
        FormatCase{"Row {number}", {{"number", "7"}}, "Row 7"},
        FormatCase{"{start}–{end} of {total}", {{"total", "90"}, {"start", "1"}, {"end", "30"}}, "1–30 of 90"},
        // escapes
        FormatCase{"{{count}}", {{"count", "3"}}, "{count}"},
        FormatCase{"}}}", {}, "}}"},
        FormatCase{"{{{count}", {{"count", "3"}}, "{3"},
        FormatCase{"a {{ b }} c", {}, "a { b } c"},
        // unknown placeholder and missing value keep the written form
        FormatCase{"Pass {pass} of {count}", {{"pass", "2"}}, "Pass 2 of {count}"},
        FormatCase{"{unknown}", {{"count", "3"}}, "{unknown}"},
        FormatCase{"Row {number}", {}, "Row {number}"},
        // empty braces, also with an argument of empty name
        FormatCase{"{}", {{"", "x"}}, "{}"},
        // names that are no placeholder names stay as written
        FormatCase{"{1st}", {{"1st", "x"}}, "{1st}"},
        FormatCase{"{a b}", {{"a b", "x"}}, "{a b}"},
        FormatCase{"{a-b}", {{"a-b", "x"}}, "{a-b}"},
        FormatCase{"{a:b}", {{"a:b", "x"}}, "{a:b}"},
        FormatCase{"{zähler}", {{"zähler", "x"}}, "{zähler}"},
        FormatCase{"{_n2}", {{"_n2", "x"}}, "x"},
        // unbalanced braces
        FormatCase{"open {count", {{"count", "3"}}, "open {count"},
        FormatCase{"{a{count}", {{"count", "3"}}, "{a3"},
        FormatCase{"lone } brace", {}, "lone } brace"},
        FormatCase{"ends with {", {}, "ends with {"},
        FormatCase{"ends with }", {}, "ends with }"},
        // repetition, duplicates, unused and case
        FormatCase{"{n} and {n}", {{"n", "5"}}, "5 and 5"},
        FormatCase{"{n}", {{"n", "first"}, {"n", "second"}}, "first"},
        FormatCase{"plain", {{"unused", "x"}}, "plain"},
        FormatCase{"{Count}", {{"count", "3"}}, "{Count}"},
        // values are inserted as they are, never read as format text
        FormatCase{"{v}", {{"v", "%s %n {x} {{"}}, "%s %n {x} {{"},
        FormatCase{"Latest: {latest}  (min {min} · max {max})", {{"latest", "4"}, {"min", "1"}, {"max", "9"}},
                   "Latest: 4  (min 1 · max 9)"},
        FormatCase{"", {}, ""}));

TEST(CatalogFormatParse, SplitsIntoTokensInTextOrder) {
  using Kind = CatalogToken::Kind;
  // The third field is the placeholder's name and is empty for the other kinds. An escape's text
  // is the single brace it yields, not the two that were written. After {1}, which is no valid
  // name, the three closing braces split into one escape and one verbatim brace. The unclosed "{x
  // " ends where the next brace opens, so {y} is still found.
  const std::vector<CatalogToken> expected = {
      {Kind::Literal, "a ", {}},        {Kind::EscapedBrace, "{", {}},   {Kind::Placeholder, "{n}", "n"},
      {Kind::Literal, " ", {}},         {Kind::Verbatim, "{1}", {}},     {Kind::EscapedBrace, "}", {}},
      {Kind::Verbatim, "}", {}},        {Kind::Verbatim, "{x ", {}},     {Kind::Placeholder, "{y}", "y"},
      {Kind::Verbatim, "{", {}},
  };
  EXPECT_EQ(catalog_format::parse("a {{{n} {1}}}}{x {y}{"), expected);
}

TEST(CatalogFormatParse, TokensNeverSplitAUtf8Character) {
  const std::string_view text = "第 {start}–{end} 项，共 {total} 项";
  std::string joined;
  // Joining the tokens gives back the input only because this text has no escaped braces, each of
  // which would come back one byte shorter. The dash and the Chinese characters take several bytes
  // each, so they would show a wrong cut.
  for (const CatalogToken& token : catalog_format::parse(text)) joined += token.text;
  EXPECT_EQ(joined, text);
  EXPECT_EQ(catalog_format::placeholder_names(text), (std::vector<std::string_view>{"start", "end", "total"}));
}

}  // namespace
}  // namespace korvane::orvex::i18n
