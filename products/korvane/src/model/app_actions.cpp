// The action dispatcher: what each UiAction does once its frame is committed. Long work never
// runs here; it becomes a worker job, a file dialog or a camera-manager call.
#include <type_traits>
#include <variant>

#include "services/cameras/camera_book.hpp"
#include "services/cameras/camera_text.hpp"
#include "backend/export/summary_prompt.hpp"
#include "common/unicode_whitespace.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "i18n/active_language.hpp"
#include "i18n/language.hpp"
#include "model/app.hpp"

namespace korvane::model {
namespace {

using system::dialog::DialogPurpose;
using system::dialog::safe_file_name;

constexpr std::string_view kNoSessionTitle = "No diagnostic session loaded";

}  // namespace

bool App::dispatch_action(UiAction action, orvex::Context& ctx) {
  return std::visit(
      [&](auto& a) -> bool {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, action::SelectTab>) {
          tab_ = a.tab;
        } else if constexpr (std::is_same_v<A, action::StartProbe>) {
          workspace_.show_startup = false;
          tab_ = WorkspaceTab::Overview;
          start_probe(std::move(a.request));
        } else if constexpr (std::is_same_v<A, action::StopProbe>) {
          worker_->cancel_current();
        } else if constexpr (std::is_same_v<A, action::LoadSample>) {
          load_sample();
        } else if constexpr (std::is_same_v<A, action::OpenCaptureDialog>) {
          file_dialog_->request_for(DialogPurpose::open_capture(), std::nullopt);
        } else if constexpr (std::is_same_v<A, action::OpenPath>) {
          workspace_.show_startup = false;
          open_path(std::move(a.path));
        } else if constexpr (std::is_same_v<A, action::ScanLan>) {
          scan_lan();
        } else if constexpr (std::is_same_v<A, action::AddCamera>) {
          add_camera(std::move(a.request));
        } else if constexpr (std::is_same_v<A, action::RemoveCamera>) {
          remove_camera(a.camera_id);
        } else if constexpr (std::is_same_v<A, action::WatchCamera>) {
          watch_camera(a.camera_id);
        } else if constexpr (std::is_same_v<A, action::StopCamera>) {
          cameras_->stop_watching(a.camera_id);
        } else if constexpr (std::is_same_v<A, action::SetWallLayout>) {
          settings_.wall_layout = a.layout;
          save_settings();
        } else if constexpr (std::is_same_v<A, action::SnapshotCamera>) {
          file_dialog_->request_for(DialogPurpose::camera_snapshot(a.camera_id),
                                    safe_file_name(a.camera_id, "-snapshot.png"));
        } else if constexpr (std::is_same_v<A, action::ToggleRecording>) {
          toggle_recording(a.camera_id);
        } else if constexpr (std::is_same_v<A, action::DiagnoseCamera>) {
          diagnose_camera(a.camera_id);
        } else if constexpr (std::is_same_v<A, action::PinBaselineA>) {
          pin_baseline();
        } else if constexpr (std::is_same_v<A, action::SwapAB>) {
          swap_ab();
        } else if constexpr (std::is_same_v<A, action::ClearBaseline>) {
          baseline_.reset();
          baseline_pinned_ = false;
          comparison_.reset();
        } else if constexpr (std::is_same_v<A, action::CopySummary>) {
          if (!session_loaded()) {
            set_notice(notice_info(kNoSessionTitle, "Run a live probe, open a PCAP, or load the example trace first."));
          } else {
            ctx.copy_text(backend::exports::ai_context_prompt(session_));
            set_notice(notice_success("Diagnostic summary copied", "Redacted Markdown report copied to clipboard."));
          }
        } else if constexpr (std::is_same_v<A, action::CopyText>) {
          ctx.copy_text(std::move(a.text));
          set_notice(notice_success_with("Copied to clipboard", std::move(a.label)));
        } else if constexpr (std::is_same_v<A, action::Export>) {
          request_export(a.kind);
        } else if constexpr (std::is_same_v<A, action::SetTheme>) {
          settings_.theme = a.theme;
          save_settings();
        } else if constexpr (std::is_same_v<A, action::SetLanguage>) {
          orvex::i18n::set_active_language(ctx, orvex::i18n::normalize_language_code(a.code));
          settings_.language_code = std::move(a.code);
          save_settings();
        } else if constexpr (std::is_same_v<A, action::ApplyPreferences>) {
          apply_preferences(a);
        } else if constexpr (std::is_same_v<A, action::DismissNotice>) {
          notice_.reset();
        } else if constexpr (std::is_same_v<A, action::Quit>) {
          return true;
        }
        return false;
      },
      action);
}

void App::load_sample() {
  workspace_.show_startup = false;
  worker_->cancel_current();
  clear_probe_job();
  ++generation_;
  baseline_ = domain::samples::baseline_sample();
  baseline_pinned_ = false;
  install_session(domain::samples::field_sample());
  tab_ = WorkspaceTab::Overview;
  set_notice(notice_info("Example trace loaded",
                         "1080p H.264 diagnostic trace (UDP firewall block & GOP loss cascade)."));
}

