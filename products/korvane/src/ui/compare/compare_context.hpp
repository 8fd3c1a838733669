#pragma once
// What the A/B compare dialog reads in a pass (the active session B with its verdict, the
// baseline A and their comparison, the window titles of both), the one draft field it edits
// (whether it stays open) and the actions it queues for the shell.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "domain/compare/comparison.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/stream_session.hpp"

namespace korvane::ui::compare {

struct CompareView {
  const domain::StreamSession& session;
  const domain::diagnosis::Diagnosis& diagnosis;
  const std::optional<domain::StreamSession>& baseline;
  const std::optional<domain::compare::ComparisonReport>& comparison;
  std::string session_title;
  // Empty without a baseline.
  std::string baseline_title;
};

struct CompareDraft {
  bool open = true;
};

namespace action {
struct SwapAB { bool operator==(const SwapAB&) const = default; };
struct PinBaselineA { bool operator==(const PinBaselineA&) const = default; };
struct ClearBaseline { bool operator==(const ClearBaseline&) const = default; };
// The clipboard gets `text`; the notice names `label`.
struct CopyText { std::string label; std::string text; bool operator==(const CopyText&) const = default; };
struct OpenCaptureDialog { bool operator==(const OpenCaptureDialog&) const = default; };
struct LoadSample { bool operator==(const LoadSample&) const = default; };
}  // namespace action

using CompareAction = std::variant<action::SwapAB, action::PinBaselineA, action::ClearBaseline, action::CopyText,
                                   action::OpenCaptureDialog, action::LoadSample>;
using ActionList = std::vector<CompareAction>;

}  // namespace korvane::ui::compare
