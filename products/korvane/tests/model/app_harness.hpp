#pragma once
// Runs the real App headless: a toolkit context without GL or Qt, the real worker thread with
// scripted job services, the real camera manager (FFmpeg marked missing), a scripted file
// dialog, a scripted main frame and a preferences folder of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <span>
#include <utility>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "domain/samples/sample_sessions.hpp"
#include "testing/temp_folder.hpp"
#include "toolkit/context.hpp"
#include "model/app.hpp"

namespace korvane::model::testing {

namespace fs = std::filesystem;
using backend::worker::JobServices;

// Counts the frames that other threads ask for, so a test can wait for the worker's answers.
class WorkerWakeups final : public orvex::RepaintSink {
 public:
  void request_repaint() override {
    if (std::this_thread::get_id() == ui_thread_) return;
    std::lock_guard lock(mutex_);
    ++count_;
    changed_.notify_all();
  }
  std::uint64_t count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }
  // False when nothing came within the (generous) limit.
  bool wait_beyond(std::uint64_t seen) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return count_ > seen; });
  }

 private:
  std::thread::id ui_thread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t count_ = 0;
};

// What the scripted jobs were given and how they answer. While `hold` is set every job waits
// until it is released (probe and capture jobs also stop waiting when cancelled).
struct JobScript {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;
  int permits = 0;  // jobs that may pass while `hold` is set
  int started = 0;
  std::vector<model::ProbeRequest> probes;
  std::vector<fs::path> captures;
  std::vector<fs::path> archives;
  std::vector<model::ExportKind> exports;
  int discoveries = 0;
  std::optional<std::string> probe_error;
  bool probe_gives_second_leg = false;
  std::vector<services::cameras::DiscoveredCamera> discovered;

  void release() {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
  void let_one_pass() {
    std::lock_guard lock(mutex);
    ++permits;
    changed.notify_all();
  }
  // Waits until `count` jobs have started (bounded).
  bool wait_started(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return started >= count; });
  }
  void begin(std::unique_lock<std::mutex>& lock, const std::atomic<bool>* cancel) {
    ++started;
    changed.notify_all();
    // A cancel flag is set without a notification, so a cancellable job looks at it now and then,
    // as the real jobs do.
    const auto may_pass = [&] { return !hold || permits > 0 || (cancel != nullptr && cancel->load()); };
    while (!changed.wait_for(lock, std::chrono::milliseconds(10), may_pass)) {
    }
    if (hold && permits > 0) --permits;
  }
};

inline JobServices scripted_services(std::shared_ptr<JobScript> script) {
  JobServices services;
  services.probe = [script](const model::ProbeRequest& request, const std::atomic<bool>& cancel,
                            backend::worker::ProgressRoute& progress) -> backend::probe::ProbeOutcome {
    std::unique_lock lock(script->mutex);
    script->probes.push_back(request);
    script->begin(lock, &cancel);
    if (cancel.load()) return backend::probe::cancelled_probe();
    if (script->probe_error) return fail(*script->probe_error);
    progress.report(ProbeProgress{"Capturing", 10, 0.5f, 2});
    backend::probe::DualTransportOutcome outcome{domain::samples::field_sample(), std::nullopt};
    if (script->probe_gives_second_leg) outcome.secondary = domain::samples::baseline_sample();
    return outcome;
  };
  services.open_capture = [script](const fs::path& path, const std::atomic<bool>& cancel)
      -> Result<domain::StreamSession> {
    std::unique_lock lock(script->mutex);
    script->captures.push_back(path);
    script->begin(lock, &cancel);
    return domain::samples::field_sample();
  };
  services.open_session = [script](const fs::path& path) -> Result<domain::StreamSession> {
    std::unique_lock lock(script->mutex);
    script->archives.push_back(path);
    script->begin(lock, nullptr);
    return domain::samples::baseline_sample();
  };
  services.export_session = [script](model::ExportKind kind, const fs::path& path, const domain::StreamSession&,
                                     const domain::StreamSession*) -> Result<backend::exports::ExportOutcome> {
    std::unique_lock lock(script->mutex);
    script->exports.push_back(kind);
    script->begin(lock, nullptr);
    return backend::exports::ExportOutcome{path, 2048, kind, std::nullopt};
  };
  services.discover = [script](std::uint32_t) -> Result<std::vector<services::cameras::DiscoveredCamera>> {
    std::unique_lock lock(script->mutex);
    ++script->discoveries;
    script->begin(lock, nullptr);
    return script->discovered;
  };
  return services;
}

