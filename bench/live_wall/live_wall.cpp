// The 4×4 wall with 16 live cameras, pictures changing 10 times a second:
//   - headless: the mean time to build one frame of the dock and the grid (ImGui draw data);
//   - in the program's window: frames drawn, the mean time of the page's part of a frame, and
//     the process's CPU while the 16 textures are replaced 10 times a second.
// Usage: bench_live_wall [window-seconds]   (under an X server: xvfb-run -a bench_live_wall)
#include <QApplication>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fonts/install.hpp"
#include "system/gl_camera_textures.hpp"
#include "runner/gl_view.hpp"
#include "runner/native_runner.hpp"
#include "theme/theme.hpp"
#include "ui/wall/dock_pane.hpp"
#include "ui/wall/grid_pane.hpp"
#include "services/i18n/app_catalog.hpp"

namespace {

using namespace korvane;
using namespace korvane::ui::wall;
using Clock = std::chrono::steady_clock;

constexpr int kCameras = 16;
constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 360;

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sixteen saved, live cameras.
struct Wall {
  Wall() {
    settings.wall_layout = WallLayout::Grid4x4;
    for (int i = 1; i <= kCameras; ++i) {
      const std::string id = "cam-" + std::to_string(i);
      settings.saved_cameras.push_back({id, "Camera " + std::to_string(i), "rtsp://10.0.0." + std::to_string(i) + ":554/live",
                                        "", TransportPreference::Tcp, std::nullopt});
      LiveStatus status;
      status.camera_id = id;
      status.state = LiveState::Live;
      status.width = kWidth;
      status.height = kHeight;
      status.fps = 10.0f;
      statuses[id] = status;
    }
  }
  void draw(orvex::Ui& ui) {
    orvex::theme::install_for_frame(orvex::Theme::dark_theme(), ui);
    const WallView view{settings, statuses, textures, discovered, false, true, false, services::i18n::app_catalog(orvex::i18n::Language::English)};
    const orvex::Rect all = ui.max_rect();
    orvex::Ui dock = ui.new_child(orvex::UiBuilder{}.with_id_salt("dock").with_max_rect(
        orvex::Rect{all.min, {all.min.x + 284, all.max.y}}));
    show_dock_pane(dock, view, draft, actions);
    orvex::Ui grid = ui.new_child(orvex::UiBuilder{}.with_id_salt("grid").with_max_rect(
        orvex::Rect{{all.min.x + 292, all.min.y}, all.max}));
    show_grid_pane(grid, view, draft, actions);
    actions.clear();
  }

  Settings settings;
  std::unordered_map<std::string, LiveStatus> statuses;
  std::unordered_map<std::string, TextureId> textures;
  std::vector<DiscoveredCamera> discovered;
  WallDraft draft;
  ActionList actions;
};

double headless_frame_ms() {
  orvex::Context ctx;
  Wall wall;
  for (int i = 1; i <= kCameras; ++i) wall.textures["cam-" + std::to_string(i)] = TextureId(i);
  orvex::InputFrame input;
  input.screen_size = {1600, 1000};
  input.delta_time = 1.0f / 60.0f;
  constexpr int warm_up = 20;
  constexpr int frames = 500;
  Clock::time_point started;
  for (int i = 0; i < warm_up + frames; ++i) {
    if (i == warm_up) started = Clock::now();
    input.time = double(i) / 60.0;
    ctx.run_frame(input, [&](orvex::Ui& ui) { wall.draw(ui); });
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count() / frames;
}

// A moving gradient per camera, different each tenth of a second.
void paint_picture(std::vector<std::uint8_t>& rgb, int camera, int tick) {
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
      p[0] = std::uint8_t(x + std::uint32_t(tick) * 8);
      p[1] = std::uint8_t(y + std::uint32_t(camera) * 16);
      p[2] = std::uint8_t(tick * 4);
    }
  }
}

