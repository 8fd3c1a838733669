// The operations that turn an intent into a worker job, install a finished session and save
// the preferences. They run on the UI thread, never wait, and report every refusal as the
// notice.
#include <algorithm>

#include "common/unicode_whitespace.hpp"
#include "common/utf8.hpp"
#include "model/sanitized_url.hpp"
#include "model/app.hpp"

namespace korvane::model {
namespace {

using backend::worker::WorkerSendError;

constexpr std::uint32_t kMinConnectTimeoutMs = 1000;
constexpr std::uint32_t kMaxConnectTimeoutMs = 15000;
constexpr std::uint16_t kMaxProbeSeconds = 30;
// Limits on how many access units the GOP window spans, applied in install_session.
constexpr std::size_t kMinGopWindowSpan = 16;
constexpr std::size_t kMaxGopWindowSpan = 128;

// Compares the last extension without regard to ASCII case: "a.KvSession" matches,
// "a.kvsession.zip" does not. A file named just ".kvsession" has no extension in std::filesystem
// terms and counts as a capture.
bool is_session_archive(const std::filesystem::path& path) {
  const std::string extension = path.filename().extension().string();
  // Equal lengths keep std::equal from reading past the literal, and rule out an empty extension,
  // for which begin() + 1 would be invalid.
  if (extension.size() != std::string_view(".kvsession").size()) return false;
  return std::equal(extension.begin() + 1, extension.end(), std::string_view("kvsession").begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

std::string file_label(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // The label goes into the recent list and the progress text, so a path without a file name, or
  // with a name that is not UTF-8, gets a neutral word.
  if (name.empty() || !common::is_valid_utf8(name)) return "capture";
  return name;
}

}  // namespace

// For example, 200 gives 1000, 5000 stays, and 60000 gives 15000.
std::uint32_t clamp_connect_timeout(std::uint32_t milliseconds) {
  return std::clamp(milliseconds, kMinConnectTimeoutMs, kMaxConnectTimeoutMs);
}

std::uint16_t clamp_probe_seconds(std::uint16_t seconds) {
  return std::clamp<std::uint16_t>(seconds, 1, kMaxProbeSeconds);
}

ProbeRequest App::probe_request(const WorkspaceState& workspace) {
  ProbeRequest request;
  request.url = std::string(common::trim_unicode_whitespace(workspace.url));
  request.username = std::string(common::trim_unicode_whitespace(workspace.username));
  // Not trimmed like the two fields above, since spaces can be part of a password.
  request.password = workspace.password;
  request.connect_timeout_ms = clamp_connect_timeout(workspace.connect_timeout_ms);
  request.probe_duration_secs = clamp_probe_seconds(workspace.probe_duration_secs);
  request.transport = workspace.transport;
  request.user_agent = workspace.user_agent;
  return request;
}

void App::start_probe(ProbeRequest request) {
  // The recent list is written to disk, so it gets the sanitized address; the command below
  // carries the request's own.
  const std::string redacted = rtsp::model::sanitize_url(request.url);
  services::settings::recent_push(settings_, services::settings::RecentSourceKind::LiveUrl, redacted, redacted,
                             request.transport);
  save_settings();
  // Raises the generation, which makes the answers of earlier probe and open jobs stale.
  const JobTicket ticket = take_ticket(true);
  probe_job_ = ticket;
  progress_ = ProbeProgress{"Starting RTSP probe...", 0, 0.05f, 0};
  // Submitting does not wait; answers reach apply_answer in later frames. After a refusal none
  // will come, so the pending state is undone here.
  if (auto refused = worker_->submit(backend::worker::ProbeCommand{std::move(request), ticket})) {
    clear_probe_job();
    set_notice(notice_warning("Worker busy", *refused == WorkerSendError::Busy
                                                 ? "Stop the current probe before starting another."
                                                 : "Background probe worker is unavailable."));
  }
}

void App::open_path(std::filesystem::path path) {
  // Worked out now because the path is moved into the command below.
  const bool archive = is_session_archive(path);
  const std::string label = file_label(path);
  services::settings::recent_push(settings_,
                             archive ? services::settings::RecentSourceKind::SessionFile
                                     : services::settings::RecentSourceKind::PcapFile,
                             label, common::decode_utf8_lossy(path.string()), settings_.default_transport);
  save_settings();
  const JobTicket ticket = take_ticket(true);
  probe_job_ = ticket;
  progress_ = ProbeProgress{"Analyzing " + label + "...", 0, 0.25f, 4};
  tab_ = WorkspaceTab::Overview;
  backend::worker::WorkerCommand command =
      archive ? backend::worker::WorkerCommand(backend::worker::OpenSessionCommand{std::move(path), ticket})
              : backend::worker::WorkerCommand(backend::worker::OpenCaptureCommand{std::move(path), ticket});
  if (auto refused = worker_->submit(std::move(command))) {
    clear_probe_job();
    set_notice(notice_error_with("Could not open file", std::string(backend::worker::to_text(*refused))));
  }
}

void App::start_export(ExportKind kind, std::filesystem::path path) {
  const JobTicket ticket = take_ticket(false);
  export_job_ = ticket;
  backend::worker::ExportCommand command;
  command.path = std::move(path);
  // The job owns full copies, because session_ and baseline_ can be replaced on the UI thread
  // while the file is being written.
  command.session = std::make_unique<domain::StreamSession>(session_);
  if (baseline_) command.baseline = std::make_unique<domain::StreamSession>(*baseline_);
  command.kind = kind;
  command.ticket = ticket;
  if (auto refused = worker_->submit(std::move(command))) {
    export_job_.reset();
    set_notice(notice_error_with("Could not start export", std::string(backend::worker::to_text(*refused))));
  }
}

// Rebuilds what is derived from the session, then moves the session into place. A caller that
// brings a new baseline must set it before this call, because the comparison is built here.
void App::install_session(domain::StreamSession session) {
  domain::diagnosis::Diagnosis diagnosis = domain::diagnosis::diagnose(session);
  diagnosis.findings.clear();
  recipes_ = backend::exports::verification_recipes(session);
  // Cleared first, so that without a baseline no comparison with the previous session remains.
  comparison_.reset();
  if (baseline_) comparison_ = domain::compare::compare_sessions(*baseline_, session);

  const auto& units = session.access_units;
  const auto damaged = std::find_if(units.begin(), units.end(),
                                    [](const domain::AccessUnitFrame& unit) { return unit.local_loss || unit.gop_corrupted; });
  // Selects the first damaged unit: with the first loss at index 7 of 40, that is 7. Without
  // damage it is the first unit, and an empty session selects none.
  if (damaged != units.end()) {
    workspace_.selected_access_unit = static_cast<std::size_t>(damaged - units.begin());
  } else if (!units.empty()) {
    workspace_.selected_access_unit = 0;
  } else {
    workspace_.selected_access_unit.reset();
  }
  workspace_.selected_message.reset();
  if (!session.messages.empty()) workspace_.selected_message = session.messages.front().id;
  workspace_.gop_window_start = 0;
  // 5 units give a span of 16, 60 give 60 and 300 give 128, so the span can exceed the number of
  // units.
  workspace_.gop_window_span = std::clamp(units.size(), kMinGopWindowSpan, kMaxGopWindowSpan);
  // The packet query carries over from the previous session. The selected packet was chosen there
  // too, so it is resolved again against the new rows.
  packet_rows_ = domain::packets::filter_and_sort_rows(session.rtp_packets, workspace_.packet_query);
  workspace_.selected_packet =
      domain::packets::resolve_selection(session.rtp_packets, packet_rows_, workspace_.selected_packet);

  // The reference units points into session, so this move has to follow its last use.
  session_ = std::move(session);
  diagnosis_ = std::move(diagnosis);
}

// When writing fails, the settings in memory stay as they are and remain in use.
bool App::save_settings() {
  auto saved = settings_file_.save(settings_);
  if (saved.ok()) return true;
  set_notice(notice_warning_with("Settings could not be saved", saved.error().text()));
  return false;
}

}  // namespace korvane::model
