// The action dispatcher: what each UiAction does once its frame is committed. Long work never
// runs here; it becomes a worker job, a file dialog or a camera-manager call.
#include <variant>

#include "services/cameras/camera_book.hpp"
#include "services/cameras/camera_text.hpp"
#include "services/live_monitor/ffmpeg_command.hpp"
#include "backend/export/summary_prompt.hpp"
#include "common/unicode_whitespace.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "i18n/active_language.hpp"
#include "i18n/language.hpp"
#include "model/app.hpp"
#include "model/overloaded.hpp"

namespace korvane::model {
namespace {

using system::dialog::DialogPurpose;
using system::dialog::safe_file_name;

// Shared by the three requests that need a loaded session: copying the summary, pinning the
// baseline and exporting.
constexpr std::string_view kNoSessionTitle = "No diagnostic session loaded";

}  // namespace

// commit calls this for the frame's actions in order, after the frame's edits have become
// workspace_. The action comes by value, which lets the handlers move its strings out. True ends
// commit's loop and closes the window; the other overloads return false.
bool App::dispatch_action(UiAction action, orvex::Context& ctx) {
  // One overload per action kind and no catch-all: a new kind does not compile until it is handled.
  return std::visit(
      Overloaded{
          [&](action::SelectTab& a) { tab_ = a.tab; return false; },
          [&](action::StartProbe&) {
            workspace_.show_startup = false;
            tab_ = WorkspaceTab::Overview;
            // Built from the committed workspace, so an address typed in this same frame is the
            // one probed.
            start_probe(probe_request(workspace_));
            return false;
          },
          [&](action::StopProbe&) { worker_->cancel_current(); return false; },
          [&](action::LoadSample&) { load_sample(); return false; },
          [&](action::OpenCaptureDialog&) {
            file_dialog_->request_for(DialogPurpose::open_capture(), std::nullopt);
            return false;
          },
          [&](action::OpenPath& a) {
            workspace_.show_startup = false;
            open_path(std::move(a.path));
            return false;
          },
          [&](action::ScanLan&) { scan_lan(); return false; },
          [&](action::AddCamera& a) { add_camera(std::move(a.request)); return false; },
          [&](action::RemoveCamera& a) { remove_camera(a.camera_id); return false; },
          [&](action::WatchCamera& a) { watch_camera(a.camera_id); return false; },
          [&](action::StopCamera& a) { cameras_->stop_watching(a.camera_id); return false; },
          [&](action::SetWallLayout& a) {
            // The new layout is in use even when saving fails; save_settings then leaves its
            // warning as the notice.
            settings_.wall_layout = a.layout;
            save_settings();
            return false;
          },
          [&](action::SnapshotCamera& a) {
            // Nothing is captured yet: collect_file_dialog saves the snapshot in a later frame,
            // once a path has been chosen. The camera id travels inside the purpose, so the answer
            // finds its camera.
            file_dialog_->request_for(DialogPurpose::camera_snapshot(a.camera_id),
                                      safe_file_name(a.camera_id, "-snapshot.png"));
            return false;
          },
          [&](action::ToggleRecording& a) { toggle_recording(a.camera_id); return false; },
          [&](action::DiagnoseCamera& a) { diagnose_camera(a.camera_id); return false; },
          [&](action::PinBaselineA&) { pin_baseline(); return false; },
          [&](action::SwapAB&) { swap_ab(); return false; },
          [&](action::ClearBaseline&) {
            // All three go together. With the pin flag left set, apply_answer would refuse the
            // baseline that a later session brings, and a kept comparison would refer to a
            // baseline that is gone.
            baseline_.reset();
            baseline_pinned_ = false;
            comparison_.reset();
            return false;
          },
          [&](action::CopySummary&) {
            if (!session_loaded()) {
              set_notice(notice_info(kNoSessionTitle, "Run a live probe, open a PCAP, or load the example trace first."));
            } else {
              ctx.copy_text(backend::exports::ai_context_prompt(session_));
              set_notice(notice_success("Diagnostic summary copied", "Redacted Markdown report copied to clipboard."));
            }
            return false;
          },
          [&](action::CopyText& a) {
            ctx.copy_text(std::move(a.text));
            set_notice(notice_success_with("Copied to clipboard", std::move(a.label)));
            return false;
          },
          [&](action::Export& a) { request_export(a.kind); return false; },
          [&](action::SetTheme& a) {
            settings_.theme = a.theme;
            save_settings();
            return false;
          },
          [&](action::SetLanguage& a) {
            // The code has to be normalized before the next line moves it out of the action. The
            // settings keep the code as given, not the normalized form.
            orvex::i18n::set_active_language(ctx, orvex::i18n::normalize_language_code(a.code));
            settings_.language_code = std::move(a.code);
            save_settings();
            return false;
          },
          [&](action::ApplyPreferences& a) { apply_preferences(a); return false; },
          [&](action::DismissNotice&) { notice_.reset(); return false; },
          [&](action::Quit&) { return true; },
      },
      action);
}

void App::load_sample() {
  workspace_.show_startup = false;
  // The sample takes the place of a running probe, whose answer may still arrive after the cancel.
  // The raised generation makes apply_answer drop it, so neither its session nor its "Probe
  // stopped" notice can replace the sample.
  worker_->cancel_current();
  clear_probe_job();
  ++generation_;
  // Set before install_session, which builds the comparison from baseline_. It is not pinned, so a
  // later session that brings its own baseline replaces it.
  baseline_ = domain::samples::baseline_sample();
  baseline_pinned_ = false;
  install_session(domain::samples::field_sample());
  tab_ = WorkspaceTab::Overview;
  set_notice(notice_info("Example trace loaded",
                         "1080p H.264 diagnostic trace (UDP firewall block & GOP loss cascade)."));
}

void App::scan_lan() {
  // One scan at a time; a second request is ignored without a notice.
  if (cameras_->scan_in_progress()) return;
  // Keeps the current generation, so a scan started during a probe does not make the probe's
  // answer stale.
  const JobTicket ticket = take_ticket(false);
  discovery_job_ = ticket;
  cameras_->set_scan_in_progress(true);
  // A refused job sends no answer, so the ticket and the flag are undone here. For an accepted one
  // apply_answer does it, on success, failure or cancellation alike.
  if (auto refused = worker_->submit(backend::worker::DiscoverCommand{ticket})) {
    discovery_job_.reset();
    cameras_->set_scan_in_progress(false);
    set_notice(notice_warning_with("Discovery busy", std::string(backend::worker::to_text(*refused))));
  }
}

void App::add_camera(AddCameraRequest request) {
  // The live view opens nothing else; a camera that can never play is not kept.
  if (const std::string_view url = common::trim_unicode_whitespace(request.url);
      !url.empty() && !services::live_monitor::is_camera_url(url)) {
    set_notice(notice_warning_with("Camera not added", "Only rtsp:// and rtsps:// camera URLs can be added."));
    return;
  }
  // The strings leave the request here; below this, only plain values such as watch_now may still
  // be read from it.
  const services::cameras::CameraEntry entry{std::move(request.name),     std::move(request.url),
                                             std::move(request.username), std::move(request.password),
                                             std::move(request.vendor),   request.transport};
  std::optional<services::cameras::KeptCamera> kept =
      services::cameras::keep_camera(settings_, cameras_->next_camera_number(), entry);
  // With nothing kept there is nothing to save or select, so the workspace stays as it was.
  if (!kept) return;
  // The password stays in memory only; an empty one keeps what is remembered.
  cameras_->remember_credentials(kept->saved.id, kept->credentials);
  const services::settings::SavedCamera& saved = kept->saved;
  save_settings();

  workspace_.selected_camera = saved.id;
  workspace_.url = saved.sanitized_url;
  // A camera without a user name leaves the one in the connection bar alone, unlike watch_camera,
  // which overwrites it even with an empty one.
  if (!saved.username.empty()) workspace_.username = saved.username;
  workspace_.show_startup = false;
  tab_ = WorkspaceTab::LiveWall;
  if (request.watch_now) cameras_->start_watching(saved);
}

void App::remove_camera(const std::string& camera_id) {
  // Watching stops before the credentials and the saved entry go, so no view is left running for a
  // camera that is no longer listed.
  cameras_->stop_watching(camera_id);
  cameras_->forget_credentials(camera_id);
  services::cameras::remove_saved_camera(settings_.saved_cameras, camera_id);
  // The selection must not name a removed camera. With a and b saved and a selected, removing a
  // selects b, and removing b as well leaves nothing selected. Removing an unselected camera
  // leaves the selection alone.
  if (workspace_.selected_camera == camera_id) {
    workspace_.selected_camera.reset();
    if (!settings_.saved_cameras.empty()) workspace_.selected_camera = settings_.saved_cameras.front().id;
  }
  save_settings();
}

// Fills the connection bar from the saved camera but leaves its password field alone;
// diagnose_camera is the one that sets it. An unknown id does nothing.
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

// The two directions differ: a running recording stops at once, while a new one first asks for a
// file and starts in collect_file_dialog. A camera missing from the statuses counts as not
// recording.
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
  // The connection bar takes the camera's values; the probe is then the bar's own.
  workspace_.url = camera.sanitized_url;
  workspace_.username = camera.username;
  // The password is replaced along with the address; otherwise the one left in the bar would be
  // used for this camera.
  workspace_.password = cameras_->password_of(camera_id);
  workspace_.transport = camera.transport;
  tab_ = WorkspaceTab::Overview;
  start_probe(probe_request(workspace_));
}

