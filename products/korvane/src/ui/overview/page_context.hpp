#pragma once
// What the analysis pages read in a pass (the installed session with its verdict and recipes,
// the catalog view of the active language), the draft fields they may edit, and the actions
// they queue for the shell to run after the frame.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "backend/export/recipes.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"

namespace korvane::ui_overview {

struct PageView {
  const domain::StreamSession& session;
  const domain::diagnosis::Diagnosis& diagnosis;
  std::span<const backend::exports::VerificationRecipe> recipes;
  bool baseline_pinned = false;
  orvex::i18n::Catalog catalog;
};

// Which dialog is open: the A/B compare dialog, preferences, about, or none.
enum class OpenDialog : std::uint8_t { Compare = 0, Preferences = 1, About = 2, None = 3 };

enum class WorkspaceTab : std::uint8_t { LiveWall = 0, Diagnosis = 1, Gop = 2, Wire = 3 };

// The editable workspace fields the pages touch; the shell copies them in before the pages
// draw and takes them back after a pass it keeps.
struct PageDraft {
  std::string url;
  std::string username;
  std::string password;  // as typed; memory only
  OpenDialog open_dialog = OpenDialog::None;
  std::size_t selected_recipe = 0;
  std::optional<std::string> selected_message_id;
  std::optional<std::uint64_t> selected_frame;
};

namespace action {
struct SelectTab {
  WorkspaceTab tab = WorkspaceTab::Diagnosis;
  bool operator==(const SelectTab&) const = default;
};
// The shell builds the probe request from the committed connection fields.
struct StartProbe {
  bool operator==(const StartProbe&) const = default;
};
struct OpenCaptureDialog {
  bool operator==(const OpenCaptureDialog&) const = default;
};
struct LoadSample {
  bool operator==(const LoadSample&) const = default;
};
struct CopySummary {
  bool operator==(const CopySummary&) const = default;
};
struct PinBaselineA {
  bool operator==(const PinBaselineA&) const = default;
};
// Save (or update) a camera and watch it now. The password travels in memory only.
struct AddCamera {
  std::string name;
  std::string url;
  std::string username;
  std::string password;
  std::optional<std::string> vendor;
  bool watch_now = true;
  domain::TransportPreference transport = domain::TransportPreference::AutoDual;
  bool operator==(const AddCamera&) const = default;
};
struct CopyText {
  std::string label;
  std::string text;
  bool operator==(const CopyText&) const = default;
};
}  // namespace action

using PageAction = std::variant<action::SelectTab, action::StartProbe, action::OpenCaptureDialog, action::LoadSample,
                                action::CopySummary, action::PinBaselineA, action::AddCamera, action::CopyText>;
using ActionList = std::vector<PageAction>;

}  // namespace korvane::ui_overview