struct DialogScript {
  std::vector<system::dialog::FileDialogRequest> requests;
  // Set by the test: the chosen path, or an empty optional for a cancel.
  std::optional<std::optional<std::string>> answer;
};

class ScriptedFrame final : public MainFrame {
 public:
  using Script = std::function<std::vector<model::UiAction>(orvex::Ui&, const model::WorkspaceView&, model::WorkspaceState&)>;
  std::vector<model::UiAction> draw(orvex::Ui& root, const model::WorkspaceView& view, model::WorkspaceState& working) override;

  Script script;  // run by every pass, then cleared when `once`
  bool once = true;
  int passes = 0;
  std::string headline;
  std::string live_streams_text;
  std::optional<std::string> hovered_file;
  bool probe_pending = false;
};

class AppHarness {
 public:
  explicit AppHarness(std::optional<std::string> launch_target = std::nullopt, bool write_settings_first = false,
                      std::string settings_text = {});
  ~AppHarness();

  App& app() { return *app_; }
  ScriptedFrame& scripted() { return *frame_; }
  JobScript& jobs() { return *jobs_; }
  DialogScript& dialogs() { return *dialogs_; }
  orvex::Context& ctx() { return ctx_; }
  const fs::path& config_dir() const { return config_.path(); }
  fs::path settings_path() const { return config_.path() / "tollvik-software" / "korvane" / "settings.json"; }

  // One frame with these events (and the frame's script, if any).
  orvex::FrameOutput frame(std::vector<orvex::Event> events = {});
  orvex::FrameOutput frame_with(ScriptedFrame::Script script, std::vector<orvex::Event> events = {});
  // Runs frames until `done` holds, waiting for the worker between them; false on time-out.
  bool pump_until(const std::function<bool()>& done);
  // Runs the actions as the frame's pushed list.
  orvex::FrameOutput run_actions(std::vector<model::UiAction> actions);
  // One frame that types the request's values into the connection bar and pushes StartProbe.
  orvex::FrameOutput run_probe(model::ProbeRequest request);

 private:
  korvane::testing::TempFolder config_{"korvane-shell"};
  orvex::Context ctx_;
  std::shared_ptr<WorkerWakeups> wakeups_ = std::make_shared<WorkerWakeups>();
  std::shared_ptr<JobScript> jobs_ = std::make_shared<JobScript>();
  std::shared_ptr<DialogScript> dialogs_ = std::make_shared<DialogScript>();
  ScriptedFrame* frame_ = nullptr;
  std::unique_ptr<App> app_;
  double time_ = 1.0;
};

// The connection bar's request for a URL, everything else as after start.
inline model::ProbeRequest probe_of(std::string url) {
  model::WorkspaceState workspace;
  workspace.url = std::move(url);
  return App::probe_request(workspace);
}

// The English texts the window headline needs.
inline orvex::i18n::Catalog test_catalog() {
  static constexpr orvex::i18n::CatalogEntry kTexts[] = {
      {"status.live_badge", "{count} LIVE"},
      {"status.live_streams", "{count} live streams"},
      {"wall.window_title", "Live Camera Monitor"},
  };
  return orvex::i18n::Catalog{kTexts, {}, orvex::i18n::Language::English};
}

class NoTextures final : public system::CameraTextures {
 public:
  system::TextureId upload_rgb(system::TextureId existing, std::string_view, std::uint32_t,
                                     std::uint32_t, std::span<const std::uint8_t>) override {
    return existing == 0 ? 1 : existing;
  }
  void release(system::TextureId) override {}
};

