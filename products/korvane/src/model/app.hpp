#pragma once
// The whole state of the running program. Exactly one exists; it is made when the window
// exists, lives on the UI thread, and is changed only by the per-frame update, the action
// dispatcher and the job functions. Pages read it through a WorkspaceView and edit only the
// frame's working copy of its WorkspaceState.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/cameras/camera_manager.hpp"
#include "services/settings/settings_file.hpp"
#include "services/settings/settings_record.hpp"
#include "backend/export/recipes.hpp"
#include "backend/worker/worker_handle.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/stream_session.hpp"
#include "fonts/font_atlas.hpp"
#include "i18n/catalog.hpp"
#include "system/dialog/file_dialog_host.hpp"
#include "runner/app.hpp"
#include "toolkit/context.hpp"
#include "model/frame_draft.hpp"
#include "model/main_frame.hpp"
#include "model/notice.hpp"
#include "model/ui_action.hpp"
#include "model/workspace_state.hpp"
#include "model/workspace_view.hpp"

namespace korvane::model {

using backend::shell::ProbeProgress;
using backend::worker::JobTicket;

// Everything the application is built from that a test may want to replace.
struct AppParts {
  // Draws the window each pass.
  std::unique_ptr<MainFrame> frame;
  // The application's text catalog with every language's overlay; its language is ignored.
  orvex::i18n::Catalog catalog;
  // Device pixels per point of the window's screen, for the font atlas.
  float screen_scale = 1.0f;
  services::settings::SettingsFile settings_file{services::settings::file_path()};
  backend::worker::JobServices job_services = backend::worker::default_job_services();
  std::unique_ptr<system::dialog::DialogBackend> dialog_backend;
  std::shared_ptr<system::CameraTextures> camera_textures;
  // None: learn it by running "ffmpeg -version".
  std::optional<bool> ffmpeg_available;
};

class App final : public platform::App {
 public:
  // Never fails: unusable preferences give the defaults and a warning notice.
  App(orvex::Context& ctx, std::optional<std::string> launch_target, AppParts parts);
  // Stops the worker, the cameras and the file dialog before the window goes.
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // One rendering pass of a frame.
  void update(orvex::Ui& root) override;

  // Performs one action after the frame; true only for Quit.
  bool dispatch_action(UiAction action, orvex::Context& ctx);

  // Jobs.
  static ProbeRequest probe_request(const WorkspaceState& workspace);
  void start_probe(ProbeRequest request);
  void open_path(std::filesystem::path path);
  void start_export(ExportKind kind, std::filesystem::path path);
  void install_session(domain::StreamSession session);
  // True when the preferences were written; else the notice tells why.
  bool save_settings();

  // Read access for the frame, the tests and the window road.
  const domain::StreamSession& session() const { return session_; }
  const WorkspaceState& workspace() const { return workspace_; }
  const std::optional<JobTicket>& probe_job() const { return probe_job_; }
  const std::optional<JobTicket>& export_job() const { return export_job_; }
  const std::optional<JobTicket>& discovery_job() const { return discovery_job_; }
  const std::optional<domain::StreamSession>& baseline() const { return baseline_; }
  bool baseline_pinned() const { return baseline_pinned_; }
  const domain::diagnosis::Diagnosis& diagnosis() const { return diagnosis_; }
  const std::vector<backend::exports::VerificationRecipe>& recipes() const { return recipes_; }
  const domain::packets::RowPositions& packet_rows() const { return packet_rows_; }
  const services::settings::Settings& settings() const { return settings_; }
  const std::optional<domain::compare::ComparisonReport>& comparison() const { return comparison_; }
  const std::optional<ProbeProgress>& progress() const { return progress_; }
  const std::optional<Notice>& notice() const { return notice_; }
  const std::optional<std::string>& launch_target() const { return launch_target_; }
  std::uint64_t generation() const { return generation_; }
  std::uint64_t next_job_id() const { return next_job_id_; }
  WorkspaceTab tab() const { return tab_; }
  const FrameDraft& draft() const { return draft_; }
  services::cameras::CameraManager& cameras() { return *cameras_; }
  const system::dialog::FileDialogHost& file_dialog() const { return *file_dialog_; }

 private:
  class WorkerRepaint;

  void set_notice(Notice notice) { notice_ = std::move(notice); }
  JobTicket take_ticket(bool new_generation);
  void clear_probe_job();
  void take_launch_target();
  void drain_worker_answers();
  void apply_answer(backend::worker::WorkerEvent event);
  void collect_file_dialog();
  void open_dropped_files(const orvex::Context& ctx);
  WorkspaceView build_view(const orvex::Context& ctx) const;
  void commit(orvex::Context& ctx);
  bool session_loaded() const;
  const services::settings::SavedCamera* find_saved_camera(const std::string& camera_id) const;

  void scan_lan();
  void add_camera(AddCameraRequest request);
  void remove_camera(const std::string& camera_id);
  void watch_camera(const std::string& camera_id);
  void toggle_recording(const std::string& camera_id);
  void diagnose_camera(const std::string& camera_id);
  void load_sample();
  void pin_baseline();
  void swap_ab();
  void request_export(ExportKind kind);
  void apply_preferences(const action::ApplyPreferences& values);

  // Declared first so that it is destroyed last: the frame may hold the catalog's tables.
  std::unique_ptr<MainFrame> frame_;
  orvex::i18n::Catalog catalog_;
  std::optional<orvex::fonts::UiFonts> fonts_;

  domain::StreamSession session_;
  WorkspaceState workspace_;
  std::optional<JobTicket> probe_job_;
  std::optional<JobTicket> export_job_;
  std::optional<JobTicket> discovery_job_;
  std::optional<domain::StreamSession> baseline_;
  FrameDraft draft_;
  domain::diagnosis::Diagnosis diagnosis_;
  std::vector<backend::exports::VerificationRecipe> recipes_;
  domain::packets::RowPositions packet_rows_;
  services::settings::SettingsFile settings_file_;
  services::settings::Settings settings_;
  std::optional<domain::compare::ComparisonReport> comparison_;
  std::optional<ProbeProgress> progress_;
  std::optional<Notice> notice_;
  std::optional<std::string> launch_target_;
  std::uint64_t generation_ = 1;
  std::uint64_t next_job_id_ = 1;
  bool baseline_pinned_ = false;
  WorkspaceTab tab_ = WorkspaceTab::LiveWall;

  // The threads come last, so they are stopped first when App goes: the worker, then the
  // cameras, then the file dialog. None of them calls into the window afterwards.
  std::unique_ptr<system::dialog::DialogBackend> dialog_backend_;
  std::unique_ptr<system::dialog::FileDialogHost> file_dialog_;
  std::unique_ptr<services::cameras::CameraManager> cameras_;
  std::optional<backend::worker::WorkerHandle> worker_;
};


// The proposed name of an export: "rtsp-diagnosis.{ext}", the raw bitstream named by the
// session's codec family.
std::string export_file_name(ExportKind kind, const domain::StreamSession& session);

// The connection values a probe can use: 1000 to 15000 ms, 1 to 30 s (0 becomes 1).
std::uint32_t clamp_connect_timeout(std::uint32_t milliseconds);
std::uint16_t clamp_probe_seconds(std::uint16_t seconds);

// Whether a launch target is probed rather than opened: at least 7 bytes starting "rtsp://".
bool is_rtsp_launch_target(std::string_view target);

}  // namespace korvane::model
