// The per-frame update: the launch target, the cameras, the worker's answers, finished file
// dialogs and dropped files, then the frame itself and its commit.
#include <type_traits>
#include <variant>

#include "common/decimal.hpp"
#include "model/app.hpp"
#include "model/overloaded.hpp"

namespace korvane::model {
namespace {

using namespace backend::worker;

// "{path} ({size} KB)" with the size in KiB to one decimal.
std::string saved_file_text(const std::filesystem::path& path, std::uint64_t bytes) {
  // For example, 1536 bytes are shown as 1.5 KB.
  return path.string() + " (" + common::fixed(static_cast<double>(bytes) / 1024.0, 1) + " KB)";
}

}  // namespace

// A frame may take several passes. Outside events are taken in on the first pass alone. Drawing
// edits a working copy that stays in draft_ until a pass is not discarded; commit then makes it
// the state and runs the actions.
void App::update(orvex::Ui& root) {
  orvex::Context& ctx = root.ctx();
  const bool first_pass = ctx.pass_index() == 0;
  if (first_pass) {
    // These calls can change workspace_, so they run before the working copy is taken. Run after
    // it, their changes would be overwritten when commit puts the copy in place.
    take_launch_target();
    cameras_->pump_frames();
    drain_worker_answers();
    collect_file_dialog();
    open_dropped_files(ctx);
  }
  // A pass that follows a discarded one keeps that pass's edits and actions.
  if (first_pass || !draft_.working) {
    draft_.working = workspace_;
    draft_.actions.clear();
  }
  std::vector<UiAction> actions;
  {
    const WorkspaceView view = build_view(ctx);
    actions = frame_->draw(root, view, *draft_.working);
  }
  // A click may be seen only in the pass that is discarded, so its actions are kept. A later pass
  // supplies its own only when none are stored, which keeps one click from acting twice.
  if (first_pass || draft_.actions.empty()) draft_.actions = std::move(actions);
  // A discarded pass leaves workspace_ untouched, with its edits and actions waiting in draft_ for
  // the next pass.
  if (ctx.will_discard()) return;
  commit(ctx);
}

void App::take_launch_target() {
  if (!launch_target_) return;
  // Taken out and cleared before use, so the target is acted on once. Moving the string out does
  // not empty the optional, hence the reset.
  std::string target = std::move(*launch_target_);
  launch_target_.reset();
  workspace_.show_startup = false;
  if (is_rtsp_launch_target(target)) {
    workspace_.url = target;
    ProbeRequest request = probe_request(workspace_);
    tab_ = WorkspaceTab::Overview;
    start_probe(std::move(request));
  } else {
    open_path(std::filesystem::path(target));
  }
}

void App::drain_worker_answers() {
  while (auto answer = worker_->try_receive()) apply_answer(std::move(*answer));
}

// Answers are matched to jobs by ticket. Discovery and export are checked first and without the
// generation test, since a probe may have raised it meanwhile: an export started in generation 4
// still reports its end in generation 5.
void App::apply_answer(WorkerEvent event) {
  const JobTicket ticket = ticket_of(event);
  if (discovery_job_ == ticket) {
    std::visit(Overloaded{
                   [&](DiscoveredEvent& found) {
                     discovery_job_.reset();
                     cameras_->set_scan_in_progress(false);
                     // Counted before the list is moved into the camera manager, because the
                     // notice needs the number afterwards.
                     const std::size_t count = found.cameras.size();
                     cameras_->set_discovered(std::move(found.cameras));
                     if (count > 0) {
                       set_notice(notice_success_with(
                           "ONVIF cameras discovered",
                           "Found " + std::to_string(count) +
                               " camera(s) on the local network \u2014 click Add to watch live."));
                     } else {
                       set_notice(notice_info("LAN scan complete",
                                              "No ONVIF cameras responded on multicast 239.255.255.250:3702. Add "
                                              "any camera directly by IP or vendor template."));
                     }
                   },
                   [&](FailedEvent& failed) {
                     // Each final event clears both the ticket and the flag; with the flag left
                     // set, scan_lan would ignore later requests.
                     discovery_job_.reset();
                     cameras_->set_scan_in_progress(false);
                     set_notice(notice_warning_with("LAN discovery error", std::move(failed.error)));
                   },
                   [&](CancelledEvent&) {
                     discovery_job_.reset();
                     cameras_->set_scan_in_progress(false);
                   },
                   [](auto&) {},
               },
               event);
    return;
  }
  if (export_job_ == ticket) {
    std::visit(Overloaded{
                   [&](ExportDoneEvent& done) {
                     export_job_.reset();
                     set_notice(notice_success_with("Export saved",
                                                    saved_file_text(done.outcome.path, done.outcome.bytes_written)));
                   },
                   [&](FailedEvent& failed) {
                     export_job_.reset();
                     set_notice(notice_error_with("Export failed", std::move(failed.error)));
                   },
                   [&](CancelledEvent&) { export_job_.reset(); },
                   [](auto&) {},
               },
               event);
    return;
  }
  // Probe and open jobs. Each of them raises the generation, so the pending one is the only
  // job of the current generation that may still answer; an answer of a superseded export or
  // discovery that shares the generation is dropped here instead of ending the probe.
  if (ticket.generation != generation_ || probe_job_ != ticket) return;
  std::visit(Overloaded{
                 [&](ProgressEvent& progress) { progress_ = std::move(progress.progress); },
                 [&](SessionReadyEvent& ready) {
                   clear_probe_job();
                   // A second session serves as the baseline unless the user has pinned one. It is
                   // stored before install_session, which compares against it.
                   if (ready.second && !baseline_pinned_) baseline_ = std::move(*ready.second);
                   install_session(std::move(*ready.session));
                   tab_ = WorkspaceTab::Overview;
                   // install_session has just replaced diagnosis_, so the headline and severity
                   // belong to the new session.
                   set_notice(Notice{"Diagnosis complete", diagnosis_.headline,
                                     diagnosis_.severity == domain::Severity::Ok ? NoticeKind::Success
                                                                                 : NoticeKind::Info});
                 },
                 [&](FailedEvent& failed) {
                   clear_probe_job();
                   set_notice(notice_error_with("Operation failed", std::move(failed.error)));
                 },
                 [&](CancelledEvent&) {
                   // StopProbe only asks the worker to cancel; the pending state ends here, when
                   // the answer arrives.
                   clear_probe_job();
                   set_notice(notice_info("Probe stopped", "Active stream probe was cancelled."));
                 },
                 [](auto&) {},
             },
             event);
}

void App::collect_file_dialog() {
  using system::dialog::DialogOutcome;
  using Tag = system::dialog::DialogPurpose::Tag;
  auto finished = file_dialog_->poll_pending();
  // An outcome other than a chosen path is dropped without a notice.
  if (!finished || finished->second.kind != DialogOutcome::Kind::Chosen) return;
  auto& [purpose, outcome] = *finished;
  std::filesystem::path path(outcome.path);
  switch (purpose.tag) {
    case Tag::OpenCapture: open_path(std::move(path)); break;
    case Tag::Export: start_export(static_cast<ExportKind>(purpose.export_kind), std::move(path)); break;
    case Tag::CameraSnapshot: {
      auto written = cameras_->monitor().save_snapshot(purpose.camera_id, path);
      if (written.ok()) {
        set_notice(notice_success_with("Snapshot saved", saved_file_text(path, *written)));
      } else {
        set_notice(notice_error_with("Snapshot failed", written.error_text()));
      }
      break;
    }
    case Tag::CameraRecording: {
      // The camera may have been removed while the dialog was open; nothing is recorded then.
      const services::settings::SavedCamera* found = find_saved_camera(purpose.camera_id);
      if (found == nullptr) break;
      const services::settings::SavedCamera camera = *found;
      // The camera may not be playing when the path arrives, so watching is started before the
      // recording is.
      if (!cameras_->monitor().is_active(camera.id)) cameras_->start_watching(camera);
      auto started = cameras_->start_recording(camera, path);
      if (started.ok()) {
        set_notice(notice_success_with("Recording started", "Writing lossless MP4 to " + path.string()));
      } else {
        set_notice(notice_error_with("Recording failed", started.error_text()));
      }
      break;
    }
  }
}

void App::open_dropped_files(const orvex::Context& ctx) {
  for (const std::string& dropped : ctx.input().dropped_files()) {
    if (dropped.empty()) continue;
    workspace_.show_startup = false;
    open_path(std::filesystem::path(dropped));
    return;
  }
}

void App::commit(orvex::Context& ctx) {
  // The copy and the actions are taken out and the draft is cleared before any action runs, so the
  // next frame starts from workspace_ again.
  WorkspaceState working = std::move(*draft_.working);
  draft_.working.reset();
  std::vector<UiAction> actions = std::move(draft_.actions);
  draft_.actions.clear();

  // Compared before the move below replaces the old query.
  const bool query_changed = working.packet_query != workspace_.packet_query;
  workspace_ = std::move(working);
  // Filtering and sorting cover the whole packet list, so they run only after a query change. A
  // new session gets the same treatment in install_session.
  if (query_changed) {
    packet_rows_ = domain::packets::filter_and_sort_rows(session_.rtp_packets, workspace_.packet_query);
    workspace_.selected_packet =
        domain::packets::resolve_selection(session_.rtp_packets, packet_rows_, workspace_.selected_packet);
  }
  // Runs after the new workspace is in place, and in order, so an action sees what the ones before
  // it changed.
  for (UiAction& action : actions) {
    if (dispatch_action(std::move(action), ctx)) {
      ctx.send_window_command(orvex::WindowCommand{orvex::WindowCommand::Kind::close});
      // Actions queued after Quit are not run.
      break;
    }
  }
}

}  // namespace korvane::model
