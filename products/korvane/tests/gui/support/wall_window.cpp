/*
 * Hosts the wall's dock and grid in a GL window for tests and carries out what their widgets ask
 * for. Each pass draws both panes from the shared WallWindowState, collects their actions in a
 * list, and runs that list only if the pass is kept. The handlers change the settings, the draft
 * and the camera manager, so their effect is drawn from the next pass on. A LAN scan runs on a
 * thread of its own, and its answer is picked up at the start of a later frame. The caller owns
 * the state, fills in its file, folder and scan, and reads the results back from it.
 */
#include "support/wall_window.hpp"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <future>

#include "app/cameras/camera_text.hpp"
#include "common/unicode_whitespace.hpp"
#include "fonts/install.hpp"
#include "platform/gl_camera_textures.hpp"
#include "theme/theme.hpp"
#include "ui/wall/dock_pane.hpp"
#include "ui/wall/grid_pane.hpp"
#include "app/i18n/app_catalog.hpp"

namespace korvane::app::testing {
namespace {

using namespace ui::wall;
using orvex::Rect;
using orvex::Ui;
using orvex::UiBuilder;

constexpr float kDockWidth = 284.0f;
constexpr float kHandle = 8.0f;

// Filled by position, so the order must match the fields of the shell's struct. No password is
// among them: it is kept by the camera manager under the camera's id.
backend::shell::SavedCamera to_shell(const SavedCamera& c) {
  return {c.id, c.name, c.sanitized_url, c.username, c.transport, c.vendor};
}

class WallWindow final : public platform::App {
 public:
  WallWindow(WallWindowState& state, orvex::fonts::UiFonts fonts, platform::WindowServices& window)
      : state_(state),
        fonts_(std::move(fonts)),
        repaint_(window.repaint()),
        cameras_([repaint = window.repaint()] { repaint->request_repaint(); },
                 std::make_shared<platform::GlCameraTextures>()) {
    state_.cameras = &cameras_;
  }
  ~WallWindow() override {
    // `valid()` is false before the first scan and again once its answer was taken, and waiting on
    // such a future is undefined. Otherwise this blocks until the scan function returns.
    if (scan_.valid()) scan_.wait();
    state_.cameras = nullptr;
  }

