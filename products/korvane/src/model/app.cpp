#include "model/app.hpp"

#include <type_traits>
#include <variant>

#include "model/window_texts.hpp"
#include "fonts/install.hpp"
#include "i18n/active_language.hpp"
#include "i18n/language.hpp"
#include "model/software_notices.hpp"

namespace korvane::model {

// The worker asks for a frame after every answer, from its own thread.
class App::WorkerRepaint final : public backend::worker::GuiContext {
 public:
  explicit WorkerRepaint(orvex::RepaintHandle handle) : handle_(std::move(handle)) {}
  void request_repaint() override { handle_.request_repaint(); }

 private:
  orvex::RepaintHandle handle_;
};

App::App(orvex::Context& ctx, std::optional<std::string> launch_target, AppParts parts)
    : frame_(std::move(parts.frame)),
      catalog_(parts.catalog),
      session_(domain::StreamSession::empty()),
      settings_file_(std::move(parts.settings_file)),
      launch_target_(std::move(launch_target)),
      dialog_backend_(std::move(parts.dialog_backend)) {
  std::visit(
      [this](auto&& outcome) {
        using Outcome = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<Outcome, services::settings::Settings>) {
          settings_ = std::move(outcome);
        } else if constexpr (std::is_same_v<Outcome, services::settings::SettingsError>) {
          set_notice(notice_warning_with("Settings could not be loaded", outcome.text()));
        }
      },
      settings_file_.load());

  const orvex::i18n::Language language = orvex::i18n::normalize_language_code(settings_.language_code);
  orvex::i18n::set_active_language(ctx, language);

  orvex::fonts::FontAtlasOptions font_options;
  font_options.screen_scale = parts.screen_scale;
  font_options.catalogs.push_back(catalog_);
  font_options.fixed_texts.push_back(kSoftwareNotices);
  // The other languages' characters are added when a text first needs them.
  font_options.language = language;
  // Without its fonts the window still works with the toolkit's built-in one.
  if (auto fonts = orvex::fonts::install(ctx, font_options); fonts.ok()) fonts_.emplace(std::move(*fonts));

  diagnosis_ = domain::diagnosis::diagnose(session_);
  diagnosis_.findings.clear();
  recipes_ = backend::exports::verification_recipes(session_);
  workspace_ = initial_workspace(settings_, launch_target_.has_value());
  packet_rows_ = domain::packets::filter_and_sort_rows(session_.rtp_packets, workspace_.packet_query);

  const orvex::RepaintHandle repaint = ctx.repaint_handle();
  worker_.emplace(backend::worker::WorkerHandle::spawn(std::make_shared<WorkerRepaint>(repaint),
                                                       std::move(parts.job_services)));
  auto wake = [repaint] { repaint.request_repaint(); };
  // New pictures wait for the rest of their interval rather than draw a frame each.
  services::live_monitor::RepaintTarget wake_after =
      std::function<void(double)>([repaint](double seconds) { repaint.request_repaint_after(seconds); });
  cameras_ = parts.ffmpeg_available ? std::make_unique<services::cameras::CameraManager>(
                                          std::move(wake_after), parts.camera_textures, *parts.ffmpeg_available)
                                    : std::make_unique<services::cameras::CameraManager>(std::move(wake_after),
                                                                                         parts.camera_textures);
  file_dialog_ = std::make_unique<system::dialog::FileDialogHost>(*dialog_backend_, wake);
}

App::~App() {
  // Order matters: the worker's thread first (its answers are no longer read), then the
  // cameras' decoder threads and recordings, then a file dialog still open.
  worker_->shutdown();
  worker_.reset();
  cameras_.reset();
  file_dialog_.reset();
  dialog_backend_.reset();
}

bool App::session_loaded() const {
  return !std::holds_alternative<domain::ProbeSource::Empty>(session_.source.value);
}

JobTicket App::take_ticket(bool new_generation) {
  if (new_generation) ++generation_;
  const JobTicket ticket{generation_, next_job_id_};
  ++next_job_id_;
  return ticket;
}

void App::clear_probe_job() {
  probe_job_.reset();
  progress_.reset();
}

const services::settings::SavedCamera* App::find_saved_camera(const std::string& camera_id) const {
  for (const auto& camera : settings_.saved_cameras) {
    if (camera.id == camera_id) return &camera;
  }
  return nullptr;
}

WorkspaceView App::build_view(const orvex::Context& ctx) const {
  orvex::i18n::Catalog catalog = catalog_;
  catalog.language = orvex::i18n::current_language(ctx);
  const std::size_t live_count = cameras_->live_count();
  WorkspaceView view{
      .hovered_file = model::hovered_file_name(ctx.input().hovered_files()),
      .headline = notice_ ? notice_headline(*notice_) : model::window_headline(catalog, session_, progress_, live_count),
      .live_streams_text = model::live_streams_text(catalog, session_, live_count),
      .software_notices = kSoftwareNotices,
      .session = session_,
      .diagnosis = diagnosis_,
      .recipes = recipes_,
      .packet_rows = packet_rows_,
      .discovered = cameras_->discovered(),
      .baseline = baseline_,
      .comparison = comparison_,
      .probe_progress = progress_,
      .notice = notice_,
      .settings = settings_,
      .camera_statuses = cameras_->statuses(),
      .camera_textures = cameras_->texture_ids(),
      .upload_camera_pictures = [cameras = cameras_.get()](std::span<const std::string> camera_ids) {
        cameras->upload_pictures(camera_ids);
      },
      .tab = tab_,
      .probe_pending = probe_job_.has_value(),
      .export_pending = export_job_.has_value(),
      .discovery_running = cameras_->scan_in_progress(),
      .ffmpeg_available = cameras_->monitor().ffmpeg_available(),
  };
  return view;
}

std::string export_file_name(ExportKind kind, const domain::StreamSession& session) {
  const std::string extension = kind == ExportKind::AnnexB
                                    ? session.codec_family()
                                    : std::string(system::dialog::export_extension(static_cast<std::uint8_t>(kind)));
  return "rtsp-diagnosis." + extension;
}

bool is_rtsp_launch_target(std::string_view target) {
  return target.size() >= 7 && target.starts_with("rtsp://");
}

}  // namespace korvane::model
