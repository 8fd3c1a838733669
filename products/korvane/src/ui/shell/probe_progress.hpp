#pragma once
// The placeholder card's body: the running probe's progress (heading with the packet count,
// the display-safe URL, a progress bar with the step's message, Stop), or the empty state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/shell/probe_request.hpp"
#include "toolkit/ui.hpp"
#include "ui/shell/placeholder_card.hpp"

namespace korvane::ui::shell {

using model::UiAction;
using model::WorkspaceState;
using model::WorkspaceView;

// What the progress view shows of the job's progress record.
struct ShownProgress {
  float fraction = 0.15f;
  std::string message;
  std::uint64_t count = 0;
};
// Without a record: 15 % and the connecting text; with one: its fraction kept within 2..99 %
// so the bar never looks empty or done, and its message (the connecting text when empty).
ShownProgress shown_progress(const std::optional<backend::shell::ProbeProgress>& progress,
                             std::string_view connecting_text);

// "Run Live Probe", or "Run Live Probe · 57 RTP" once packets arrived.
std::string progress_heading(std::string_view run_probe_text, std::uint64_t count);

void connecting_card_body(orvex::Ui& ui, const WorkspaceView& view, const orvex::i18n::Catalog& texts,
                          const EmptyStateColors& colors, WorkspaceState& working, std::vector<UiAction>& actions,
                          const EmptyStateBody& empty_state);

void probe_progress_card(orvex::Ui& ui, const EmptyStateColors& colors, std::uint64_t count,
                         const orvex::i18n::Catalog& texts, std::string_view url, float fraction,
                         std::string_view message, std::vector<UiAction>& actions);

}  // namespace korvane::ui::shell
