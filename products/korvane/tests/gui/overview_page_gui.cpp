// The diagnosis overview in a real window under Xvfb: the example trace (with its burst loss)
// and live probes of the project's GStreamer camera, in both themes. The screenshots are kept
// under the build tree for review; the test holds a few of their pixels against the page's
// colours.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

#include "services/i18n/app_catalog.hpp"
#include "backend/export/recipes.hpp"
#include "backend/replay/capture_replay.hpp"
#include "backend/probe/probe_job.hpp"
#include "backend/worker/progress_route.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "fonts/install.hpp"
#include "runner/gl_view.hpp"
#include "ui/overview/page_context.hpp"
#include "support/test_scene.hpp"
#include "support/view_fixture.hpp"
#include "i18n/active_language.hpp"
#include "testing/rtsp_camera.hpp"
#include "theme/theme.hpp"
#include "ui/overview/overview_page.hpp"
#include "ui/compare/compare_dialog.hpp"
#include "ui/shell/pages/compare_adapter.hpp"
#include "ui/shell/pages/overview_adapter.hpp"
#include "ui/kit/page_palette.hpp"
#include "ui/shell/palette.hpp"

namespace korvane::ui::overview {
namespace {

using orvex::Theme;
using platform::testing::count_colour;
using platform::testing::qcolor;

// Draws the overview page, and on request the compare dialog over it, in a real GL window and
// judges the picture by how many pixels carry each of the theme's colours. A test fills a
// PageScene and hands it to screenshot(), whose window reads that scene on each update and writes
// the draft and the requested actions back into it. The window is gone when screenshot() returns,
// so language, theme, baseline and open dialog must be set before the call, while the image, draft
// and actions are checked after it.
struct PageScene {
  explicit PageScene(domain::StreamSession session) : fixture(std::move(session)) {}
  testing::ViewFixture fixture;
  bool light = false;
  orvex::i18n::Language language = orvex::i18n::Language::English;
  model::WorkspaceState draft;
  std::vector<model::UiAction> actions;
};

class OverviewWindow final : public platform::App {
 public:
  OverviewWindow(PageScene& scene, orvex::fonts::UiFonts fonts) : scene_(scene), fonts_(std::move(fonts)) {}

  void update(orvex::Ui& ui) override {
    // Language and theme are set again on each update, ahead of the drawing, because for_ui()
    // below and the page take them from the UI. app_theme() is asked with a dark flag, hence the
    // negated light.
    orvex::i18n::select_language(ui.ctx(), scene_.language);
    orvex::theme::install_for_frame(ui::shell::app_theme(!scene_.light), ui);
    const Theme theme = orvex::theme::for_ui(ui);
    // Painted first, since whatever is painted later covers it.
    ui.painter().rect_filled(ui.max_rect(), orvex::CornerRadius{}, theme.background);
    std::vector<model::UiAction> actions;
    const model::WorkspaceView view = scene_.fixture.view();
    ui::shell::pages::overview_page()(ui, view, scene_.draft, actions);
    // Looked at after the page has run, so a change the page makes to the draft counts within the
    // same update. The dialog gets the context rather than the page's ui.
    if (scene_.draft.open_dialog == model::OpenDialog::Compare) ui::shell::pages::compare_dialog()(ui.ctx(), view, scene_.draft, actions);
    // Actions pile up over all updates and are never cleared here, so an empty list at the end
    // means that no update asked for anything.
    scene_.actions.insert(scene_.actions.end(), actions.begin(), actions.end());
  }

