// The diagnosis overview in a real window under Xvfb: the example trace (with its burst loss)
// and live probes of the project's GStreamer camera, in both themes. The screenshots are kept
// under the build tree for review; the test holds a few of their pixels against the page's
// colours.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

#include "backend/export/recipes.hpp"
#include "backend/probe/probe_job.hpp"
#include "backend/worker/progress_route.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "fonts/install.hpp"
#include "runner/gl_view.hpp"
#include "support/page_catalog.hpp"
#include "support/test_scene.hpp"
#include "testing/rtsp_camera.hpp"
#include "theme/theme.hpp"
#include "ui/overview/overview_page.hpp"
#include "ui/overview/page_palette.hpp"

namespace korvane::ui_overview {
namespace {

using orvex::Theme;

struct PageScene {
  domain::StreamSession session;
  domain::diagnosis::Diagnosis diagnosis;
  std::vector<backend::exports::VerificationRecipe> recipes;
  bool light = false;
  PageDraft draft;
  ActionList actions;
};

class OverviewWindow final : public platform::App {
 public:
  OverviewWindow(PageScene& scene, orvex::fonts::UiFonts fonts) : scene_(scene), fonts_(std::move(fonts)) {}

  void update(orvex::Ui& ui) override {
    orvex::theme::install_for_frame(scene_.light ? Theme::light_theme() : Theme::dark_theme(), ui);
    const Theme theme = orvex::theme::for_ui(ui);
    ui.painter().rect_filled(ui.max_rect(), orvex::CornerRadius{}, theme.background);
    const PageView view{scene_.session, scene_.diagnosis, scene_.recipes, false, testing::page_catalog()};
    ActionList actions;
    show_page(ui, view, scene_.draft, actions, nullptr);
    scene_.actions.insert(scene_.actions.end(), actions.begin(), actions.end());
  }

 private:
  PageScene& scene_;
  orvex::fonts::UiFonts fonts_;
};

PageScene scene_for(domain::StreamSession session) {
  PageScene scene;
  scene.diagnosis = domain::diagnosis::diagnose(session);
  scene.recipes = backend::exports::verification_recipes(session);
  scene.session = std::move(session);
  return scene;
}

QImage screenshot(PageScene& scene, const char* file_name) {
  platform::WindowOptions options;
  options.title = "Korvane overview";
  options.inner_size = {1400, 980};
  auto view = std::make_unique<platform::GlView>(options, [&scene](orvex::Context& context, platform::WindowServices& window)
                                                     -> std::unique_ptr<platform::App> {
    orvex::fonts::FontAtlasOptions fonts;
    fonts.screen_scale = window.screen_scale();
    auto built = orvex::fonts::install(context, fonts);
    if (!built.ok()) {
      std::fprintf(stderr, "font atlas: %s\n", built.error_text().c_str());
      return nullptr;
    }
    return std::make_unique<OverviewWindow>(scene, std::move(*built));
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return {};
  if (!platform::testing::wait_until([&] { return view->frames_drawn() > 0; })) return {};
  if (!platform::testing::settle(*view)) return {};
  QImage image = view->grabFramebuffer();
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  image.save(QString(KORVANE_ARTEFACT_DIR) + "/" + file_name);
  return image;
}

QColor qcolor(orvex::Color c) { return QColor(c.r(), c.g(), c.b()); }

int count_colour(const QImage& image, QColor colour, QRect area, int tolerance = 6) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
           std::abs(c.blue() - colour.blue()) <= tolerance;
    }
  }
  return n;
}

class OverviewPageGui : public ::testing::TestWithParam<bool> {};

TEST_P(OverviewPageGui, ExampleTraceShowsTheFullPage) {
  const bool light = GetParam();
  PageScene scene = scene_for(domain::samples::field_sample());
  scene.light = light;
  const QImage image = screenshot(scene, light ? "overview-sample-light.png" : "overview-sample-dark.png");
  ASSERT_FALSE(image.isNull());
  const Theme theme = light ? Theme::light_theme() : Theme::dark_theme();
  const PagePalette palette = page_palette(!light);
  const QRect all = image.rect();
  // The page background, the chart and diagram backgrounds, the red loss markers and bars, the
  // amber IDR bars and the sky-blue bitrate curve are all on screen.
  EXPECT_GT(count_colour(image, qcolor(theme.background), all), 10000);
  EXPECT_GT(count_colour(image, qcolor(palette.chart_background), all, 2), 20000);
  EXPECT_GT(count_colour(image, qcolor(palette.red), all), 50);
  EXPECT_GT(count_colour(image, qcolor(palette.amber), all), 20);
  EXPECT_GT(count_colour(image, qcolor(palette.sky), all), 50);
  EXPECT_TRUE(scene.actions.empty());
}

INSTANTIATE_TEST_SUITE_P(Themes, OverviewPageGui, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

struct LiveCase {
  const char* name;
  const char* path;
};

class OverviewLiveGui : public ::testing::TestWithParam<LiveCase> {};

TEST_P(OverviewLiveGui, LiveProbeShowsTheFullPage) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  korvane::testing::RtspCamera camera({.gop_frames = 10});
  ASSERT_TRUE(camera.ok()) << camera.error();
  backend::shell::ProbeRequest request;
  request.url = camera.url(GetParam().path);
  request.transport = domain::TransportPreference::AutoDual;
  request.probe_duration_secs = 8;
  std::atomic<bool> cancel{false};
  auto channel = backend::worker::make_channel<backend::worker::WorkerEvent>(100000);
  backend::worker::ProgressRoute progress{channel.first, nullptr, backend::worker::JobTicket{1, 1}};
  auto outcome = backend::probe::run_blocking(request, cancel, progress);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  ASSERT_FALSE(outcome->primary.access_units.empty());
  PageScene scene = scene_for(std::move(outcome->primary));
  const QImage image = screenshot(scene, (std::string("overview-live-") + GetParam().name + ".png").c_str());
  ASSERT_FALSE(image.isNull());
  const PagePalette palette = page_palette(true);
  EXPECT_GT(count_colour(image, qcolor(palette.chart_background), image.rect(), 2), 20000);
  EXPECT_GT(count_colour(image, qcolor(palette.amber), image.rect()), 20);  // IDR bars
  EXPECT_GT(count_colour(image, qcolor(palette.sky), image.rect()), 50);    // P bars and bitrate
}

INSTANTIATE_TEST_SUITE_P(Camera, OverviewLiveGui,
                         ::testing::Values(LiveCase{"h264", "/h264"}, LiveCase{"h265", "/h265"},
                                           LiveCase{"h264-audio", "/av"}),
                         [](const auto& info) { return std::string(info.param.name) == "h264-audio" ? std::string("H264Audio")
                                                                                                    : std::string(info.param.name); });

}  // namespace
}  // namespace korvane::ui_overview
