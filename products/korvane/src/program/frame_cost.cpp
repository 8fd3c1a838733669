/*
 * Turns the text of one environment variable into a frame cost from 0 to 10000 ms, where the
 * second function only fetches the text and leaves the checks to the first, so a caller gets a
 * duration in range or an error that quotes the rejected text.
 */
#include "program/frame_cost.hpp"

#include <charconv>
#include <cstdlib>
#include <string>

namespace korvane::program {

Result<std::chrono::milliseconds> frame_cost_from(const char* value) {
  if (value == nullptr || *value == '\0') return std::chrono::milliseconds(0);
  const std::string_view text(value);
  int milliseconds = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  // Parsing stops at the first character that is no digit, so the end check is what rejects "12ms"
  // or "1.5".
  if (error != std::errc() || end != text.data() + text.size() || milliseconds < 0 || milliseconds > kMaxFrameCostMs) {
    return fail(std::string(kFrameCostVariable) + " must be a whole number of milliseconds from 0 to " +
                std::to_string(kMaxFrameCostMs) + ", not \"" + std::string(text) + "\"");
  }
  return std::chrono::milliseconds(milliseconds);
}

Result<std::chrono::milliseconds> frame_cost_from_environment() {
  return frame_cost_from(std::getenv(std::string(kFrameCostVariable).c_str()));
}

}  // namespace korvane::program