void App::scan_lan() {
  if (cameras_->scan_in_progress()) return;
  const JobTicket ticket = take_ticket(false);
  discovery_job_ = ticket;
  cameras_->set_scan_in_progress(true);
  if (auto refused = worker_->submit(backend::worker::DiscoverCommand{ticket})) {
    discovery_job_.reset();
    cameras_->set_scan_in_progress(false);
    set_notice(notice_warning_with("Discovery busy", std::string(backend::worker::to_text(*refused))));
  }
}

void App::add_camera(AddCameraRequest request) {
  const services::cameras::CameraEntry entry{std::move(request.name),     std::move(request.url),
                                             std::move(request.username), std::move(request.password),
                                             std::move(request.vendor),   request.transport};
  std::optional<services::cameras::KeptCamera> kept =
      services::cameras::keep_camera(settings_, cameras_->next_camera_number(), entry);
  if (!kept) return;
  // The password stays in memory only; an empty one keeps what is remembered.
  cameras_->remember_credentials(kept->saved.id, kept->credentials);
  const services::settings::SavedCamera& saved = kept->saved;
  save_settings();

  workspace_.selected_camera = saved.id;
  workspace_.url = saved.sanitized_url;
  if (!saved.username.empty()) workspace_.username = saved.username;
  workspace_.show_startup = false;
  tab_ = WorkspaceTab::LiveWall;
  if (request.watch_now) cameras_->start_watching(saved);
}

void App::remove_camera(const std::string& camera_id) {
  cameras_->stop_watching(camera_id);
  cameras_->forget_credentials(camera_id);
  services::cameras::remove_saved_camera(settings_.saved_cameras, camera_id);
  if (workspace_.selected_camera == camera_id) {
    workspace_.selected_camera.reset();
    if (!settings_.saved_cameras.empty()) workspace_.selected_camera = settings_.saved_cameras.front().id;
  }
  save_settings();
}

void App::watch_camera(const std::string& camera_id) {
  const services::settings::SavedCamera* found = find_saved_camera(camera_id);
  if (found == nullptr) return;
  const services::settings::SavedCamera camera = *found;
  cameras_->start_watching(camera);
  workspace_.selected_camera = camera.id;
  workspace_.url = camera.sanitized_url;
  workspace_.username = camera.username;
  workspace_.transport = camera.transport;
}

void App::toggle_recording(const std::string& camera_id) {
  const auto status = cameras_->statuses().find(camera_id);
  if (status != cameras_->statuses().end() && status->second.recording) {
    if (auto path = cameras_->monitor().stop_recording(camera_id)) {
      set_notice(notice_success_with("Recording saved", "MP4 finalized cleanly at " + *path));
    }
    return;
  }
  file_dialog_->request_for(DialogPurpose::camera_recording(camera_id), safe_file_name(camera_id, "-recording.mp4"));
}

void App::diagnose_camera(const std::string& camera_id) {
  const services::settings::SavedCamera* found = find_saved_camera(camera_id);
  if (found == nullptr) return;
  const services::settings::SavedCamera camera = *found;
  const std::string password = cameras_->password_of(camera_id);
  workspace_.url = camera.sanitized_url;
  workspace_.username = camera.username;
  workspace_.password = password;
  workspace_.transport = camera.transport;
  ProbeRequest request;
  request.url = camera.sanitized_url;
  request.username = camera.username;
  request.password = password;
  request.connect_timeout_ms = clamp_connect_timeout(workspace_.connect_timeout_ms);
  request.probe_duration_secs = clamp_probe_seconds(workspace_.probe_duration_secs);
  request.transport = camera.transport;
  request.user_agent = workspace_.user_agent;
  tab_ = WorkspaceTab::Overview;
  start_probe(std::move(request));
}

void App::pin_baseline() {
  if (!session_loaded()) {
    set_notice(notice_info(kNoSessionTitle, "Run a live probe, open a PCAP, or load the example trace first."));
    return;
  }
  baseline_ = session_;
  baseline_pinned_ = true;
  comparison_ = domain::compare::compare_sessions(*baseline_, session_);
  set_notice(notice_success_with("Pinned Baseline A", session_.source_label()));
}

void App::swap_ab() {
  if (!baseline_) return;
  domain::StreamSession old_baseline = std::move(*baseline_);
  baseline_ = session_;
  install_session(std::move(old_baseline));
}

void App::request_export(ExportKind kind) {
  if (!session_loaded()) {
    set_notice(notice_info(kNoSessionTitle,
                           "Run a live probe, open a PCAP, or load the example trace before exporting."));
    return;
  }
  file_dialog_->request_for(DialogPurpose::export_of(static_cast<std::uint8_t>(kind)), export_file_name(kind, session_));
}

void App::apply_preferences(const action::ApplyPreferences& values) {
  settings_.connect_timeout_ms = values.connect_timeout_ms;
  settings_.probe_duration_secs = values.probe_duration_secs;
  settings_.default_transport = values.transport;
  settings_.default_user_agent = values.user_agent;
  settings_.sanitize();
  workspace_.connect_timeout_ms = workspace_.pref_connect_timeout_ms = settings_.connect_timeout_ms;
  workspace_.probe_duration_secs = workspace_.pref_probe_duration_secs = settings_.probe_duration_secs;
  workspace_.transport = workspace_.pref_transport = settings_.default_transport;
  workspace_.user_agent = workspace_.pref_user_agent = settings_.default_user_agent;
  if (save_settings()) set_notice(notice_success("Preferences saved", "Applied to future probes."));
}

}  // namespace korvane::model
