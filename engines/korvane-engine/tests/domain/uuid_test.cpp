#include "domain/uuid.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane::domain {
namespace {

TEST(Uuid, IsAFreshLowerCaseVersion4Text) {
  const auto a = random_uuid_v4();
  const auto b = random_uuid_v4();
  ASSERT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(a[i], '-');
    } else {
      EXPECT_TRUE((a[i] >= '0' && a[i] <= '9') || (a[i] >= 'a' && a[i] <= 'f')) << a;
    }
  }
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

}  // namespace
}  // namespace korvane::domain
