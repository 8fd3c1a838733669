#pragma once
// The clipped-text log: when KORVANE_CLIPPED_TEXT_LOG names a file, every text a frame drew cut
// by its clip is appended to it once (one line each, see orvex::log_line), so window tests can
// walk the program and fail on any text that neither fits nor is elided.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/clipped_text.hpp"

namespace korvane::platform {

inline constexpr const char* kClippedTextLogVariable = "KORVANE_CLIPPED_TEXT_LOG";

class ClippedTextLog {
 public:
  // The log the environment asks for; none when the variable is unset or empty.
  static ClippedTextLog from_environment();
  explicit ClippedTextLog(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

  bool active() const { return path_.has_value(); }
  // Appends the texts not logged before.
  void record(const std::vector<orvex::ClippedText>& texts);

 private:
  std::optional<std::filesystem::path> path_;
  std::set<std::string> logged_;
};

}  // namespace korvane::platform
