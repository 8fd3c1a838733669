// The wall with 16 live cameras, pictures arriving 10 times a second each:
//   - headless: the mean time to build one frame of the dock and the 4×4 grid (ImGui draw data);
//   - in a real window, through the program's own camera path (camera manager, decoder threads,
//     GL textures, repaint requests): frames drawn per second against the tiles' rate, picture
//     uploads, the process's CPU (its FFmpeg children not counted), and how long a click on a
//     tile takes to show on screen.
// The cameras are a stand-in FFmpeg (camera_standin.py, first on PATH) that writes raw pictures
// at 10 per second, so that only the program's side is measured.
// Usage: bench_live_wall [window-seconds=10] [layout 1-4=4]   (under an X server: xvfb-run -a)
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "fonts/install.hpp"
#include "runner/gl_view.hpp"
#include "runner/native_runner.hpp"
#include "services/cameras/camera_manager.hpp"
#include "services/i18n/app_catalog.hpp"
#include "system/gl_camera_textures.hpp"
#include "theme/theme.hpp"
#include "ui/wall/dock_pane.hpp"
#include "ui/wall/grid_pane.hpp"
#include "ui/wall/wall_grid_layout.hpp"

namespace {

using namespace korvane;
using namespace korvane::ui::wall;
using Clock = std::chrono::steady_clock;

constexpr int kCameras = 16;
constexpr double kTileRate = 10.0;  // pictures per second of every camera
constexpr float kDockWidth = 284.0f;
constexpr float kGridLeft = 292.0f;

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Settings wall_settings(WallLayout layout) {
  Settings settings;
  settings.wall_layout = layout;
  for (int i = 1; i <= kCameras; ++i) {
    settings.saved_cameras.push_back({"cam-" + std::to_string(i), "Camera " + std::to_string(i),
                                      "rtsp://127.0.0.1:554/cam" + std::to_string(i), "", TransportPreference::Tcp,
                                      std::nullopt});
  }
  return settings;
}

// The dock and the grid side by side, as the wall page lays them out.
void draw_wall(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions) {
  orvex::theme::install_for_frame(orvex::Theme::dark_theme(), ui);
  const orvex::Rect all = ui.max_rect();
  orvex::Ui dock = ui.new_child(
      orvex::UiBuilder{}.with_id_salt("dock").with_max_rect(orvex::Rect{all.min, {all.min.x + kDockWidth, all.max.y}}));
  show_dock_pane(dock, view, draft, actions);
  orvex::Ui grid = ui.new_child(orvex::UiBuilder{}.with_id_salt("grid").with_max_rect(
      orvex::Rect{{all.min.x + kGridLeft, all.min.y}, all.max}));
  show_grid_pane(grid, view, draft, actions);
  actions.clear();
}

double headless_frame_ms() {
  orvex::Context ctx;
  const Settings settings = wall_settings(WallLayout::Grid4x4);
  std::unordered_map<std::string, LiveStatus> statuses;
  std::unordered_map<std::string, TextureId> textures;
  for (int i = 1; i <= kCameras; ++i) {
    const std::string id = "cam-" + std::to_string(i);
    LiveStatus status;
    status.camera_id = id;
    status.state = LiveState::Live;
    status.fps = 10.0f;
    statuses[id] = status;
    textures[id] = TextureId(i);
  }
  const std::vector<DiscoveredCamera> discovered;
  WallDraft draft;
  ActionList actions;
  orvex::InputFrame input;
  input.screen_size = {1600, 1000};
  input.delta_time = 1.0f / 60.0f;
  constexpr int warm_up = 20;
  constexpr int frames = 500;
  Clock::time_point started;
  for (int i = 0; i < warm_up + frames; ++i) {
    if (i == warm_up) started = Clock::now();
    input.time = double(i) / 60.0;
    ctx.run_frame(input, [&](orvex::Ui& ui) {
      const WallView view{settings, statuses, textures, discovered, false, true, false,
                          services::i18n::app_catalog(orvex::i18n::Language::English)};
      draw_wall(ui, view, draft, actions);
    });
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count() / frames;
}

// The window's textures, counted on their way to the GPU.
class CountingTextures final : public system::CameraTextures {
 public:
  system::TextureId upload_rgb(system::TextureId existing, std::string_view name, std::uint32_t width,
                               std::uint32_t height, std::span<const std::uint8_t> rgb) override {
    ++uploads;
    return gl_.upload_rgb(existing, name, width, height, rgb);
  }
  void release(system::TextureId texture) override { gl_.release(texture); }

  std::uint64_t uploads = 0;

 private:
  system::GlCameraTextures gl_;
};

struct Figures {
  std::uint64_t frames = 0;
  std::uint64_t uploads = 0;
  std::size_t live = 0;
  // The click being answered: the camera it selects, when it was sent, and whether a frame
  // showing the selection has been drawn.
  std::optional<std::string> clicked_camera;
  Clock::time_point clicked_at;
  bool selection_drawn = false;
  std::vector<double> click_ms;
};

class LiveWallPage final : public platform::App {
 public:
  LiveWallPage(orvex::fonts::UiFonts fonts, platform::WindowServices& window, WallLayout layout, Figures& figures)
      : fonts_(std::move(fonts)),
        figures_(figures),
        textures_(std::make_shared<CountingTextures>()),
        settings_(wall_settings(layout)),
        // The program's wiring: camera threads ask the window for frames, pictures after the
        // rest of their interval.
        manager_(std::function<void(double)>(
                     [repaint = window.repaint()](double seconds) { repaint->request_repaint_after(seconds); }),
                 textures_) {
    for (const SavedCamera& camera : settings_.saved_cameras) manager_.start_watching(camera);
  }

  void update(orvex::Ui& ui) override {
    if (ui.ctx().pass_index() == 0) {
      ++figures_.frames;
      manager_.pump_frames();
      figures_.uploads = textures_->uploads;
      figures_.live = manager_.live_count();
      if (figures_.clicked_camera && draft_.selected_camera_id == figures_.clicked_camera) figures_.selection_drawn = true;
    }
    const WallView view{settings_,
                        manager_.statuses(),
                        manager_.texture_ids(),
                        discovered_,
                        false,
                        manager_.monitor().ffmpeg_available(),
                        false,
                        services::i18n::app_catalog(orvex::i18n::Language::English),
                        [this](std::span<const std::string> ids) { manager_.upload_pictures(ids); }};
    draw_wall(ui, view, draft_, actions_);
  }

 private:
  orvex::fonts::UiFonts fonts_;
  Figures& figures_;
  std::shared_ptr<CountingTextures> textures_;
  Settings settings_;
  services::cameras::CameraManager manager_;
  std::vector<DiscoveredCamera> discovered_;
  WallDraft draft_;
  ActionList actions_;
};

// The centre of slot `slot`'s cell (inside its video area) in a window of `size`.
QPointF slot_centre(QSizeF size, int columns, int slot) {
  // The grid pane's inner margins (14, 10), the header row (24) and the gap below it (10).
  const orvex::Vec2 origin{kGridLeft + 14.0f, 10.0f + 24.0f + 10.0f};
  const orvex::Vec2 available{float(size.width()) - kGridLeft - 28.0f, float(size.height()) - 20.0f - 34.0f};
  const orvex::Vec2 cell = grid_geometry(columns, available, 10.0f).cell;
  const int row = slot / columns;
  const int column = slot % columns;
  return {origin.x + float(column) * (cell.x + kGridGap) + cell.x * 0.5f,
          origin.y + float(row) * (cell.y + kGridGap) + cell.y * 0.5f};
}

void post_click(QWidget* view, QPointF at) {
  const QPointF global = view->mapToGlobal(at);
  QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                                    Qt::NoModifier));
  QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                                    Qt::NoModifier));
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int columns = std::clamp(argc > 2 ? std::atoi(argv[2]) : 4, 1, 4);
  const auto layout = WallLayout(columns - 1);
  std::printf("headless frame of the 4x4 wall (16 live tiles, dock): %.3f ms\n", headless_frame_ms());

  // The stand-in cameras answer as "ffmpeg" from a folder of their own, first on PATH.
  const std::filesystem::path bin = std::filesystem::temp_directory_path() / ("bench-live-wall-" + std::to_string(::getpid()));
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/bench/live_wall/camera_standin.py", bin / "ffmpeg",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (bin.string() + ":" + (path ? path : "")).c_str(), 1);

  platform::prepare_qt_platform();
  QApplication app(argc, argv);
  Figures figures;
  platform::WindowOptions options;
  options.title = "Korvane live wall benchmark";
  options.inner_size = {1600, 1000};
  auto view = std::make_unique<platform::GlView>(
      options, [&](orvex::Context& context, platform::WindowServices& window) -> std::unique_ptr<platform::App> {
        orvex::fonts::FontAtlasOptions fonts;
        fonts.screen_scale = window.screen_scale();
        auto built = orvex::fonts::install(context, fonts);
        if (!built.ok()) return nullptr;
        return std::make_unique<LiveWallPage>(std::move(*built), window, layout, figures);
      });
  view->show();
  // Every shown frame that has drawn a clicked tile as selected answers that click.
  QObject::connect(view.get(), &QOpenGLWidget::frameSwapped, [&] {
    if (!figures.clicked_camera || !figures.selection_drawn) return;
    figures.click_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - figures.clicked_at).count());
    figures.clicked_camera.reset();
  });

  // Let the cameras connect and the window settle, then measure.
  constexpr int settle_ms = 4000;
  double cpu_start = 0.0;
  std::uint64_t frames_start = 0;
  std::uint64_t uploads_start = 0;
  QTimer::singleShot(settle_ms, [&] {
    cpu_start = cpu_seconds();
    frames_start = figures.frames;
    uploads_start = figures.uploads;
  });
  // A click on another tile every 0.7 s, each selecting that tile's camera.
  QTimer clicks;
  int next_slot = 0;
  QObject::connect(&clicks, &QTimer::timeout, [&] {
    if (figures.clicked_camera) return;  // the last one is still unanswered
    const int slot = next_slot++ % (columns * columns);
    figures.clicked_camera = "cam-" + std::to_string(slot + 1);
    figures.selection_drawn = false;
    figures.clicked_at = Clock::now();
    post_click(view.get(), slot_centre(QSizeF(view->size()), columns, slot));
  });
  QTimer::singleShot(settle_ms, [&] { clicks.start(700); });
  QTimer::singleShot(int(settle_ms + seconds * 1000), [&] {
    const double cpu = cpu_seconds() - cpu_start;
    const auto frames = figures.frames - frames_start;
    std::printf("window %dx%d, layout %dx%d, %zu of %d cameras live, %.0f s, pictures at %.0f per second each:\n",
                view->width(), view->height(), columns, columns, figures.live, kCameras, seconds, kTileRate);
    std::printf("  frames drawn: %.1f per second (goal: at most the tiles' %.0f)\n", double(frames) / seconds, kTileRate);
    std::printf("  pictures uploaded: %.1f per second\n", double(figures.uploads - uploads_start) / seconds);
    std::printf("  process CPU: %.1f %% of one core (goal: at most 35 %%)\n", 100.0 * cpu / seconds);
    std::printf("  click to screen: median %.1f ms, worst %.1f ms over %zu clicks (goal: within 100 ms)\n",
                percentile(figures.click_ms, 0.5), percentile(figures.click_ms, 1.0), figures.click_ms.size());
    QApplication::quit();
  });
  QApplication::exec();
  view.reset();
  std::filesystem::remove_all(bin);
  return 0;
}