void App::pin_baseline() {
  if (!session_loaded()) {
    set_notice(notice_info(kNoSessionTitle, "Run a live probe, open a PCAP, or load the example trace first."));
    return;
  }
  // A copy, so the pinned session survives when install_session replaces session_. Until then the
  // comparison sets the session against itself.
  baseline_ = session_;
  baseline_pinned_ = true;
  comparison_ = domain::compare::compare_sessions(*baseline_, session_);
  set_notice(notice_success_with("Pinned Baseline A", session_.source_label()));
}

void App::swap_ab() {
  if (!baseline_) return;
  // Moved out first because the next line overwrites baseline_. With A as the baseline and B
  // shown, B becomes the baseline, then install_session shows A and compares it with B. The pin
  // flag stays as it was.
  domain::StreamSession old_baseline = std::move(*baseline_);
  baseline_ = session_;
  install_session(std::move(old_baseline));
}

void App::request_export(ExportKind kind) {
  // start_export does not check for a loaded session itself, so the request ends here before a
  // dialog opens.
  if (!session_loaded()) {
    set_notice(notice_info(kNoSessionTitle,
                           "Run a live probe, open a PCAP, or load the example trace before exporting."));
    return;
  }
  // The kind travels as a number that collect_file_dialog casts back to ExportKind. The session is
  // copied when the job starts, so the export holds whatever session is loaded once the path
  // arrives.
  file_dialog_->request_for(DialogPurpose::export_of(static_cast<std::uint8_t>(kind)), export_file_name(kind, session_));
}

void App::apply_preferences(const action::ApplyPreferences& values) {
  settings_.connect_timeout_ms = values.connect_timeout_ms;
  settings_.probe_duration_secs = values.probe_duration_secs;
  settings_.default_transport = values.transport;
  settings_.default_user_agent = values.user_agent;
  // Comes before the copies below, so the running values and the preference fields match what is
  // written to disk.
  settings_.sanitize();
  workspace_.connect_timeout_ms = workspace_.pref_connect_timeout_ms = settings_.connect_timeout_ms;
  workspace_.probe_duration_secs = workspace_.pref_probe_duration_secs = settings_.probe_duration_secs;
  workspace_.transport = workspace_.pref_transport = settings_.default_transport;
  workspace_.user_agent = workspace_.pref_user_agent = settings_.default_user_agent;
  // After a failed save the values still apply to this run, and the warning from save_settings is
  // not overwritten.
  if (save_settings()) set_notice(notice_success("Preferences saved", "Applied to future probes."));
}

}  // namespace korvane::model
