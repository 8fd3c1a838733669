// The about dialog's notices keep their form: heading line, empty line, licence sentence, one
// "- " line per component ending in its licence, empty line, closing line.
#include "model/software_notices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::model {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find('\n', begin);
    lines.emplace_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return lines;
    begin = end + 1;
  }
}

TEST(SoftwareNotices, HeadingSentenceComponentLinesAndClosing) {
  const std::vector<std::string> lines = lines_of(kSoftwareNotices);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0].rfind("Korvane \u2014 ", 0), 0u) << lines[0];
  EXPECT_TRUE(lines[1].empty());
  EXPECT_EQ(lines[2].back(), ':') << lines[2];
  EXPECT_NE(lines[2].find("(MIT / "), std::string::npos) << lines[2];
  std::size_t i = 3;
  for (; i < lines.size() && lines[i].rfind("- ", 0) == 0; ++i) {
    EXPECT_EQ(lines[i].back(), ')') << lines[i];
    EXPECT_NE(lines[i].find(" ("), std::string::npos) << lines[i];
  }
  EXPECT_GE(i - 3, 6u);  // toolkit, window system, fonts and the general-purpose libraries
  ASSERT_EQ(lines.size(), i + 2) << "an empty line and one closing line follow the list";
  EXPECT_TRUE(lines[i].empty());
  EXPECT_FALSE(lines[i + 1].empty());
  EXPECT_EQ(lines[i + 1].back(), '.');
}

}  // namespace
}  // namespace korvane::model
