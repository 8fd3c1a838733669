#include "json/pull_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "json/codecs.hpp"

namespace korvane::json {
namespace {

template <typename T>
std::string read_error(std::string_view text, T* out = nullptr) {
  Reader reader(text);
  T value{};
  if (!read_value(reader, value) || !reader.expect_end()) return reader.error().describe();
  if (out) *out = std::move(value);
  return "";
}

std::string skip_error(std::string_view text, bool spend_levels = false) {
  Reader reader(text);
  if (!reader.skip_value(spend_levels) || !reader.expect_end()) return reader.error().describe();
  return "";
}

TEST(PullReaderSyntax, RefusesWhatRfc8259Refuses) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"[\n", "EOF while parsing a value at line 2 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[01]", "invalid number at line 1 column 3"},
      {"[1.]", "invalid number at line 1 column 4"},
      {"[-]", "invalid number at line 1 column 3"},
      {"[1e]", "invalid number at line 1 column 4"},
      {"[nul]", "expected ident at line 1 column 5"},
      {"[\"a\\x\"]", "invalid escape at line 1 column 5"},
      {"[\"a\tb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
      {"[\"\\ud800\"]", "lone leading surrogate in hex escape at line 1 column 8"},
      {"[\"\\udc00\"]", "invalid unicode code point at line 1 column 8"},
      {"[\"abc", "EOF while parsing a string at line 1 column 5"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"[]\n x", "trailing characters at line 2 column 2"},
      {"/* c */ 1", "expected value at line 1 column 1"},
      {"[1]\n\n  [", "trailing characters at line 3 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(skip_error(c.text), c.error) << c.text;
}

TEST(PullReaderSkip, SkipsAnyDepthWithoutRecursion) {
  // Far deeper than any call stack would survive.
  const std::size_t depth = 1'000'000;
  std::string deep = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_EQ(skip_error(deep), "");
  std::string objects;
  for (int i = 0; i < 1000; ++i) objects += "{\"k\":";
  objects += "null" + std::string(1000, '}');
  EXPECT_EQ(skip_error(objects), "");
  EXPECT_EQ(skip_error(" {\"a\": [1, -2.5e3, true, false, null, \"x\\\"y\", {}], \"b\": {\"c\": []}} "), "");
}

TEST(PullReaderSkip, SpendsTheBudgetWhenAsked) {
  EXPECT_EQ(skip_error(std::string(127, '[') + std::string(127, ']'), true), "");
  EXPECT_EQ(skip_error(std::string(128, '[') + std::string(128, ']'), true),
            "recursion limit exceeded at line 1 column 128");
}

TEST(PullReaderNesting, TypedReadersSpendOneLevelPerContainer) {
  const std::string brackets(128, '[');
  Reader reader(brackets);
  int entered = 0;
  while (reader.enter()) ++entered;
  EXPECT_EQ(entered, 127);
  EXPECT_EQ(reader.error().message, "recursion limit exceeded");

  using Lists = std::vector<std::vector<std::vector<std::string>>>;
  EXPECT_EQ(read_error<Lists>("[[[\"a\"]]]"), "");
  EXPECT_EQ(read_error<Lists>("[[[[]]]]"), "invalid type: sequence, expected a string at line 1 column 4");
}

TEST(PullReaderScalars, ReadsUnsignedIntegersWithinTheirWidth) {
  std::uint8_t u8 = 0;
  EXPECT_EQ(read_error("255", &u8), "");
  EXPECT_EQ(u8, 255);
  EXPECT_EQ(read_error<std::uint8_t>("256"), "invalid value: integer `256`, expected u8 at line 1 column 3");
  EXPECT_EQ(read_error<std::uint16_t>("65536"), "invalid value: integer `65536`, expected u16 at line 1 column 5");
  std::uint32_t u32 = 0;
  EXPECT_EQ(read_error("4294967295", &u32), "");
  EXPECT_EQ(u32, 4294967295u);
  std::uint64_t u64 = 0;
  EXPECT_EQ(read_error("18446744073709551615", &u64), "");
  EXPECT_EQ(u64, 18446744073709551615ull);
  EXPECT_EQ(read_error<std::uint64_t>("18446744073709551616"),
            "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 20");
  EXPECT_EQ(read_error<std::uint64_t>("-1"), "invalid value: integer `-1`, expected u64 at line 1 column 2");
  EXPECT_EQ(read_error<std::uint64_t>("-0"), "invalid value: integer `-0`, expected u64 at line 1 column 2");
  EXPECT_EQ(read_error<std::uint64_t>("1e3"), "invalid type: floating point `1e3`, expected u64 at line 1 column 3");
  EXPECT_EQ(read_error<std::uint64_t>("null"), "invalid type: null, expected u64 at line 1 column 4");
  EXPECT_EQ(read_error<std::uint64_t>("\"1\""), "invalid type: string \"1\", expected u64 at line 1 column 3");
}

TEST(PullReaderScalars, ReadsFloatsFromAnyNumberAndNullAsNaN) {
  double value = 0;
  EXPECT_EQ(read_error("12", &value), "");
  EXPECT_EQ(value, 12.0);
  EXPECT_EQ(read_error("-1.5E+2", &value), "");
  EXPECT_EQ(value, -150.0);
  EXPECT_EQ(read_error("1e-400", &value), "");
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(read_error("null", &value), "");
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(read_error<double>("1e400"), "number out of range at line 1 column 5");
  EXPECT_EQ(read_error<double>("true"), "invalid type: boolean `true`, expected f64 at line 1 column 4");
  std::optional<double> optional = 1.0;
  EXPECT_EQ(read_error("null", &optional), "");
  EXPECT_FALSE(optional);
}

TEST(PullReaderScalars, DecodesStringsToValidUtf8) {
  std::string text;
  EXPECT_EQ(read_error(R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00\u0000")", &text), "");
  EXPECT_EQ(text, std::string("a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80", 15) + std::string(1, '\0'));
  // Invalid UTF-8 from a file becomes U+FFFD instead of travelling on.
  EXPECT_EQ(read_error("\"a\xFF" "b\"", &text), "");
  EXPECT_EQ(text, "a\xEF\xBF\xBD" "b");
}

TEST(PullReaderContainers, HeaderPairsNeedExactlyTwoStrings) {
  std::vector<std::pair<std::string, std::string>> pairs;
  EXPECT_EQ(read_error(R"([["CSeq", "2"], ["CSeq", "3"]])", &pairs), "");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].second, "3");
  EXPECT_EQ(read_error(R"([])", &pairs), "");
  EXPECT_EQ(read_error<std::vector<TextPair>>(R"([["CSeq"]])"),
            "invalid length 1, expected a tuple of size 2 at line 1 column 9");
  EXPECT_EQ(read_error<std::vector<TextPair>>(R"([[]])"),
            "invalid length 0, expected a tuple of size 2 at line 1 column 3");
  EXPECT_EQ(read_error<std::vector<TextPair>>(R"([["a", "b", "c"]])"), "trailing characters at line 1 column 13");
  EXPECT_EQ(read_error<std::vector<TextPair>>(R"([{"a": "b"}])"),
            "invalid type: map, expected a sequence at line 1 column 2");
  EXPECT_EQ(read_error<std::vector<TextPair>>(R"({})"), "invalid type: map, expected a sequence at line 1 column 1");
  EXPECT_EQ(read_error<std::vector<TextPair>>(R"([["a", null]])"),
            "invalid type: null, expected a string at line 1 column 11");
}

}  // namespace
}  // namespace korvane::json
