// The wire lab and the GOP x-ray in a real window under Xvfb: the example trace, a live probe
// of the project's GStreamer camera sent with the "FFmpeg (Lavf)" User-Agent, and a long live
// capture whose RTP table is filtered and sorted as a person would. The screenshots are kept
// under the build tree for review; the test holds a few of their pixels against the pages'
// colours.
#include <QDir>
#include <QImage>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "services/i18n/app_catalog.hpp"
#include "backend/probe/probe_job.hpp"
#include "backend/worker/progress_route.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "fonts/install.hpp"
#include "runner/gl_view.hpp"
#include "support/fixed_split.hpp"
#include "support/test_scene.hpp"
#include "testing/rtsp_camera.hpp"
#include "theme/theme.hpp"
#include "ui/gop/xray_page.hpp"
#include "ui/kit/page_palette.hpp"
#include "ui/wire/message_figures.hpp"
#include "ui/wire/wire_page.hpp"

namespace korvane::ui::wire {
namespace {

using orvex::Theme;
using platform::testing::count_colour;
using platform::testing::qcolor;

struct PageScene {
  domain::StreamSession session;
  domain::packets::RowPositions rows;
  domain::packets::PacketTableQuery committed_query;
  bool light = false;
  bool gop = false;
  WireDraft draft;
  ui::gop::XrayDraft gop_draft;
  ActionList actions;
  // The accessibility tree of the last pass drawn.
  std::vector<orvex::AccessNode> nodes;
};

class PageWindow final : public platform::App {
 public:
  PageWindow(PageScene& scene, orvex::fonts::UiFonts fonts) : scene_(scene), fonts_(std::move(fonts)) {}

  void update(orvex::Ui& ui) override {
    ui.ctx().set_accessibility(true);
    draw(ui);
    scene_.nodes.clear();
    for (const orvex::AccessNode* node : ui.ctx().access_tree().nodes()) scene_.nodes.push_back(*node);
  }

 private:
  void draw(orvex::Ui& ui) {
    orvex::theme::install_for_frame(scene_.light ? Theme::light_theme() : Theme::dark_theme(), ui);
    const Theme theme = orvex::theme::for_ui(ui);
    ui.painter().rect_filled(ui.max_rect(), orvex::CornerRadius{}, theme.background);
    if (scene_.gop) {
      ui::gop::ActionList actions;
      ui::gop::show_page(ui, ui::gop::XrayView{scene_.session, services::i18n::app_catalog(orvex::i18n::Language::English)}, scene_.gop_draft, actions, nullptr);
      return;
    }
    // What the shell does after a pass: the rows follow a changed query.
    ActionList actions;
    show_page(ui, WireView{scene_.session, scene_.rows, false, services::i18n::app_catalog(orvex::i18n::Language::English)}, scene_.draft, actions,
              testing::fixed_split, nullptr);
    scene_.actions.insert(scene_.actions.end(), actions.begin(), actions.end());
    if (!(scene_.committed_query == scene_.draft.packet_query)) {
      scene_.committed_query = scene_.draft.packet_query;
      scene_.rows = domain::packets::filter_and_sort_rows(scene_.session.rtp_packets, scene_.draft.packet_query);
      scene_.draft.selected_packet_id =
          domain::packets::resolve_selection(scene_.session.rtp_packets, scene_.rows, scene_.draft.selected_packet_id);
      ui.ctx().request_repaint();
    }
  }

