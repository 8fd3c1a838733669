// Parameter sets written by x264 and x265 (see fixtures/sps/make_sps_fixtures.py), checked
// against what ffprobe reported for the same streams.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/sps/sps_info.hpp"

namespace korvane::media::sps {
namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kFixtureDir = std::string(KORVANE_TEST_DIR) + "/tests/fixtures/sps/";

struct ProbeRow {
  std::map<std::string, std::string> fields;
  // at() throws on an unknown column, so a mistyped name ends the test instead of reading as an
  // empty value.
  const std::string& operator[](const std::string& key) const { return fields.at(key); }
};

std::vector<ProbeRow> read_expected() {
  std::ifstream in(kFixtureDir + "expected.tsv");
  std::vector<std::string> header;
  std::vector<ProbeRow> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    // The first line with cells names the columns; the lines after it become rows.
    if (header.empty()) {
      header = cells;
      continue;
    }
    // Splitting by getline yields no cell after a trailing tab, so a row whose last column is
    // empty comes out one short. Padding to the header's width keeps cells[i] in range below.
    cells.resize(header.size());
    ProbeRow row;
    for (std::size_t i = 0; i < header.size(); ++i) row.fields[header[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// A missing file gives an empty vector, which the caller rejects before parsing.
std::vector<std::uint8_t> read_sps(const std::string& name) {
  std::ifstream in(kFixtureDir + name + ".sps", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ffprobe's profile names where ours are shorter.
std::string our_profile(const std::string& ffprobe_name) {
  if (ffprobe_name == "High 4:4:4 Predictive") return "High 4:4:4";
  if (ffprobe_name == "Rext") return "Range Extensions";
  return ffprobe_name;
}

// Compares the start of the name only, so "yuv420p10le" is 4:2:0 as well.
std::string chroma_of(const std::string& pix_fmt) {
  if (pix_fmt.rfind("yuv420p", 0) == 0) return "4:2:0";
  if (pix_fmt.rfind("yuv422p", 0) == 0) return "4:2:2";
  if (pix_fmt.rfind("yuv444p", 0) == 0) return "4:4:4";
  return "?";
}

// Names without "10le" count as 8 bits, so fixtures of another depth would need a case here.
int bit_depth_of(const std::string& pix_fmt) { return pix_fmt.find("10le") != std::string::npos ? 10 : 8; }

// "30000/1001" gives 29.97, rounded to two decimals like the parsed frame rate. The slash is
// required: without it the text is divided by itself and gives 1.
double rounded_rate(const std::string& ratio) {
  const auto slash = ratio.find('/');
  const double rate = std::stod(ratio.substr(0, slash)) / std::stod(ratio.substr(slash + 1));
  return std::round(rate * 100) / 100;
}

TEST(SpsFixtures, MatchFfprobe) {
  const auto rows = read_expected();
  // Without this a missing expected.tsv would let the test pass with no rows compared.
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    // Names the fixture in each failure message. A failed ASSERT inside the loop ends the test, so
    // later rows are then not checked.
    SCOPED_TRACE(row["name"]);
    const auto bytes = read_sps(row["name"]);
    ASSERT_FALSE(bytes.empty());
    const bool hevc = row["codec_name"] == "hevc";
    const auto info = hevc ? parse_h265_sps(bytes) : parse_h264_sps(bytes);
    ASSERT_TRUE(info.has_value());
    const int level = std::stoi(row["level"]);
    EXPECT_EQ(info->codec, hevc ? "H265" : "H264");
    EXPECT_EQ(info->width, std::stoul(row["width"]));
    EXPECT_EQ(info->height, std::stoul(row["height"]));
    EXPECT_EQ(info->profile, our_profile(row["profile"]));
    EXPECT_EQ(info->chroma_format, chroma_of(row["pix_fmt"]));
    EXPECT_EQ(info->bit_depth, bit_depth_of(row["pix_fmt"]));
    // H.265 levels come as 30 times the level: 93 gives 93 / 30 = 3 and 93 % 30 / 3 = 1, so
    // "ML3.1". The H.265 result is expected to carry no frame rate or reference frame count.
    if (hevc) {
      // x265 writes the Main tier unless asked for the High one.
      EXPECT_EQ(info->level, "ML" + std::to_string(level / 30) + "." + std::to_string(level % 30 / 3));
      EXPECT_EQ(info->fps, std::nullopt);
      EXPECT_EQ(info->ref_frames, std::nullopt);
    } else {
      // H.264 levels come as 10 times the level, so 31 gives "L3.1".
      EXPECT_EQ(info->level, "L" + std::to_string(level / 10) + "." + std::to_string(level % 10));
      EXPECT_EQ(info->fps, rounded_rate(row["r_frame_rate"]));
      EXPECT_EQ(info->ref_frames, std::stoul(row["max_num_ref_frames"]));
    }
  }
}

}  // namespace
}  // namespace korvane::media::sps