struct WindowFigures {
  std::uint64_t frames = 0;
  std::uint64_t uploads = 0;
  double page_ms_total = 0.0;
};

class LiveWallPage final : public platform::App {
 public:
  LiveWallPage(orvex::fonts::UiFonts fonts, WindowFigures& figures)
      : fonts_(std::move(fonts)), figures_(figures) {
    for (int c = 0; c < kCameras; ++c) {
      for (int t = 0; t < kTicks; ++t) {
        frames_[c][t].resize(kWidth * kHeight * 3);
        paint_picture(frames_[c][t], c, t);
      }
    }
  }

  void update(orvex::Ui& ui) override {
    if (ui.ctx().pass_index() == 0) {
      ++figures_.frames;
      // The camera manager's pump: a new picture of every camera once a tenth of a second.
      const auto tick = int(std::chrono::duration<double>(Clock::now() - start_).count() * 10.0);
      if (tick != last_tick_) {
        last_tick_ = tick;
        for (int c = 0; c < kCameras; ++c) {
          const std::string id = "cam-" + std::to_string(c + 1);
          wall_.textures[id] = textures_.upload_rgb(wall_.textures[id], "rtsp-live-tile-" + id, kWidth, kHeight,
                                                    frames_[c][tick % kTicks]);
          ++figures_.uploads;
        }
      }
      ui.ctx().request_repaint_after(0.1);
    }
    const auto started = Clock::now();
    wall_.draw(ui);
    figures_.page_ms_total += std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  }

 private:
  static constexpr int kTicks = 4;
  orvex::fonts::UiFonts fonts_;
  WindowFigures& figures_;
  std::vector<std::uint8_t> frames_[kCameras][kTicks];
  system::GlCameraTextures textures_;
  Wall wall_;
  Clock::time_point start_ = Clock::now();
  int last_tick_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  std::printf("headless frame of the 4x4 wall (16 live tiles, dock): %.3f ms\n", headless_frame_ms());

  platform::prepare_qt_platform();
  QApplication app(argc, argv);
  WindowFigures figures;
  platform::WindowOptions options;
  options.title = "Korvane live wall benchmark";
  options.inner_size = {1600, 1000};
  auto view = std::make_unique<platform::GlView>(
      options, [&](orvex::Context& context, platform::WindowServices& window) -> std::unique_ptr<platform::App> {
        orvex::fonts::FontAtlasOptions fonts;
        fonts.screen_scale = window.screen_scale();
        auto built = orvex::fonts::install(context, fonts);
        if (!built.ok()) return nullptr;
        return std::make_unique<LiveWallPage>(std::move(*built), figures);
      });
  view->show();
  // Let the window settle, then measure.
  double cpu_start = 0.0;
  std::uint64_t frames_start = 0;
  std::uint64_t uploads_start = 0;
  double page_start = 0.0;
  QTimer::singleShot(2000, [&] {
    cpu_start = cpu_seconds();
    frames_start = figures.frames;
    uploads_start = figures.uploads;
    page_start = figures.page_ms_total;
  });
  QTimer::singleShot(int(2000 + seconds * 1000), [&] {
    const double cpu = cpu_seconds() - cpu_start;
    const auto frames = figures.frames - frames_start;
    std::printf("window, %.0f s with 16 textures replaced 10 times a second:\n", seconds);
    std::printf("  frames drawn: %llu (%.1f per second)\n", static_cast<unsigned long long>(frames), double(frames) / seconds);
    std::printf("  texture uploads: %llu\n", static_cast<unsigned long long>(figures.uploads - uploads_start));
    std::printf("  page build per frame: %.3f ms\n", frames > 0 ? (figures.page_ms_total - page_start) / double(frames) : 0.0);
    std::printf("  process CPU: %.2f s (%.1f %% of one core)\n", cpu, 100.0 * cpu / seconds);
    QApplication::quit();
  });
  QApplication::exec();
  view.reset();
  return 0;
}