  PageScene& scene_;
  orvex::fonts::UiFonts fonts_;
};

PageScene scene_for(domain::StreamSession session) {
  PageScene scene;
  scene.rows = domain::packets::filter_and_sort_rows(session.rtp_packets, scene.draft.packet_query);
  scene.session = std::move(session);
  return scene;
}

std::unique_ptr<platform::GlView> open_window(PageScene& scene, platform::LogicalSize size = {1400, 980}) {
  platform::WindowOptions options;
  options.title = "Korvane wire lab";
  options.inner_size = size;
  auto view = std::make_unique<platform::GlView>(options, [&scene](orvex::Context& context, platform::WindowServices& window)
                                                     -> std::unique_ptr<platform::App> {
    orvex::fonts::FontAtlasOptions fonts;
    fonts.screen_scale = window.screen_scale();
    auto built = orvex::fonts::install(context, fonts);
    if (!built.ok()) {
      std::fprintf(stderr, "font atlas: %s\n", built.error_text().c_str());
      return nullptr;
    }
    return std::make_unique<PageWindow>(scene, std::move(*built));
  });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!platform::testing::wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  if (!platform::testing::settle(*view)) return nullptr;
  return view;
}

// Draws a new frame for a scene changed from outside the window, and waits until it settles.
bool redraw(platform::GlView& view) {
  const std::uint64_t before = view.frames_drawn();
  view.update();
  return platform::testing::wait_until([&] { return view.frames_drawn() > before; }) && platform::testing::settle(view);
}

QImage keep(platform::GlView& view, const char* file_name) {
  if (!platform::testing::settle(view)) return {};
  QImage image = view.grabFramebuffer();
  QDir().mkpath(KORVANE_ARTEFACT_DIR);
  image.save(QString(KORVANE_ARTEFACT_DIR) + "/" + file_name);
  return image;
}

class WirePageGui : public ::testing::TestWithParam<bool> {};

TEST_P(WirePageGui, ExampleTraceShowsTheWholeLab) {
  const bool light = GetParam();
  PageScene scene = scene_for(domain::samples::field_sample());
  scene.light = light;
  auto view = open_window(scene);
  ASSERT_TRUE(view);
  const QImage image = keep(*view, light ? "wire-sample-light.png" : "wire-sample-dark.png");
  ASSERT_FALSE(image.isNull());
  const Theme theme = light ? Theme::light_theme() : Theme::dark_theme();
  const ui::kit::PagePalette palette = ui::kit::page_palette(!light);
  EXPECT_GT(count_colour(image, qcolor(theme.background), image.rect()), 10000);
  EXPECT_GT(count_colour(image, qcolor(palette.chart_background), image.rect(), 2), 5000);  // the raw message view
  EXPECT_GT(count_colour(image, qcolor(palette.green), image.rect(), 40), 30);  // "OK" continuity cells (thin text)
  EXPECT_TRUE(scene.actions.empty());
}

INSTANTIATE_TEST_SUITE_P(Themes, WirePageGui, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Light" : "Dark"; });

domain::StreamSession live_probe(backend::shell::UserAgentPreset user_agent, std::uint16_t seconds) {
  korvane::testing::RtspCamera camera({.gop_frames = 10, .fps = 30});
  if (!camera.ok()) return {};
  backend::shell::ProbeRequest request;
  request.url = camera.url("/h264");
  request.transport = domain::TransportPreference::Tcp;
  request.probe_duration_secs = seconds;
  request.user_agent = user_agent;
  std::atomic<bool> cancel{false};
  auto channel = backend::worker::make_channel<backend::worker::WorkerEvent>(100000);
  backend::worker::ProgressRoute progress{channel.first, nullptr, backend::worker::JobTicket{1, 1}};
  auto outcome = backend::probe::run_blocking(request, cancel, progress);
  if (!outcome.ok()) return {};
  return std::move(outcome->primary);
}

TEST(WireLiveGui, ReprobeWithTheLavfPresetReachesTheCamera) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  domain::StreamSession session = live_probe(backend::shell::UserAgentPreset::FfmpegLavf, 4);
  ASSERT_FALSE(session.messages.empty());
  // Every request the camera received carried the preset's User-Agent.
  for (const auto& message : session.messages) {
    if (is_request(message.direction)) {
      EXPECT_NE(message.raw_redacted.find("User-Agent: Lavf61.7.100"), std::string::npos) << message.raw_redacted;
    }
  }
  PageScene scene = scene_for(std::move(session));
  scene.draft.url = "rtsp://127.0.0.1/h264";
  scene.draft.user_agent = UserAgentPreset::FfmpegLavf;
  auto view = open_window(scene);
  ASSERT_TRUE(view);
  const QImage image = keep(*view, "wire-live-lavf.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(count_colour(image, qcolor(ui::kit::page_palette(true).amber), image.rect(), 40), 10);  // marker bits
}

TEST(WireLiveGui, LongCaptureFiltersAndSorts) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  PageScene scene = scene_for(live_probe(backend::shell::UserAgentPreset::Korvane, 10));
  ASSERT_GT(scene.session.rtp_packets.size(), 300u);
  auto view = open_window(scene);
  ASSERT_TRUE(view);
  keep(*view, "wire-live-long.png");
  const std::size_t all_rows = scene.rows.size();

  // The "Frame End (M)" chip, right of the RTP/RTCP switch, keeps only marker rows.
  scene.draft.packet_query.filter = domain::packets::PacketFilter::MarkerOnly;
  ASSERT_TRUE(redraw(*view));
  ASSERT_LT(scene.rows.size(), all_rows);
  for (const std::size_t row : scene.rows) EXPECT_TRUE(scene.session.rtp_packets[row].marker);
  const QImage filtered = keep(*view, "wire-live-marker-filter.png");
  ASSERT_FALSE(filtered.isNull());

  // Sorted by size, descending: the largest payload comes first.
  scene.draft.packet_query.sort_column = domain::packets::PacketSortColumn::Size;
  scene.draft.packet_query.descending = true;
  ASSERT_TRUE(redraw(*view));
  ASSERT_FALSE(scene.rows.empty());
  for (std::size_t i = 1; i < scene.rows.size(); ++i) {
    EXPECT_GE(scene.session.rtp_packets[scene.rows[i - 1]].payload_size, scene.session.rtp_packets[scene.rows[i]].payload_size);
  }
  keep(*view, "wire-live-sorted-size.png");
}

TEST(GopPageGui, ExampleTraceZoomedAndPaged) {
  domain::StreamSession session = domain::samples::field_sample();
  PageScene scene = scene_for(std::move(session));
  scene.gop = true;
  scene.gop_draft.gop_zoom = 24;
  scene.gop_draft.gop_window_start = 1;
  scene.gop_draft.selected_frame = 2;
  auto view = open_window(scene);
  ASSERT_TRUE(view);
  const QImage image = keep(*view, "gop-sample-zoom24.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(count_colour(image, qcolor(ui::kit::page_palette(true).chart_background), image.rect(), 2), 5000);
}

std::optional<orvex::AccessNode> node_labelled(const PageScene& scene, std::string_view label) {
  for (const orvex::AccessNode& node : scene.nodes) {
    if (node.label && *node.label == label) return node;
  }
  return std::nullopt;
}

// In a window 440 wide the packet card's header and the GOP navigation row go on to further
// lines instead of running past the window's edge.
TEST(NarrowWindowGui, PacketHeaderAndGopNavigationWrap) {
  constexpr float kWidth = 440;
  PageScene scene = scene_for(domain::samples::field_sample());
  auto view = open_window(scene, {int(kWidth), 980});
  ASSERT_TRUE(view);
  ASSERT_FALSE(keep(*view, "wire-narrow-440.png").isNull());
  const auto inside = [&](const std::optional<orvex::AccessNode>& node) {
    return node && node->bounds.min.x >= 0 && node->bounds.max.x <= kWidth;
  };
  const auto rtp = node_labelled(scene, "RTP (" + std::to_string(scene.session.rtp_packets.size()) + ")");
  const auto all = node_labelled(scene, "All");
  const auto large = node_labelled(scene, "Large >=1200B");
  const auto search = node_labelled(scene, "Filter seq, SSRC, PT, warning...");
  ASSERT_TRUE(rtp && all && large && search) << scene.nodes.size();
  for (const auto& node : {rtp, all, large, search}) EXPECT_TRUE(inside(node)) << *node->label;
  // The filters go below the title and the switch; the search field keeps the right end and
  // the chips that do not fit beside it go on below it.
  EXPECT_GT(all->bounds.min.y, rtp->bounds.max.y);
  EXPECT_GT(search->bounds.max.x, large->bounds.max.x);
  EXPECT_GT(all->bounds.min.y, search->bounds.max.y);

  scene.gop = true;
  scene.gop_draft.gop_zoom = 24;
  scene.gop_draft.gop_window_start = 1;
  ASSERT_TRUE(redraw(*view));
  ASSERT_FALSE(keep(*view, "gop-narrow-440.png").isNull());
  const auto zoom = node_labelled(scene, "24f");
  const auto prev = node_labelled(scene, "Prev");
  const auto next = node_labelled(scene, "Next");
  ASSERT_TRUE(zoom && prev && next) << scene.nodes.size();
  for (const auto& node : {zoom, prev, next}) EXPECT_TRUE(inside(node)) << *node->label;
  EXPECT_GT(next->bounds.min.y, zoom->bounds.max.y);
}

// The GOP header's export button keeps to the right end of the heading's line while the two fit
// side by side; in a narrower window it goes on to a line of its own below the heading, whose
// title and subtitle wrap within the card, so nothing is drawn under or beside it.
struct GopHeaderCase {
  int width;
  bool button_below;
};

class GopHeaderGui : public ::testing::TestWithParam<GopHeaderCase> {};

TEST_P(GopHeaderGui, ExportButtonBesideOrBelowTheHeading) {
  const GopHeaderCase wanted = GetParam();
  PageScene scene = scene_for(domain::samples::field_sample());
  scene.gop = true;
  auto view = open_window(scene, {wanted.width, 700});
  ASSERT_TRUE(view);
  const std::string file_name = "gop-header-" + std::to_string(wanted.width) + ".png";
  const QImage image = keep(*view, file_name.c_str());
  ASSERT_FALSE(image.isNull());
  const auto button = node_labelled(scene, "Extract Raw Annex-B (.h264)");
  ASSERT_TRUE(button) << scene.nodes.size();
  const orvex::Rect at = button->bounds;
  EXPECT_GE(at.min.x, 0);
  EXPECT_LE(at.max.x, float(wanted.width));

  const Theme theme = Theme::dark_theme();
  const QRect beside(0, int(at.min.y), int(at.min.x) - 4, int(at.height()));
  const int title_beside = count_colour(image, qcolor(theme.text), beside, 40);
  const int subtitle_beside = count_colour(image, qcolor(theme.text_muted), beside, 24);
  const QRect above(0, 0, wanted.width, int(at.min.y));
  if (wanted.button_below) {
    EXPECT_EQ(title_beside, 0);
    EXPECT_EQ(subtitle_beside, 0);
    EXPECT_GT(count_colour(image, qcolor(theme.text), above, 40), 50);
  } else {
    EXPECT_GT(title_beside, 50);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, GopHeaderGui,
                         ::testing::Values(GopHeaderCase{440, true}, GopHeaderCase{760, true}, GopHeaderCase{1100, false}),
                         [](const ::testing::TestParamInfo<GopHeaderCase>& info) { return std::to_string(info.param.width); });

}  // namespace
}  // namespace korvane::ui::wire
