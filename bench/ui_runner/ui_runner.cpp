// Opens the program's window the way the program does (OpenGL 3.3 core, the toolkit context,
// every UI font baked into the atlas on a worker thread meanwhile, the theme installed) with a small page of texts in all
// ten languages and badges, then reports:
//   - the time from process start to the first frame presented on screen,
//   - the font atlas's size (after the characters of the other languages were added),
//   - the resident memory when the first frame was presented,
//   - the CPU time and the frames drawn while the window then sits idle for 10 seconds.
// Usage: bench_ui_runner [idle-seconds]   (under an X server; see run.sh)
#include "components/badge/badge.hpp"
#include "fonts/atlas_baking.hpp"
#include "fonts/install.hpp"
#include "i18n/component_catalog.hpp"
#include "runner/gl_view.hpp"
#include "runner/native_runner.hpp"
#include "theme/theme.hpp"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace korvane;
using namespace korvane::platform;

// Seconds since the process started, from the kernel's record of its start (clock ticks since
// boot) and the boot clock.
double seconds_since_process_start() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // Field 22 (starttime); fields 1 and 2 came before the closing parenthesis.
  for (int i = 3; i <= 22; ++i) fields >> field;
  const double started = std::stod(field) / double(::sysconf(_SC_CLK_TCK));
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started;
}

// The process's resident set in MiB, from /proc/self/status.
double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Page final : public App {
 public:
  explicit Page(orvex::fonts::UiFonts fonts) : fonts_(std::move(fonts)) {}
  const orvex::fonts::UiFonts& fonts() const { return fonts_; }

  void update(orvex::Ui& ui) override {
    orvex::theme::install_for_frame(orvex::Theme::dark_theme(), ui);
    const orvex::Theme theme = orvex::theme::for_ui(ui);
    ui.painter().rect_filled(ui.max_rect(), orvex::CornerRadius::same(0), theme.background);
    for (const auto language : orvex::i18n::kAllLanguages) {
      const auto text = orvex::i18n::component_catalog(language).lookup("window.restore");
      const orvex::Rect row = ui.allocate_exact_size(orvex::Vec2{400, 20}, orvex::Sense::hover()).rect;
      ui.painter().text(row.left_top(), orvex::Vec2{0, 0}, text,
                        orvex::FontId{13, std::string(orvex::fonts::family::button)}, theme.text);
    }
    orvex::badge::show(ui, "Live", orvex::Tone::success);
  }

 private:
  orvex::fonts::UiFonts fonts_;
};

}  // namespace

int main(int argc, char** argv) {
  const double idle_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  prepare_qt_platform();
  QApplication application(argc, argv);

  const Page* page = nullptr;
  double bake_start_s = 0;
  double bake_wait_s = 0;
  double window_ready_s = 0;
  WindowOptions options;
  options.title = "Korvane";
  options.inner_size = {1380, 860};
  orvex::fonts::FontAtlasOptions font_options;
  // As the program starts in its default language; the page's other languages are added.
  font_options.language = orvex::i18n::Language::English;
  std::optional<orvex::fonts::AtlasBaking> baking;
  GlView view(options, [&](orvex::Context& context, WindowServices& window) -> std::unique_ptr<App> {
    window_ready_s = seconds_since_process_start();
    // A window on a screen of another scale needs an atlas of its own.
    if (window.screen_scale() != baking->screen_scale()) {
      baking.reset();
      font_options.screen_scale = window.screen_scale();
      baking.emplace(font_options);
    }
    auto built = orvex::fonts::install(context, std::move(*baking));
    if (!built.ok()) {
      std::fprintf(stderr, "font atlas: %s\n", built.error_text().c_str());
      std::exit(1);
    }
    bake_wait_s = seconds_since_process_start() - window_ready_s;
    auto made = std::make_unique<Page>(std::move(*built));
    page = made.get();
    return made;
  });
  // The atlas is baked on a worker thread while the window and its OpenGL context are made.
  font_options.screen_scale = view.screen_scale();
  bake_start_s = seconds_since_process_start();
  baking.emplace(font_options);

  double first_frame_s = 0;
  double first_frame_rss = 0;
  double first_frame_cpu = 0;
  std::uint64_t frames_at_idle_start = 0;
  double cpu_at_idle_start = 0;
  QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] {
    if (first_frame_s > 0) return;
    first_frame_s = seconds_since_process_start();
    first_frame_rss = resident_mib();
    first_frame_cpu = cpu_seconds();
    // Let the exposes of a newly shown window pass, then watch the idle window.
    QTimer::singleShot(1000, &view, [&] {
      frames_at_idle_start = view.frames_drawn();
      cpu_at_idle_start = cpu_seconds();
      QTimer::singleShot(int(idle_seconds * 1000), &view, [&] { QApplication::quit(); });
    });
  });
  view.show();
  QApplication::exec();
  // A baking the window never took is waited for before the window's ImGui context goes.
  baking.reset();

  std::printf("first frame presented: %.3f s after process start (window and GL context ready at %.3f s, "
              "font atlas baked on a worker thread from %.3f s, waited for then %.3f s)\n",
              first_frame_s, window_ready_s, bake_start_s, bake_wait_s);
  // CPU time counts every thread of the process; on a loaded machine it says more than the
  // wall-clock times above.
  std::printf("CPU time to the first frame: %.3f s; resident memory then: %.1f MiB\n", first_frame_cpu,
              first_frame_rss);
  if (page != nullptr) {
    const orvex::fonts::AtlasSize atlas = page->fonts().atlas_size();
    std::printf("font atlas: %d x %d pixels, %zu bytes uploaded, %zu CJK characters\n", atlas.width, atlas.height,
                atlas.texture_bytes, page->fonts().cjk_character_count());
  }
  std::printf("idle %.0f s: %.3f s CPU, %llu frames drawn\n", idle_seconds, cpu_seconds() - cpu_at_idle_start,
              static_cast<unsigned long long>(view.frames_drawn() - frames_at_idle_start));
  return 0;
}
