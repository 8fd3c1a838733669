// Checks the URL layer against a table frozen from Node's WHATWG URL implementation
// (fixtures/url/make_url_table.js writes it).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "url/url.hpp"

namespace {

using korvane::url::Url;

struct Row {
  int line = 0;
  std::string kind, input, argument, expected;
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

std::string unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out.push_back(field[i]);
      continue;
    }
    const char next = field[++i];
    if (next == 't') out.push_back('\t');
    else if (next == 'n') out.push_back('\n');
    else if (next == 'r') out.push_back('\r');
    else if (next == 'x' && i + 2 < field.size()) {
      out.push_back(static_cast<char>(hex_value(field[i + 1]) * 16 + hex_value(field[i + 2])));
      i += 2;
    } else out.push_back(next);
  }
  return out;
}

std::vector<Row> load_table() {
  std::ifstream file(std::string(KORVANE_TEST_DIR) + "/tests/fixtures/url/url_table.tsv", std::ios::binary);
  std::vector<Row> rows;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(unescape(field));
    if (fields.size() == 3) fields.emplace_back();  // a trailing empty field
    EXPECT_EQ(fields.size(), 4u) << "line " << number;
    if (fields.size() != 4) continue;
    rows.push_back({number, fields[0], fields[1], fields[2], fields[3]});
  }
  return rows;
}

// Rows where our result departs from Node's on purpose, keyed by input and base.
struct Departure {
  std::string input, base, outcome;  // outcome: the href, or the error text
};
const std::vector<Departure> kDepartures = {
    // Non-ASCII hosts of special URLs: Node maps them to Punycode, our layer refuses them
    // (cameras and SDP controls use ASCII host names).
    {"http://b\xC3\xBC" "cher.de/", "", "invalid international domain name"},
    {"http://caf%C3%A9.fr/", "", "invalid international domain name"},
    // A ".." segment on an empty path: the standard shortens the path (nothing to remove)
    // and then appends an empty segment, giving "/"; Node 20 drops the slash.
    {"rtsp://cam/..", "", "rtsp://cam/"},
    {"..", "rtsp://cam/", "rtsp://cam/"},
    {"..", "rtsp://cam", "rtsp://cam/"},
};

const Departure* departure_for(const std::string& input, const std::string& base) {
  for (const auto& d : kDepartures) {
    if (d.input == input && d.base == base) return &d;
  }
  return nullptr;
}

TEST(UrlConformance, EveryRowOfTheFrozenTableMatches) {
  const auto rows = load_table();
  ASSERT_GT(rows.size(), 500u);
  for (const auto& row : rows) {
    SCOPED_TRACE("table line " + std::to_string(row.line) + ": " + row.kind + " [" + row.input + "] [" +
                 row.argument + "]");
    if (row.kind == "parse") {
      std::optional<Url> base;
      if (!row.argument.empty()) {
        auto parsed_base = Url::parse(row.argument);
        ASSERT_TRUE(parsed_base.ok()) << parsed_base.error_text();
        base = *parsed_base;
      }
      const auto url = Url::parse(row.input, base ? &*base : nullptr);
      if (const auto* departure = departure_for(row.input, row.argument)) {
        EXPECT_EQ(url.ok() ? url->href() : url.error_text(), departure->outcome);
      } else if (row.expected == "FAIL") {
        EXPECT_FALSE(url.ok()) << url->href();
      } else {
        ASSERT_TRUE(url.ok()) << url.error_text();
        EXPECT_EQ(url->href(), row.expected);
      }
      continue;
    }
    auto url = Url::parse(row.input);
    ASSERT_TRUE(url.ok()) << url.error_text();
    if (row.kind == "set_username") url->set_username(row.argument);
    else if (row.kind == "set_password") url->set_password(row.argument);
    else if (row.kind == "set_query") url->set_query(row.argument);
    else FAIL() << "unknown kind " << row.kind;
    EXPECT_EQ(url->href(), row.expected);
  }
}

}  // namespace
