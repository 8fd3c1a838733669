#pragma once
// The frame cost that window tests set in the program's environment to make every frame slow,
// as on a busy machine, so that input piles up between frames as it does there.
#include <chrono>
#include <string_view>

#include "common/result.hpp"

namespace korvane::program {

inline constexpr std::string_view kFrameCostVariable = "KORVANE_FRAME_COST_MS";
inline constexpr int kMaxFrameCostMs = 10'000;

// The variable's value: unset or empty is no cost. Error: "KORVANE_FRAME_COST_MS must be a
// whole number of milliseconds from 0 to 10000, not \"{value}\"".
Result<std::chrono::milliseconds> frame_cost_from(const char* value);

// Reads the variable from the program's environment.
Result<std::chrono::milliseconds> frame_cost_from_environment();

}  // namespace korvane::program