  void update(Ui& ui) override {
    const auto started = std::chrono::steady_clock::now();
    orvex::Context& ctx = ui.ctx();
    ctx.set_accessibility(true);
    // A frame may take several passes. Counting, pumping and taking the scan's answer belong to
    // the first, so a repeated pass draws from the same camera data.
    if (ctx.pass_index() == 0) {
      ++state_.frames;
      cameras_.pump_frames();
      take_scan_answer();
    }
    orvex::theme::install_for_frame(orvex::Theme::dark_theme(), ui);
    ActionList actions;
    const WallView view{state_.settings, cameras_.statuses(),  cameras_.texture_ids(),
                        cameras_.discovered(), cameras_.scan_in_progress(), cameras_.monitor().ffmpeg_available(),
                        false, app::app_catalog(orvex::i18n::Language::English)};
    const Rect all = ui.max_rect();
    // With a window 1380 wide starting at x 0, the dock spans 0 to 284 and the grid 292 to 1380,
    // leaving the 8 of the handle empty between them.
    Ui dock = ui.new_child(UiBuilder{}.with_id_salt("dock").with_max_rect(Rect{all.min, {all.min.x + kDockWidth, all.max.y}}));
    show_dock_pane(dock, view, state_.draft, actions);
    Ui grid = ui.new_child(
        UiBuilder{}.with_id_salt("grid").with_max_rect(Rect{{all.min.x + kDockWidth + kHandle, all.min.y}, all.max}));
    show_grid_pane(grid, view, state_.draft, actions);

    // Copied by value, because the tree belongs to the context while the test reads the nodes
    // between frames. This comes before the discard check, so a discarded pass leaves its nodes
    // too.
    state_.nodes.clear();
    for (const orvex::AccessNode* node : ctx.access_tree().nodes()) state_.nodes.push_back(*node);
    if (ctx.pass_index() == 0) {
      // Taken before the actions run, so the time covers pumping and drawing but not what a click
      // sets off.
      state_.last_frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    if (ctx.will_discard()) return;
    for (UiAction& action : actions) {
      // Run before the move, which would leave the handler an emptied action.
      run(action);
      state_.done.push_back(std::move(action));
    }
  }

 private:
  // The pointer leads into the saved list and holds only until a camera is added or removed; null
  // for an unknown id.
  SavedCamera* find(const std::string& id) {
    auto& saved = state_.settings.saved_cameras;
    const auto it = std::find_if(saved.begin(), saved.end(), [&](const SavedCamera& c) { return c.id == id; });
    return it == saved.end() ? nullptr : &*it;
  }
  void save() { (void)state_.file->save(state_.settings); }

  void run(const UiAction& action) {
    std::visit([this](const auto& a) { run_one(a); }, action);
  }
  void run_one(const action::SetWallLayout& a) {
    state_.settings.wall_layout = a.layout;
    save();
  }
  void run_one(const action::AddCamera& a) {
    const std::string_view url = text::trim_unicode_whitespace(a.request.url);
    // A blank address changes nothing, though the action is still listed in `done`.
    if (url.empty()) return;
    const cameras::CameraCredentials credentials =
        cameras::split_camera_credentials(url, a.request.username, a.request.password);
    auto& saved = state_.settings.saved_cameras;
    // Compared by sanitized address, so adding a saved camera again updates its entry instead of
    // making a second one.
    auto it = std::find_if(saved.begin(), saved.end(),
                           [&](const SavedCamera& c) { return c.sanitized_url == credentials.sanitized_url; });
    const std::string name(text::trim_unicode_whitespace(a.request.name));
    if (it == saved.end()) {
      std::vector<backend::shell::SavedCamera> shell_list;
      for (const SavedCamera& c : saved) shell_list.push_back(to_shell(c));
      SavedCamera camera;
      camera.id = cameras::unique_camera_id(cameras_.next_camera_number(), shell_list);
      camera.name = name.empty() ? cameras::camera_name_from_url(credentials.sanitized_url, a.request.vendor) : name;
      camera.sanitized_url = credentials.sanitized_url;
      camera.username = credentials.username;
      camera.transport = a.request.transport;
      camera.vendor = a.request.vendor;
      saved.push_back(camera);
      // `push_back` may move the list's storage, which makes the earlier iterator invalid.
      it = saved.end() - 1;
    } else {
      // Blank fields keep what was saved, while the transport is always replaced. Adding a known
      // address with no name and the username "admin" keeps the old name and changes the username.
      if (!name.empty()) it->name = name;
      if (!credentials.username.empty()) it->username = credentials.username;
      it->transport = a.request.transport;
      if (a.request.vendor) it->vendor = a.request.vendor;
    }
    // Must precede `start_watching` below, as the camera handed over there carries no password.
    cameras_.remember_credentials(it->id, credentials);
    state_.draft.selected_camera_id = it->id;
    state_.draft.url = it->sanitized_url;
    if (!it->username.empty()) state_.draft.username = it->username;
    const SavedCamera camera = *it;
    save();
    if (a.request.watch_now) cameras_.start_watching(to_shell(camera));
  }
  void run_one(const action::RemoveCamera& a) {
    cameras_.stop_watching(a.camera_id);
    cameras_.forget_credentials(a.camera_id);
    auto& saved = state_.settings.saved_cameras;
    std::erase_if(saved, [&](const SavedCamera& c) { return c.id == a.camera_id; });
    // Only removing the selected camera moves the selection. With A, B and C saved and B selected,
    // removing B selects A, and removing C leaves B selected. An emptied list selects none.
    if (state_.draft.selected_camera_id == a.camera_id) {
      state_.draft.selected_camera_id = saved.empty() ? std::nullopt : std::optional(saved.front().id);
    }
    save();
  }
  void run_one(const action::WatchCamera& a) {
    if (const SavedCamera* camera = find(a.camera_id)) {
      cameras_.start_watching(to_shell(*camera));
      state_.draft.selected_camera_id = camera->id;
      state_.draft.url = camera->sanitized_url;
      state_.draft.username = camera->username;
      state_.draft.transport = camera->transport;
    }
  }
  void run_one(const action::StopCamera& a) { cameras_.stop_watching(a.camera_id); }
  void run_one(const action::SnapshotCamera& a) {
    const auto saved = cameras_.monitor().save_snapshot(a.camera_id, state_.folder / (a.camera_id + "-snapshot.png"));
    state_.notices.push_back(saved.ok() ? "Snapshot saved" : "Snapshot failed: " + saved.error_text());
  }
  void run_one(const action::ToggleRecording& a) {
    // The manager's status decides the direction: a camera that is recording is stopped, and any
    // other one, including one without a status, goes on to start.
    const auto status = cameras_.statuses().find(a.camera_id);
    if (status != cameras_.statuses().end() && status->second.recording) {
      if (const auto path = cameras_.monitor().stop_recording(a.camera_id)) {
        state_.notices.push_back("Recording saved: " + *path);
      }
      return;
    }
    const SavedCamera* camera = find(a.camera_id);
    if (camera == nullptr) return;
    // Recording a camera that is not being watched starts watching it first.
    if (!cameras_.monitor().is_active(a.camera_id)) cameras_.start_watching(to_shell(*camera));
    const auto started = cameras_.start_recording(to_shell(*camera), state_.folder / (a.camera_id + "-recording.mp4"));
    state_.notices.push_back(started.ok() ? "Recording started" : "Recording failed: " + started.error_text());
  }
  void run_one(const action::DiagnoseCamera& a) {
    const SavedCamera* camera = find(a.camera_id);
    if (camera == nullptr) return;
    backend::shell::ProbeRequest request;
    request.url = camera->sanitized_url;
    request.username = camera->username;
    request.password = cameras_.password_of(camera->id);
    request.transport = camera->transport;
    // Nothing is probed here: the request is left for the test to inspect, with the password from
    // the manager's memory.
    state_.diagnosed = request;
  }
  // The shell's worker runs the scan; here a thread of the window's does, and the frame
  // that finds it done takes the answer.
  void run_one(const action::ScanLan&) {
    // One scan at a time; without a scan function in the state the click does nothing.
    if (cameras_.scan_in_progress() || !state_.scan) return;
    cameras_.set_scan_in_progress(true);
    // The thread gets copies and not `this`, so it never touches the state or the camera manager.
    scan_ = std::async(std::launch::async, [scan = state_.scan, repaint = repaint_] {
      auto found = scan();
      repaint->request_repaint();
      return found;
    });
  }
  void take_scan_answer() {
    // A wait of zero seconds only polls, so drawing never blocks on a running scan.
    if (!scan_.valid() || scan_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    auto found = scan_.get();
    // A failed scan leaves the discovered list as it was, but still clears the progress flag so
    // that another can start.
    if (found.ok()) cameras_.set_discovered(std::move(*found));
    cameras_.set_scan_in_progress(false);
  }
  // Overload resolution prefers the exact handlers above, so this takes just the actions without
  // one. They have no effect here but still reach `done`.
  template <typename Other>
  void run_one(const Other&) {}

  std::future<Result<std::vector<backend::discovery::DiscoveredCamera>>> scan_;

  WallWindowState& state_;
  orvex::fonts::UiFonts fonts_;
  std::shared_ptr<platform::RepaintHandle> repaint_;
  cameras::CameraManager cameras_;
};

}  // namespace

// The view keeps a reference to `state`, which must outlive it. Returns null when the window is
// not exposed within Qt's default wait.
std::unique_ptr<platform::GlView> open_wall_window(WallWindowState& state, int width, int height) {
  platform::WindowOptions options;
  options.title = "Korvane live wall";
  options.inner_size = {width, height};
  options.centred = true;
  auto view = std::make_unique<platform::GlView>(options, [&state](orvex::Context& context,
                                                                   platform::WindowServices& window)
                                                               -> std::unique_ptr<platform::App> {
    orvex::fonts::FontAtlasOptions fonts;
    fonts.screen_scale = window.screen_scale();
    auto built = orvex::fonts::install(context, fonts);
    if (!built.ok()) return nullptr;
    return std::make_unique<WallWindow>(state, std::move(*built), window);
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  return view;
}

}  // namespace korvane::app::testing
