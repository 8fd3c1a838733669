/*
 * Checks trimming and splitting on literal UTF-8 texts, with white space of one, two and three
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unicode_whitespace.hpp"

using namespace korvane::common;

// The zero-width space E2 80 8B differs from table entries such as E2 80 8A only in its last byte,
// so it shows that whole sequences are compared.
TEST(WireWhiteSpace, TrimsEveryUnicodeSpaceAndNothingElse) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" \t\r\n\v\f x \t", "x"},
      {"\xc2\xa0x\xc2\x85", "x"},                          // no-break space, next line
      {"\xe3\x80\x80x y\xe2\x80\xa8", "x y"},               // ideographic space, line separator
      {"\xe2\x80\x8bx\xe2\x80\x8b", "\xe2\x80\x8bx\xe2\x80\x8b"},  // zero-width space is no white space
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.in), c.out) << c.in;
}

TEST(WireWhiteSpace, SplitsAtRuns) {
  // Tab, blank and a three-byte space in a row make one separator, with no empty piece between
  // them.
  EXPECT_EQ(split_unicode_whitespace("  PLAY\t \xe2\x80\x83rtsp://h/\xc2\xa0RTSP/1.0 "),
            (std::vector<std::string_view>{"PLAY", "rtsp://h/", "RTSP/1.0"}));
  EXPECT_TRUE(split_unicode_whitespace(" \t ").empty());
}
