#include "program/frame_cost.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/process.hpp"

namespace korvane::program {
namespace {

using std::chrono::milliseconds;

// KORVANE_FRAME_COST_MS: unset or empty is none; whole milliseconds up to ten seconds; anything
// else is refused with the value it got.
TEST(FrameCost, ReadsWholeMillisecondsAndRefusesAnythingElse) {
  struct Case {
    const char* value;
    std::optional<milliseconds> cost;  // none: refused
  };
  const Case cases[] = {
      {nullptr, milliseconds(0)}, {"", milliseconds(0)},   {"0", milliseconds(0)},
      {"200", milliseconds(200)}, {"10000", milliseconds(10000)},
      {"10001", std::nullopt},    {"-5", std::nullopt},    {"abc", std::nullopt},
      {"20ms", std::nullopt},     {" 20", std::nullopt},   {"2.5", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string shown = c.value == nullptr ? "(unset)" : c.value;
    const auto cost = frame_cost_from(c.value);
    ASSERT_EQ(cost.ok(), c.cost.has_value()) << shown;
    if (c.cost) {
      EXPECT_EQ(*cost, *c.cost) << shown;
    } else {
      EXPECT_EQ(cost.error_text(), "KORVANE_FRAME_COST_MS must be a whole number of milliseconds from 0 to 10000, not \"" +
                                       shown + "\"");
    }
  }
}

// The program refuses an invalid frame cost before it opens a window, and says why.
TEST(FrameCost, TheProgramRefusesAnInvalidValue) {
  const auto run = korvane::testing::run_process(
      {KORVANE_BINARY}, {.standard_error = korvane::testing::StandardError::capture,
                         .environment = {"KORVANE_FRAME_COST_MS=fast", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}});
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.errors,
            "Error: \"Korvane could not start: KORVANE_FRAME_COST_MS must be a whole number of milliseconds from 0 to "
            "10000, not \\\"fast\\\"\"\n");
}

}  // namespace
}  // namespace korvane::program
