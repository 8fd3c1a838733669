#include "json/pretty_writer.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>


namespace korvane::json {
namespace {

std::string float_text(double value) {
  std::string out;
  append_float(out, value);
  return out;
}

TEST(PrettyWriterFloat, WritesTheShortestRoundTripDigitsInTheFixedLayout) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1500, "1500.0"},
      {0.25, "0.25"},
      {1e16, "1e+16"},
      {1.5e-7, "1.5e-7"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {100, "100.0"},
      {1e15, "1000000000000000.0"},
      {0.5, "0.5"},
      {1.5, "1.5"},
      {1234.25, "1234.25"},
      {-1234.25, "-1234.25"},
      {0.1, "0.1"},
      {1.2345678901234568e+17, "1.2345678901234568e+17"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {123456789012345.6, "123456789012345.6"},
      {-2.5e-5, "-0.000025"},
      {1e-5, "0.00001"},
      {1.0000000000000002, "1.0000000000000002"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.text;
}

TEST(PrettyWriterFloat, WritesNonFiniteValuesAsNull) {
  EXPECT_EQ(float_text(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(float_text(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(float_text(-std::numeric_limits<double>::infinity()), "null");
}

TEST(PrettyWriterString, EscapesOnlyQuotesBackslashesAndControlBytes) {
  std::string out;
  append_escaped_string(out, "a\"b\\c\b\f\n\r\t\x1b\x01/\x7f\xC2\xB7\xC3\x97");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u001b\\u0001/\x7f\xC2\xB7\xC3\x97\"");
  out.clear();
  append_escaped_string(out, std::string_view("\0x", 2));
  EXPECT_EQ(out, "\"\\u0000x\"");
}

TEST(PrettyWriterLayout, IndentsByDepthAndWritesEmptyContainersClosed) {
  PrettyWriter w;
  w.begin_object();
  w.key("empty_list");
  w.begin_array();
  w.end_array();
  w.key("empty_map");
  w.begin_object();
  w.end_object();
  w.key("headers");
  w.begin_array();
  w.begin_array();
  w.string("CSeq");
  w.string("2");
  w.end_array();
  w.end_array();
  w.key("n");
  w.unsigned_integer(18446744073709551615ull);
  w.key("i");
  w.signed_integer(-42);
  w.key("b");
  w.boolean(false);
  w.key("z");
  w.null();
  w.end_object();
  EXPECT_EQ(w.text(),
            "{\n"
            "  \"empty_list\": [],\n"
            "  \"empty_map\": {},\n"
            "  \"headers\": [\n"
            "    [\n"
            "      \"CSeq\",\n"
            "      \"2\"\n"
            "    ]\n"
            "  ],\n"
            "  \"n\": 18446744073709551615,\n"
            "  \"i\": -42,\n"
            "  \"b\": false,\n"
            "  \"z\": null\n"
            "}");
}

TEST(PrettyWriterLayout, WritesATopLevelScalarAlone) {
  PrettyWriter w;
  w.float64(2.0);
  EXPECT_EQ(w.text(), "2.0");
}

// Python's json module must take what we write, and its shortest repr must name the same
// decimal value as ours for every double.
TEST(PrettyWriterFloat, AgreesWithPythonOnRandomDoubles) {
  std::mt19937_64 random(20240501);
  PrettyWriter w;
  w.begin_array();
  for (int i = 0; i < 20000; ++i) {
    double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    if (i % 3 == 0) value = std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 80) - 40);
    w.begin_array();
    w.float64(value);
    w.unsigned_integer(std::bit_cast<std::uint64_t>(value));
    w.end_array();
  }
  w.end_array();
  const korvane::testing::TempFolder folder("korvane-floats");
  ASSERT_TRUE(folder.ok());
  const auto path = folder / "floats.json";
  std::ofstream(path, std::ios::binary) << w.text();
  const char* script = R"(
import decimal, json, struct, sys
raw = open(sys.argv[1], encoding='utf-8').read()
texts = [t.split(',')[0].strip() for t in raw.split('[\n      ')[1:]]
rows = json.loads(raw)
bad = 0
for (value, bits), text in zip(rows, texts):
    expected = struct.unpack('<d', struct.pack('<Q', bits))[0]
    if value != expected or decimal.Decimal(repr(expected)) != decimal.Decimal(text):
        bad += 1
        print(text, repr(expected))
print('checked', len(rows), 'bad', bad)
sys.exit(1 if bad else 0)
)";
  const auto run = korvane::testing::run_python(script, {path.string()});
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace korvane::json