 private:
  PageScene& scene_;
  orvex::fonts::UiFonts fonts_;
};

// Returns a null image when the window is not exposed, draws no frame or does not settle; callers
// must assert on isNull() before they count pixels.
QImage screenshot(PageScene& scene, const char* file_name) {
  platform::WindowOptions options;
  options.title = "Korvane overview";
  options.inner_size = {1400, 980};
  auto view = std::make_unique<platform::GlView>(options, [&scene](orvex::Context& context, platform::WindowServices& window)
                                                     -> std::unique_ptr<platform::App> {
    orvex::fonts::FontAtlasOptions fonts;
    // The scale comes from the window services, which are at hand only inside this factory, so the
    // fonts are installed here and not before the window exists.
    fonts.screen_scale = window.screen_scale();
    fonts.catalogs.push_back(services::i18n::app_catalog(orvex::i18n::Language::English));
    auto built = orvex::fonts::install(context, fonts);
    if (!built.ok()) {
      std::fprintf(stderr, "font atlas: %s\n", built.error_text().c_str());
      return nullptr;
    }
    return std::make_unique<OverviewWindow>(scene, std::move(*built));
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return {};
  // Exposure alone does not prove that the page has been painted: one drawn frame is awaited, then
  // a settled view, and only then is the framebuffer grabbed.
  if (!platform::testing::wait_until([&] { return view->frames_drawn() > 0; })) return {};
  if (!platform::testing::settle(*view)) return {};
  QImage image = view->grabFramebuffer();
  // QImage::save() does not create directories. The checks use the image in memory, not the file.
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  image.save(QString(KORVANE_ARTEFACT_DIR) + "/" + file_name);
  return image;
}

class OverviewPageGui : public ::testing::TestWithParam<bool> {};

// The parameter is true for the light theme. The limits are low floors, not expected areas: at a
// screen scale of 1 the window has 1400 x 980 = 1,372,000 pixels, so 10000 of them are under one
// percent.
TEST_P(OverviewPageGui, ExampleTraceShowsTheFullPage) {
  const bool light = GetParam();
  PageScene scene(domain::samples::field_sample());
  scene.light = light;
  const QImage image = screenshot(scene, light ? "overview-sample-light.png" : "overview-sample-dark.png");
  ASSERT_FALSE(image.isNull());
  const Theme theme = ui::shell::app_theme(!light);
  const kit::PagePalette palette = kit::page_palette(!light);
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

// Compares no text: it checks that the charts are drawn in this language, in the default dark
// theme, and leaves the wording to the kept picture.
TEST(OverviewPageGuiLanguage, SimplifiedChineseTexts) {
  PageScene scene(domain::samples::field_sample());
  scene.language = orvex::i18n::Language::SimplifiedChinese;
  const QImage image = screenshot(scene, "overview-sample-dark-zh-hans.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(count_colour(image, qcolor(kit::page_palette(true).chart_background), image.rect(), 2), 20000);
}

TEST(OverviewPageGuiEmpty, EmptySessionShowsTheEmptyState) {
  PageScene scene(domain::StreamSession::empty());
  const QImage image = screenshot(scene, "overview-empty-dark.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(scene.actions.empty());
}

class CompareDialogGui : public ::testing::TestWithParam<bool> {};

// The last check compares a yes or no with the parameter, so it works both ways: 21 or more amber
// pixels are required with a baseline, and 20 at most are allowed without one.
TEST_P(CompareDialogGui, DialogOverThePage) {
  const bool with_baseline = GetParam();
  PageScene scene(domain::samples::field_sample());
  if (with_baseline) scene.fixture.set_baseline(domain::samples::baseline_sample());
  scene.draft.open_dialog = model::OpenDialog::Compare;
  const QImage image = screenshot(scene, with_baseline ? "compare-dialog-dark.png" : "compare-dialog-no-baseline-dark.png");
  ASSERT_FALSE(image.isNull());
  // The dialog is drawn with the scene's own draft, so this would show it closing itself while
  // being drawn.
  EXPECT_EQ(scene.draft.open_dialog, model::OpenDialog::Compare);
  EXPECT_TRUE(scene.actions.empty());
  // Baseline A's amber bar and the key-figure cards' amber bars are on screen only with a baseline.
  EXPECT_EQ(count_colour(image, qcolor(ui::compare::compare_colors(true).amber), image.rect(), 3) > 20, with_baseline);
}

// The lambda gives the cases readable names, such as
// Baseline/CompareDialogGui.DialogOverThePage/WithBaseline.
INSTANTIATE_TEST_SUITE_P(Baseline, CompareDialogGui, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithBaseline" : "WithoutBaseline"; });

INSTANTIATE_TEST_SUITE_P(Themes, OverviewPageGui, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

TEST(OverviewCaptureGui, CaptureWithLossShowsLossLinesAndRedBars) {
  auto session = backend::replay::import_capture_file(std::string(KORVANE_SOURCE_DIR) + "/products/korvane/tests/fixtures/av_udp_loss.pcapng");
  ASSERT_TRUE(session.ok()) << session.error_text();
  // The loss must be in the session's total, in an access unit and in a telemetry point before
  // anything is drawn; otherwise missing red could come from the import as well as from the page.
  ASSERT_GT(session->total_lost_packets(), 0u);
  bool lost_unit = false;
  for (const auto& unit : session->access_units) lost_unit = lost_unit || unit.local_loss;
  ASSERT_TRUE(lost_unit);
  bool lost_sample = false;
  for (const auto& point : session->telemetry) lost_sample = lost_sample || point.lost_packets > 0;
  ASSERT_TRUE(lost_sample);
  // The session is moved away here, so checks on it belong above this line.
  PageScene scene(std::move(*session));
  const QImage image = screenshot(scene, "overview-capture-loss-dark.png");
  ASSERT_FALSE(image.isNull());
  const kit::PagePalette palette = kit::page_palette(true);
  EXPECT_GT(count_colour(image, qcolor(palette.red), image.rect()), 50);  // loss lines, dots and bars
}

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
  // Nothing in the test reads the events; the channel, with its other end, stays in scope until
  // the test ends.
  auto channel = backend::worker::make_channel<backend::worker::WorkerEvent>(100000);
  backend::worker::ProgressRoute progress{channel.first, nullptr, backend::worker::JobTicket{1, 1}};
  auto outcome = backend::probe::run_blocking(request, cancel, progress);
  ASSERT_TRUE(outcome.ok()) << outcome.error_text();
  ASSERT_FALSE(outcome->primary.access_units.empty());
  // Only the primary session is drawn, and it is moved out after the check that it holds access
  // units.
  PageScene scene(std::move(outcome->primary));
  // The joined name is a temporary that lives until the full expression ends, so the pointer from
  // c_str() stays valid throughout the call.
  const QImage image = screenshot(scene, (std::string("overview-live-") + GetParam().name + ".png").c_str());
  ASSERT_FALSE(image.isNull());
  const kit::PagePalette palette = kit::page_palette(true);
  EXPECT_GT(count_colour(image, qcolor(palette.chart_background), image.rect(), 2), 20000);
  EXPECT_GT(count_colour(image, qcolor(palette.amber), image.rect()), 20);  // IDR bars
  EXPECT_GT(count_colour(image, qcolor(palette.sky), image.rect()), 50);    // P bars and bitrate
}

// GoogleTest allows only letters, digits and underscores in these names, so h264-audio becomes
// H264Audio here, while its picture is still called overview-live-h264-audio.png.
INSTANTIATE_TEST_SUITE_P(Camera, OverviewLiveGui,
                         ::testing::Values(LiveCase{"h264", "/h264"}, LiveCase{"h265", "/h265"},
                                           LiveCase{"h264-audio", "/av"}),
                         [](const auto& info) { return std::string(info.param.name) == "h264-audio" ? std::string("H264Audio")
                                                                                                    : std::string(info.param.name); });

}  // namespace
}  // namespace korvane::ui::overview
