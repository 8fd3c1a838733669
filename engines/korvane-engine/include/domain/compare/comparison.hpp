#pragma once
// Baseline A beside the active session B, metric by metric: the same, better, worse or
// merely different. Every "better" and "worse" is B relative to A.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/stream_session.hpp"

namespace korvane::domain::compare {

enum class DeltaStatus : std::uint8_t { Same = 0, Improved = 1, Regressed = 2, Changed = 3 };

// "Same", "Improved", "Regressed", "Changed".
std::string_view to_text(DeltaStatus delta);

struct ComparisonRow {
  std::string metric;
  std::string baseline;
  std::string active;
  std::string_view category;  // one of the six fixed category texts
  DeltaStatus delta = DeltaStatus::Same;

  bool operator==(const ComparisonRow&) const = default;
};

struct ComparisonReport {
  std::string baseline_label;
  std::string active_label;
  std::string summary;
  std::vector<ComparisonRow> rows;  // always ten, in a fixed order
  std::uint64_t improved = 0;
  std::uint64_t regressed = 0;
  std::uint64_t changed = 0;

  bool operator==(const ComparisonReport&) const = default;
};

ComparisonReport compare_sessions(const StreamSession& baseline, const StreamSession& active);

// "30 f (1.00 s)", "30 f", "1.00 s" or "—".
std::string format_gop(std::optional<std::uint64_t> gop_frames, std::optional<double> gop_ms);

// The text itself, or "—" when it is empty or white space only; never trimmed.
std::string text_or_dash(std::string_view text);

}  // namespace korvane::domain::compare
