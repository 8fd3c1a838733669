/*
 * Checks UTF-8 decoding, ASCII folding, Base64, clock texts and decimal texts against literal
 * expected values. The tests share no state, so they can run in any order, and the table-driven
 * ones print the input that failed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "common/ascii.hpp"
#include "common/base64.hpp"
#include "common/clock.hpp"
#include "common/decimal.hpp"
#include "common/utf8.hpp"

using namespace korvane;

// The surrogate gives three replacements because A0 is refused as second byte after ED: ED is a
// subpart by itself, then A0 and 80 are one each. F4 90 80 80 gives four in the same way.
TEST(Utf8, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"a\xC3", "a\xEF\xBF\xBD"},                          // truncated at the end
      {"\xE2\x82", "\xEF\xBF\xBD"},                        // one subpart, one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: three
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Longer than the eight bytes the ASCII run is passed in, with trouble inside a word.
      {"0123456789abcdef\xFFtail end", "0123456789abcdef\xEF\xBF\xBDtail end"},
      {"abcdefg\xC3\xA9hijklmnop\xC3", "abcdefg\xC3\xA9hijklmnop\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::decode_utf8_lossy(c.in), c.out) << c.in;
    EXPECT_TRUE(common::is_valid_utf8(common::decode_utf8_lossy(c.in)));
  }
}

TEST(Ascii, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(common::ascii_iequals("WWW-Authenticate", "www-authenticate"));
  EXPECT_FALSE(common::ascii_iequals("CSeq ", "cseq"));
  // These are the UTF-8 forms of a capital and a small accented letter; they must stay unequal, as
  // only ASCII letters fold.
  EXPECT_FALSE(common::ascii_iequals("\xC3\x89", "\xC3\xA9"));
  EXPECT_EQ(common::ascii_lowercase("H264/90000"), "h264/90000");
  // The result is a byte offset into the first text: "Digest " is seven bytes long.
  EXPECT_EQ(common::ascii_ifind("Digest realm", "REALM"), 7u);
  EXPECT_EQ(common::trim_ascii_whitespace(" \t x y\r\n"), "x y");
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(common::encode(std::string_view("")), "");
  EXPECT_EQ(common::encode(std::string_view("f")), "Zg==");
  EXPECT_EQ(common::encode(std::string_view("fo")), "Zm8=");
  EXPECT_EQ(common::encode(std::string_view("foo")), "Zm9v");
  // The bits of FB FF split into 62, 63 and 60, which covers the two symbols "+" and "/" of the
  // standard alphabet as well as zero fill bits.
  EXPECT_EQ(common::encode(std::string_view("\xFB\xFF")), "+/8=");
}

// A text whose length needs no padding passes both decoders; otherwise each accepts only its own
// form. "Zh==" fails both because "h" is 33, binary 100001, and its low four bits, which belong to
// no byte, are not zero. "Zm9=" fails likewise on the low two bits of "9".
TEST(Base64, DecodesStrictly) {
  struct Case {
    std::string in;
    bool padded_ok;
    bool unpadded_ok;
  } cases[] = {
      {"Zm9v", true, true},   {"Zg==", true, false},  {"Zm8=", true, false},
      {"Zg", false, true},    {"Zm8", false, true},   {"Zh==", false, false},  // trailing bits
      {"Zm9=", false, false}, {"Zg=", false, false},  {"Zm 9v", false, false},
      {"Zm9v\n", false, false}, {"-_8=", false, false}, {"Z===", false, false},
      {"Zg==Zg==", false, false}, {"Z", false, false},  {"", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::decode_padded(c.in).ok(), c.padded_ok) << c.in;
    EXPECT_EQ(common::decode_unpadded(c.in).ok(), c.unpadded_ok) << c.in;
  }
  auto bytes = common::decode_padded("+/8=");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, (common::Bytes{0xFB, 0xFF}));
}

TEST(Clock, WritesBothRfc3339Forms) {
  using namespace std::chrono;
  const common::TimePoint base = sys_days{2024y / 5 / 1} + 12h + 7s;
  EXPECT_EQ(common::rfc3339_millis(base + 250ms), "2024-05-01T12:00:07.250Z");
  // The rest below a millisecond is cut off, not rounded, so the text never moves on to the next
  // second.
  EXPECT_EQ(common::rfc3339_millis(base + 999999us), "2024-05-01T12:00:07.999Z");
  EXPECT_EQ(common::rfc3339_auto(base), "2024-05-01T12:00:07+00:00");
  EXPECT_EQ(common::rfc3339_auto(base + 250ms), "2024-05-01T12:00:07.250+00:00");
  // The fraction takes none, three, six or nine digits, whichever is the shortest that loses
  // nothing; one microsecond over 250 ms needs six.
  EXPECT_EQ(common::rfc3339_auto(base + 250001us), "2024-05-01T12:00:07.250001+00:00");
  EXPECT_EQ(common::rfc3339_auto(base + nanoseconds(1)), "2024-05-01T12:00:07.000000001+00:00");
  // 1500 microseconds add one whole millisecond, and the half is dropped.
  EXPECT_EQ(common::unix_millis(base + 1500us), 1714564807001);
}

TEST(Decimal, RoundsTiesToEvenOrAwayFromZero) {
  EXPECT_EQ(common::fixed(0.125, 2), "0.12");  // exact tie, to even
  EXPECT_EQ(common::fixed(0.375, 2), "0.38");
  EXPECT_EQ(common::fixed(2.675, 2), "2.67");  // binary value lies below the tie
  EXPECT_EQ(common::fixed(1500.0, 1), "1500.0");
  EXPECT_EQ(common::fixed_half_away(0.125, 2), "0.13");
  EXPECT_EQ(common::fixed_half_away(-0.125, 2), "-0.13");
  // Not a tie, since the stored binary value lies just below 2.675, so both functions give the
  // same text.
  EXPECT_EQ(common::fixed_half_away(2.675, 2), "2.67");
  EXPECT_EQ(common::fixed_half_away(9.995, 2), "9.99");  // 9.99499999...
  EXPECT_EQ(common::fixed_half_away(99.5, 0), "100");
  // A negative value that rounds to zero loses its minus sign.
  EXPECT_EQ(common::fixed_half_away(-0.001, 1), "0.0");
}
