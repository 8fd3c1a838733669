#pragma once
// What the diagnosis overview reads in a pass (the session, its verdict and recipes, whether a
// baseline is pinned), the draft fields it edits (selections, the connection bar it probes or
// watches, the dialog it opens), the actions it queues for the shell, and the catalog view its
// texts come from.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "backend/export/recipes.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/session_records.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"
#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"
#include "ui/kit/camera_request.hpp"
#include "ui/kit/chart_frame.hpp"

namespace korvane::ui::overview {

using kit::AddCameraRequest;

struct OverviewView {
  const domain::StreamSession& session;
  // The session's verdict; its findings list is left empty.
  const domain::diagnosis::Diagnosis& diagnosis;
  const std::vector<backend::exports::VerificationRecipe>& recipes;
  bool baseline_set = false;
};

// The dialog the page may open: the A/B comparison.
enum class OpenDialog : std::uint8_t { Compare = 0, None = 1 };

struct OverviewDraft {
  // The connection bar: the empty state probes it, Watch adds its credentials to a camera. The
  // password lives in memory only.
  std::string url;
  std::string username;
  std::string password;
  std::optional<std::size_t> selected_access_unit;
  std::optional<std::string> selected_message;
  // Read clamped to the recipe list.
  std::size_t selected_recipe = 0;
  OpenDialog open_dialog = OpenDialog::None;
};

// The tabs the page links to.
enum class Tab : std::uint8_t { LiveWall, GopXray, WireLab };

namespace action {
struct SelectTab { Tab tab = Tab::LiveWall; bool operator==(const SelectTab&) const = default; };
// The shell probes the committed connection bar.
struct StartProbe { bool operator==(const StartProbe&) const = default; };
struct OpenCaptureDialog { bool operator==(const OpenCaptureDialog&) const = default; };
struct LoadSample { bool operator==(const LoadSample&) const = default; };
struct AddCamera { AddCameraRequest request; bool operator==(const AddCamera&) const = default; };
struct CopySummary { bool operator==(const CopySummary&) const = default; };
struct PinBaselineA { bool operator==(const PinBaselineA&) const = default; };
// The clipboard gets `text`; the notice names `label`.
struct CopyText { std::string label; std::string text; bool operator==(const CopyText&) const = default; };
}  // namespace action

using OverviewAction = std::variant<action::SelectTab, action::StartProbe, action::OpenCaptureDialog, action::LoadSample,
                                    action::AddCamera, action::CopySummary, action::PinBaselineA, action::CopyText>;
using ActionList = std::vector<OverviewAction>;

// The texts of the analysis pages in the active language; every visible label goes through it.
orvex::i18n::Catalog page_texts(const orvex::Context& ctx);
orvex::i18n::Catalog page_texts(orvex::i18n::Language language);

// What the shell hands in: its placeholder card for a session without a stream (probe progress
// or the empty state), and the GOP x-ray's bar chart for the preview card, which returns the
// unit a click or a key picked.
using Placeholder = std::function<void(orvex::Ui&)>;
using GopChart = std::function<std::optional<kit::ChartPick>(
    orvex::Ui&, const orvex::i18n::Catalog&, std::span<const domain::AccessUnitFrame> units,
    std::optional<std::uint64_t> selected, std::uint64_t window_start, std::uint64_t window_len, float height)>;

}  // namespace korvane::ui::overview