class ScriptedDialogBackend final : public system::dialog::DialogBackend {
 public:
  explicit ScriptedDialogBackend(std::shared_ptr<DialogScript> script) : script_(std::move(script)) {}
  std::unique_ptr<system::dialog::RunningDialog> start(const system::dialog::FileDialogRequest& request,
                                                         std::function<void()>) override {
    script_->requests.push_back(request);
    struct Running final : system::dialog::RunningDialog {
      std::shared_ptr<DialogScript> script;
      std::optional<std::optional<std::string>> poll() override { return std::exchange(script->answer, std::nullopt); }
    };
    auto running = std::make_unique<Running>();
    running->script = script_;
    return running;
  }

 private:
  std::shared_ptr<DialogScript> script_;
};

inline std::vector<model::UiAction> ScriptedFrame::draw(orvex::Ui& root, const model::WorkspaceView& view,
                                                 model::WorkspaceState& working) {
  ++passes;
  headline = view.headline;
  live_streams_text = view.live_streams_text;
  hovered_file = view.hovered_file;
  probe_pending = view.probe_pending;
  if (!script) return {};
  std::vector<model::UiAction> actions = script(root, view, working);
  if (once) script = nullptr;
  return actions;
}

inline AppHarness::AppHarness(std::optional<std::string> launch_target, bool write_settings_first,
                              std::string settings_text) {
  if (write_settings_first) {
    fs::create_directories(settings_path().parent_path());
    std::ofstream(settings_path(), std::ios::binary) << settings_text;
  }
  ctx_.set_repaint_sink(wakeups_);
  model::AppParts parts;
  auto frame = std::make_unique<ScriptedFrame>();
  frame_ = frame.get();
  parts.frame = std::move(frame);
  parts.catalog = test_catalog();
  parts.settings_file = services::settings::SettingsFile(settings_path());
  parts.job_services = scripted_services(jobs_);
  parts.dialog_backend = std::make_unique<ScriptedDialogBackend>(dialogs_);
  parts.camera_textures = std::make_shared<NoTextures>();
  parts.ffmpeg_available = false;
  app_ = std::make_unique<App>(ctx_, std::move(launch_target), std::move(parts));
}

inline AppHarness::~AppHarness() {
  jobs_->release();
  app_.reset();
}

inline orvex::FrameOutput AppHarness::frame(std::vector<orvex::Event> events) {
  orvex::InputFrame input;
  input.time = time_;
  input.delta_time = 1.0f / 60.0f;
  input.screen_size = {1380.0f, 860.0f};
  input.events = std::move(events);
  time_ += 1.0 / 60.0;
  return ctx_.run_frame(input, [&](orvex::Ui& ui) { app_->update(ui); });
}

inline orvex::FrameOutput AppHarness::frame_with(ScriptedFrame::Script script, std::vector<orvex::Event> events) {
  frame_->script = std::move(script);
  return frame(std::move(events));
}

inline orvex::FrameOutput AppHarness::run_actions(std::vector<model::UiAction> actions) {
  return frame_with([actions = std::move(actions)](orvex::Ui&, const model::WorkspaceView&, model::WorkspaceState&) mutable {
    return std::move(actions);
  });
}

inline orvex::FrameOutput AppHarness::run_probe(model::ProbeRequest request) {
  return frame_with([request = std::move(request)](orvex::Ui&, const model::WorkspaceView&, model::WorkspaceState& working) {
    working.url = request.url;
    working.username = request.username;
    working.password = request.password;
    working.connect_timeout_ms = request.connect_timeout_ms;
    working.probe_duration_secs = request.probe_duration_secs;
    working.transport = request.transport;
    working.user_agent = request.user_agent;
    return std::vector<model::UiAction>{model::action::StartProbe{}};
  });
}

inline bool AppHarness::pump_until(const std::function<bool()>& done) {
  for (int round = 0; round < 200; ++round) {
    const std::uint64_t seen = wakeups_->count();
    frame();
    if (done()) return true;
    if (!wakeups_->wait_beyond(seen)) {
      frame();
      return done();
    }
  }
  return false;
}

}  // namespace korvane::model::testing
