/*
 * Each request is a plain value in namespace action, and UiAction holds exactly one of them, so
 * one vector can carry a whole frame's requests in order. Drawing code fills a request and appends
 * it. The strings and paths declared here are held by value, so the sender may clear its own
 * fields straight after the push. A new request needs both its struct and an entry in the variant,
 * or it cannot be pushed.
 */
#pragma once
// What pages, menus, the toolbar and dialogs push instead of changing the application state.
// The shell runs the kept frame's actions in push order after the frame (App::dispatch_action).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "app/settings/settings_record.hpp"
#include "backend/export/export_session.hpp"
#include "backend/shell_types/probe_request.hpp"
#include "ui/shell/workspace_state.hpp"

namespace korvane::ui::shell {

using app::settings::AppTheme;
using app::settings::WallLayout;
using backend::exports::ExportKind;
using backend::shell::ProbeRequest;

// The add-camera form's fields. The password goes to memory only.
struct AddCameraRequest {
  std::string name;
  std::string url;
  std::string username;
  std::string password;
  // Stays empty when no preset composed the URL; see form_add_request.
  std::optional<std::string> vendor;
  bool watch_now = false;
  // The wall form replaces this default: form_add_request sends Udp or Tcp.
  TransportPreference transport = TransportPreference::AutoDual;
};

namespace action {

struct SelectTab { WorkspaceTab tab = WorkspaceTab::LiveWall; };
// The window's Enter shortcut pushes this with a default request, so the handler cannot count on
// the request being filled in.
struct StartProbe { ProbeRequest request; };
struct StopProbe {};
struct LoadSample {};
struct OpenCaptureDialog {};
struct OpenPath { std::filesystem::path path; };
struct ScanLan {};
struct AddCamera { AddCameraRequest request; };
struct RemoveCamera { std::string camera_id; };
struct WatchCamera { std::string camera_id; };
struct StopCamera { std::string camera_id; };
struct SetWallLayout { WallLayout layout = WallLayout::Single1x1; };
struct SnapshotCamera { std::string camera_id; };
struct ToggleRecording { std::string camera_id; };
struct DiagnoseCamera { std::string camera_id; };
struct PinBaselineA {};
struct SwapAB {};
struct ClearBaseline {};
struct CopySummary {};
struct CopyText { std::string label; std::string text; };
struct Export { ExportKind kind = ExportKind::JsonReport; };
struct SetTheme { AppTheme theme = AppTheme::Dark; };
struct SetLanguage { std::string code; };
// The four settings travel together: a sender that sets only transport also sends 4000 ms, 4 s and
// the Korvane preset.
struct ApplyPreferences {
  std::uint32_t connect_timeout_ms = 4000;
  std::uint16_t probe_duration_secs = 4;
  TransportPreference transport = TransportPreference::AutoDual;
  UserAgentPreset user_agent = UserAgentPreset::Korvane;
};
// Click and timeout are tested separately in the status bar, so one frame can hold two of these.
struct DismissNotice {};
struct Quit {};

}  // namespace action

using UiAction =
    std::variant<action::SelectTab, action::StartProbe, action::StopProbe, action::LoadSample,
                 action::OpenCaptureDialog, action::OpenPath, action::ScanLan, action::AddCamera,
                 action::RemoveCamera, action::WatchCamera, action::StopCamera, action::SetWallLayout,
                 action::SnapshotCamera, action::ToggleRecording, action::DiagnoseCamera, action::PinBaselineA,
                 action::SwapAB, action::ClearBaseline, action::CopySummary, action::CopyText, action::Export,
                 action::SetTheme, action::SetLanguage, action::ApplyPreferences, action::DismissNotice,
                 action::Quit>;

}  // namespace korvane::ui::shell
