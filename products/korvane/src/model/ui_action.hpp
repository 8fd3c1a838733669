/*
 * Defines the requests the interface can make as small value types gathered in one variant,
 * UiAction. A drawing pass collects them in a vector and the dispatcher handles them after the
 * frame, so each one owns the data it needs and borrows nothing from the pass. A new kind needs
 * both a struct and an entry in the variant; a visitor without a generic lambda then stops
 * compiling until it handles the new kind. Every struct compares by value, which lets whole
 * actions and lists of them be compared too.
 */
#pragma once
// What pages, menus, the toolbar and dialogs push instead of changing the application state.
// The shell runs the kept frame's actions in push order after the frame (App::dispatch_action).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "services/settings/settings_record.hpp"
#include "backend/export/export_session.hpp"
#include "backend/shell/probe_request.hpp"
#include "model/workspace_state.hpp"

namespace korvane::model {

using services::settings::AppTheme;
using services::settings::WallLayout;
using backend::exports::ExportKind;
using backend::shell::ProbeRequest;

// The add-camera form's fields. The password goes to memory only.
struct AddCameraRequest {
  std::string name;
  std::string url;
  std::string username;
  std::string password;
  // No value and an empty string are different requests under the comparison below.
  std::optional<std::string> vendor;
  bool watch_now = false;
  TransportPreference transport = TransportPreference::AutoDual;

  // Compares member by member, the password included. A new field must itself be comparable, or
  // this operator becomes deleted.
  bool operator==(const AddCameraRequest&) const = default;
};

namespace action {

// As the first alternative of UiAction, this is what a default-constructed action holds, with the
// live wall as its tab.
struct SelectTab { WorkspaceTab tab = WorkspaceTab::LiveWall; bool operator==(const SelectTab&) const = default; };
// The dispatcher probes the committed connection bar (App::probe_request): a page that wants
// other values edits the bar's fields in its draft first.
struct StartProbe { bool operator==(const StartProbe&) const = default; };
struct StopProbe { bool operator==(const StopProbe&) const = default; };
struct LoadSample { bool operator==(const LoadSample&) const = default; };
struct OpenCaptureDialog { bool operator==(const OpenCaptureDialog&) const = default; };
struct OpenPath { std::filesystem::path path; bool operator==(const OpenPath&) const = default; };
struct ScanLan { bool operator==(const ScanLan&) const = default; };
struct AddCamera { AddCameraRequest request; bool operator==(const AddCamera&) const = default; };
// The camera actions name their camera by id, not by reference. Actions run in push order, so an
// earlier one may have removed the camera by then; the id then simply matches nothing, where a
// reference would dangle.
struct RemoveCamera { std::string camera_id; bool operator==(const RemoveCamera&) const = default; };
struct WatchCamera { std::string camera_id; bool operator==(const WatchCamera&) const = default; };
struct StopCamera { std::string camera_id; bool operator==(const StopCamera&) const = default; };
struct SetWallLayout { WallLayout layout = WallLayout::Single1x1; bool operator==(const SetWallLayout&) const = default; };
struct SnapshotCamera { std::string camera_id; bool operator==(const SnapshotCamera&) const = default; };
struct ToggleRecording { std::string camera_id; bool operator==(const ToggleRecording&) const = default; };
struct DiagnoseCamera { std::string camera_id; bool operator==(const DiagnoseCamera&) const = default; };
struct PinBaselineA { bool operator==(const PinBaselineA&) const = default; };
struct SwapAB { bool operator==(const SwapAB&) const = default; };
struct ClearBaseline { bool operator==(const ClearBaseline&) const = default; };
struct CopySummary { bool operator==(const CopySummary&) const = default; };
// Owns both strings, because the action runs after the pass, when the text the page drew from may
// be gone.
struct CopyText { std::string label; std::string text; bool operator==(const CopyText&) const = default; };
struct Export { ExportKind kind = ExportKind::JsonReport; bool operator==(const Export&) const = default; };
struct SetTheme { AppTheme theme = AppTheme::Dark; bool operator==(const SetTheme&) const = default; };
struct SetLanguage { std::string code; bool operator==(const SetLanguage&) const = default; };
// Carries the values themselves, so handling it does not depend on what the dialog's working
// fields hold later. The defaults repeat those of WorkspaceState; change them together.
struct ApplyPreferences {
  // Milliseconds here but whole seconds in the next field: 4000 and 4 are the same length of time.
  std::uint32_t connect_timeout_ms = 4000;
  std::uint16_t probe_duration_secs = 4;
  TransportPreference transport = TransportPreference::AutoDual;
  UserAgentPreset user_agent = UserAgentPreset::Korvane;

  bool operator==(const ApplyPreferences&) const = default;
};
struct DismissNotice { bool operator==(const DismissNotice&) const = default; };
struct Quit { bool operator==(const Quit&) const = default; };

}  // namespace action

using UiAction =
    std::variant<action::SelectTab, action::StartProbe, action::StopProbe, action::LoadSample,
                 action::OpenCaptureDialog, action::OpenPath, action::ScanLan, action::AddCamera,
                 action::RemoveCamera, action::WatchCamera, action::StopCamera, action::SetWallLayout,
                 action::SnapshotCamera, action::ToggleRecording, action::DiagnoseCamera, action::PinBaselineA,
                 action::SwapAB, action::ClearBaseline, action::CopySummary, action::CopyText, action::Export,
                 action::SetTheme, action::SetLanguage, action::ApplyPreferences, action::DismissNotice,
                 action::Quit>;

}  // namespace korvane::model
