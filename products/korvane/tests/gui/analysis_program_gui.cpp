// The wire lab and the GOP x-ray of the real program in a real window under Xvfb: the
// program's own App with its window frame, its worker and its real capture import,
// driven with the pointer and the keyboard through the X server as a person would (xdotool),
// and observed through its accessibility tree, its state and screenshots kept for review.
// Every key pressed is released before the test goes on, also when an assertion fails.
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "program/gui_road.hpp"
#include "domain/packets/packet_query.hpp"
#include "runner/gl_view.hpp"
#include "support/test_scene.hpp"
#include "synthetic_capture.hpp"
#include "testing/process.hpp"
#include "testing/rtsp_camera.hpp"
#include "testing/temp_folder.hpp"
#include "theme/theme.hpp"
#include "ui/gop/chart_layout.hpp"
#include "model/app.hpp"

namespace korvane::program {
namespace {

using korvane::testing::run_process;
using platform::testing::wait_until;
using model::WorkspaceTab;
using domain::packets::PacketSortColumn;

// Waits until a window has drawn what follows an input. An idle window goes quiet soon; one that
// shows a running probe draws at each of its progress reports and never does, and waiting for
// it to go quiet would outlast the probe. That wait ends after a bounded time instead, with the
// frames drawn since the input. True when the window went quiet.
bool drawn_after_input(platform::GlView& view) {
  constexpr int kQuietMs = 400;
  constexpr int kStillDrawingMs = 2000;
  QElapsedTimer timer;
  timer.start();
  std::uint64_t seen = view.frames_drawn();
  while (true) {
    QTest::qWait(kQuietMs);
    const std::uint64_t now = view.frames_drawn();
    if (now == seen) return true;
    seen = now;
    if (timer.elapsed() >= kStillDrawingMs) return false;
  }
}

// The program's App, with its accessibility tree kept after every pass for the test to read.
class Recorder final : public platform::App {
 public:
  Recorder(std::unique_ptr<platform::App> inner, std::vector<orvex::AccessNode>& nodes)
      : inner_(std::move(inner)), nodes_(nodes) {}
  model::App& program() { return static_cast<model::App&>(*inner_); }

  void update(orvex::Ui& ui) override {
    ui.ctx().set_accessibility(true);
    inner_->update(ui);
    nodes_.clear();
    for (const orvex::AccessNode* node : ui.ctx().access_tree().nodes()) nodes_.push_back(*node);
  }

 private:
  std::unique_ptr<platform::App> inner_;
  std::vector<orvex::AccessNode>& nodes_;
};

class ProgramWindow {
 public:
  // Starts the program on `target` with a preferences folder of its own, holding `settings_json`
  // when it is given.
  explicit ProgramWindow(std::string target, std::string_view settings_json = {}) {
    ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    if (!settings_json.empty()) {
      const auto folder = config_.path() / "tollvik-software" / "korvane";
      std::filesystem::create_directories(folder);
      std::ofstream(folder / "settings.json") << settings_json;
    }
    const platform::WindowOptions options = native_window_options(kProductId, kWindowTitle);
    view_ = std::make_unique<platform::GlView>(
        options, [this, target](orvex::Context& context, platform::WindowServices& window) -> std::unique_ptr<platform::App> {
          auto recorder = std::make_unique<Recorder>(program::create_app(context, window, target), nodes_);
          recorder_ = recorder.get();
          return recorder;
        });
    view_->show();
    opened_ = QTest::qWaitForWindowExposed(view_.get()) && wait_until([&] { return view_->frames_drawn() > 0; });
  }
  ~ProgramWindow() {
    view_.reset();
    // Nothing stays pressed for the tests after this one.
    run_process({"xdotool", "keyup", "Down", "Up", "BackSpace", "mouseup", "1", "mouseup", "4", "mouseup", "5"});
  }

  bool opened() const { return opened_ && recorder_ != nullptr; }
  model::App& program() { return recorder_->program(); }
  platform::GlView& view() { return *view_; }

  std::optional<orvex::AccessNode> node(std::string_view label) const {
    for (const orvex::AccessNode& node : nodes_) {
      if (node.label && *node.label == label) return node;
    }
    return std::nullopt;
  }
  // Waits until a node with the label is on screen.
  std::optional<orvex::AccessNode> wait_node(std::string_view label) {
    std::optional<orvex::AccessNode> found;
    wait_until([&] { return (found = node(label)).has_value(); }, 60000);
    return found;
  }
  std::string labels() const {
    std::string all;
    for (const orvex::AccessNode& node : nodes_) {
      if (node.label) all += *node.label + " | ";
    }
    return all;
  }

  QPoint on_screen(orvex::Vec2 point) const {
    return view_->mapToGlobal(QPoint(static_cast<int>(point.x), static_cast<int>(point.y)));
  }
  void move_to(orvex::Vec2 point) {
    const QPoint at = on_screen(point);
    run_process({"xdotool", "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())});
  }
  // Clicks the middle of the node and waits for the window to draw what follows.
  bool click(std::string_view label) {
    const auto target = wait_node(label);
    if (!target) return false;
    click_at(target->bounds.center());
    return true;
  }
  void click_at(orvex::Vec2 point) {
    move_to(point);
    run_process({"xdotool", "click", "1"});
    (void)drawn_after_input(*view_);
  }
  // Wheel steps over a point: button 4 scrolls up, 5 down.
  void wheel(orvex::Vec2 point, int button, int steps) {
    move_to(point);
    run_process({"xdotool", "click", "--repeat", std::to_string(steps), "--delay", "30", std::to_string(button)});
  }
  // Keys go through the X server's own input to the focused window, never to a window id.
  void focus() { run_process({"xdotool", "windowfocus", "--sync", std::to_string(view_->winId())}); }
  void type(const std::string& text) {
    focus();
    run_process({"xdotool", "type", "--delay", "40", text});
    (void)drawn_after_input(*view_);
  }
  void key(const std::string& name) {
    focus();
    run_process({"xdotool", "key", name});
    (void)drawn_after_input(*view_);
  }

  QImage keep(const std::string& file_name) {
    (void)drawn_after_input(*view_);
    QImage image = view_->grabFramebuffer();
    QDir().mkpath(KORVANE_ARTEFACT_DIR);
    image.save(QString::fromStdString(std::string(KORVANE_ARTEFACT_DIR) + "/" + file_name));
    return image;
  }

 private:
  korvane::testing::TempFolder config_{"korvane-analysis-window"};
  std::vector<orvex::AccessNode> nodes_;
  Recorder* recorder_ = nullptr;
  std::unique_ptr<platform::GlView> view_;
  bool opened_ = false;
};

// The GOP chart's rectangle: the box of the chart background's pixels above `above_y` (nothing
// else on the page has that colour), widened by the 1-pixel border drawn inside it.
std::optional<orvex::Rect> chart_rect(const QImage& image, int above_y) {
  const QRgb background = platform::testing::qcolor(ui::gop::gop_colors(true).background).rgb() & 0xFFFFFF;
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < std::min(above_y, image.height()); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != background) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 - x0 < 100 || y1 - y0 < 50) return std::nullopt;
  return orvex::Rect{{float(x0 - 1), float(y0 - 1)}, {float(x1 + 2), float(y1 + 2)}};
}

// A capture longer than the session keeps: its RTP table holds the 25,000-row maximum.
class LongReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new korvane::testing::TempFolder("korvane-long-replay");
    capture_ = (folder_->path() / "long-replay.pcap").string();
    bench::CaptureShape shape;
    shape.megabits_per_second = 2;
    shape.fragment_bytes = 300;
    packets_ = bench::write_synthetic_capture(capture_, 10'000'000, shape).rtp_packets;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // The program opened on the capture, its table on screen in the wire lab.
  static bool open_wire_lab(ProgramWindow& window) {
    if (!window.opened()) return false;
    if (!wait_until([&] { return window.program().session().rtp_packets.size() == domain::kMaxRtpPacketRows; }, 120000)) {
      return false;
    }
    return window.click("Wire & RTP") && window.wait_node("Row 1").has_value();
  }

  static bool rows_match_query(model::App& program) {
    const auto& packets = program.session().rtp_packets;
    return program.packet_rows() == domain::packets::filter_and_sort_rows(packets, program.workspace().packet_query);
  }

  static korvane::testing::TempFolder* folder_;
  static std::string capture_;
  static std::uint64_t packets_;
};
korvane::testing::TempFolder* LongReplay::folder_ = nullptr;
std::string LongReplay::capture_;
std::uint64_t LongReplay::packets_ = 0;

TEST_F(LongReplay, WireLabSortsFiltersAndSelectsWithPointerAndKeys) {
  ASSERT_GT(packets_, domain::kMaxRtpPacketRows);
  ProgramWindow window(capture_);
  ASSERT_TRUE(open_wire_lab(window)) << window.labels();
  model::App& program = window.program();
  EXPECT_EQ(program.tab(), WorkspaceTab::WireLab);
  ASSERT_EQ(program.packet_rows().size(), domain::kMaxRtpPacketRows);
  window.keep("program-wire-replay-25k.png");

  // Header clicks: Size sorts, a second click turns the direction, PT is not sortable.
  ASSERT_TRUE(window.click("Size"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().packet_query.sort_column == PacketSortColumn::Size; }));
  const bool first_direction = program.workspace().packet_query.descending;
  ASSERT_TRUE(window.click("Size"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().packet_query.descending != first_direction; }));
  // PT (58 px) follows RTP TS; a header that does not sort reports no control, so it is clicked
  // by its place.
  const auto rtp_ts = window.node("RTP TS");
  ASSERT_TRUE(rtp_ts);
  window.click_at({rtp_ts->bounds.max.x + 29, rtp_ts->bounds.center().y});
  EXPECT_EQ(program.workspace().packet_query.sort_column, PacketSortColumn::Size);
  ASSERT_TRUE(wait_until([&] { return rows_match_query(program); }));
  const auto& packets = program.session().rtp_packets;
  const auto& rows = program.packet_rows();
  const bool descending = program.workspace().packet_query.descending;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto before = packets[rows[i - 1]].payload_size;
    const auto after = packets[rows[i]].payload_size;
    ASSERT_TRUE(descending ? before >= after : before <= after) << i;
  }
  window.keep("program-wire-replay-sorted-size.png");
  for (const char* column : {"#", "Offset", "Seq", "RTP TS"}) {
    ASSERT_TRUE(window.click(column)) << column;
    EXPECT_TRUE(wait_until([&] { return rows_match_query(program); })) << column;
  }
  EXPECT_EQ(program.workspace().packet_query.sort_column, PacketSortColumn::RtpTimestamp);

  // Typing into the search field filters on the next pass; clearing it brings every row back.
  ASSERT_TRUE(window.click("Filter seq, SSRC, PT, warning..."));
  window.type("777");
  ASSERT_TRUE(wait_until([&] { return program.workspace().packet_query.query == "777"; })) << program.workspace().packet_query.query;
  ASSERT_TRUE(wait_until([&] { return rows_match_query(program); }));
  EXPECT_LT(program.packet_rows().size(), domain::kMaxRtpPacketRows);
  EXPECT_FALSE(program.packet_rows().empty());
  window.keep("program-wire-replay-filtered.png");
  window.key("BackSpace");
  ASSERT_TRUE(wait_until([&] { return program.workspace().packet_query.query == "77"; }));
  ASSERT_TRUE(window.click("Clear search"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().packet_query.query.empty() && rows_match_query(program); }));
  EXPECT_EQ(program.packet_rows().size(), domain::kMaxRtpPacketRows);

  // A row click selects its packet, which the inspector beside the table shows; Down and Up
  // move the selection from the focused row.
  ASSERT_TRUE(window.click("Row 3"));
  const auto id_at = [&](std::size_t row) { return program.session().rtp_packets[program.packet_rows()[row]].id; };
  ASSERT_TRUE(wait_until([&] { return program.workspace().selected_packet == id_at(2); }));
  window.key("Down");
  EXPECT_TRUE(wait_until([&] { return program.workspace().selected_packet == id_at(3); }));
  window.key("Down");
  window.key("Up");
  EXPECT_TRUE(wait_until([&] { return program.workspace().selected_packet == id_at(3); }));
  window.keep("program-wire-replay-selected.png");
}

TEST_F(LongReplay, GopXrayZoomsPagesAndSelects) {
  ProgramWindow window(capture_);
  ASSERT_TRUE(window.opened());
  model::App& program = window.program();
  ASSERT_TRUE(wait_until([&] { return !program.session().access_units.empty(); }, 120000));
  const std::size_t units = program.session().access_units.size();
  ASSERT_GT(units, 128u);
  ASSERT_TRUE(window.click("GOP & Codec"));
  ASSERT_TRUE(window.wait_node("Next").has_value()) << window.labels();
  EXPECT_EQ(program.workspace().gop_window_span, 128u);
  window.keep("program-gop-replay-128.png");

  ASSERT_TRUE(window.click("24f"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().gop_window_span == 24; }));
  ASSERT_TRUE(window.click("Next"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().gop_window_start == 12; }));
  ASSERT_TRUE(window.click("Next"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().gop_window_start == 24; }));
  ASSERT_TRUE(window.click("Prev"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().gop_window_start == 12; }));
  window.keep("program-gop-replay-24-paged.png");

  // A click on a bar selects its access unit; the window stays where it is.
  const std::uint64_t start = program.workspace().gop_window_start;
  const std::size_t offset = 5;
  const std::size_t target = start + offset;
  ASSERT_NE(program.workspace().selected_access_unit, target);
  const auto zoom_row = window.node("24f");
  ASSERT_TRUE(zoom_row);
  const QImage before = window.keep("program-gop-replay-before-bar-click.png");
  const auto chart = chart_rect(before, int(zoom_row->bounds.min.y));
  ASSERT_TRUE(chart) << "no chart on screen";
  const ui::gop::Plot plot = ui::gop::plot_area(*chart);
  const auto& all_units = program.session().access_units;
  const std::span<const domain::AccessUnitFrame> shown(all_units.data() + start, 24);
  const ui::gop::Column bar = ui::gop::column(plot, 24, offset, shown[offset].total_bytes, ui::gop::max_bytes(shown));
  const QRect outline_edge(int(bar.bx0 - 4), int(bar.bar_top), 3, std::max(int(plot.bottom - bar.bar_top), 1));
  const QColor white(255, 255, 255);
  EXPECT_LT(platform::testing::count_colour(before, white, outline_edge, 24), outline_edge.height() / 2);
  window.click_at({(bar.sx0 + bar.sx1) / 2, plot.bottom - 2});
  ASSERT_TRUE(wait_until([&] { return program.workspace().selected_access_unit == target; }))
      << "selected " << program.workspace().selected_access_unit.value_or(9999) << ", wanted " << target;
  EXPECT_EQ(program.workspace().gop_window_start, start);
  // The selected bar is outlined in white (the dark theme's selection colour).
  const QImage after = window.keep("program-gop-replay-bar-selected.png");
  EXPECT_GE(platform::testing::count_colour(after, white, outline_edge, 24), outline_edge.height());

  ASSERT_TRUE(window.click("All (" + std::to_string(units) + "f)"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().gop_window_span == units && program.workspace().gop_window_start == 0; }));
  EXPECT_FALSE(window.node("Next"));
  EXPECT_FALSE(window.node("Prev"));
  window.keep("program-gop-replay-all.png");
}

// A window that keeps drawing, as one showing a running probe does, and one that goes quiet: the
// wait after an input ends soon for both, for the first once it has drawn frames since.
TEST(WindowDriver, WaitAfterInputEndsSoonAlsoWhileTheWindowKeepsDrawing) {
  platform::testing::SceneState state;
  state.extra = [](orvex::Ui& ui) { ui.ctx().request_repaint_after(0.1); };
  auto view = platform::testing::open_scene_window(state, 120, 60, platform::testing::Placement::corner);
  ASSERT_NE(view, nullptr);
  QElapsedTimer timer;
  timer.start();
  const std::uint64_t before = view->frames_drawn();
  EXPECT_FALSE(drawn_after_input(*view));
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_GT(view->frames_drawn(), before + 3);

  state.extra = nullptr;
  timer.restart();
  EXPECT_TRUE(drawn_after_input(*view));
  EXPECT_LT(timer.elapsed(), 10000);
}

std::string notice_text(const model::App& program) {
  return program.notice() ? "\nnotice: " + program.notice()->title + ": " + program.notice()->text : "\nno notice";
}

// The rows of the RTP table on screen ("Row n" counts from 1 in display order). The table's one
// Tab stop stands for the row Tab enters at even while that row is scrolled away, as a node over
// the whole body: a row on screen is a row high.
bool row_shown(const ProgramWindow& window, std::size_t row) {
  const auto node = window.node("Row " + std::to_string(row));
  return node && node->bounds.height() < 2 * 34;
}

// A probe of the GStreamer camera, then a re-probe with the "FFmpeg (Lavf)" User-Agent: while it
// runs, the RTP table keeps its last row in view, stops following on a wheel step up and follows
// again once the user scrolls back to the bottom; the camera receives the new User-Agent. Every
// step while the re-probe runs must end well within its 30 seconds.
TEST(LiveProbeWindow, ReprobeWithLavfFollowsTheNewestRowUntilScrolledUp) {
  if (const auto missing = korvane::testing::rtsp_camera_missing()) GTEST_SKIP() << *missing;
  korvane::testing::RtspCamera camera({.gop_frames = 10, .fps = 30});
  ASSERT_TRUE(camera.ok()) << camera.error();
  // Long enough a probe to be looked at while it runs, on a loaded machine too.
  ProgramWindow window(camera.url("/h264"), R"({"probe_duration_secs": 30, "default_transport": "tcp"})");
  ASSERT_TRUE(window.opened());
  model::App& program = window.program();
  ASSERT_TRUE(wait_until([&] { return !program.probe_job() && program.session().rtp_packets.size() > 100; }, 120000))
      << program.session().rtp_packets.size();
  const auto first_requests = camera.requests();
  ASSERT_TRUE(first_requests && !first_requests->empty());
  for (const std::string& request : *first_requests) EXPECT_EQ(request.find("Lavf"), std::string::npos) << request;

  const std::size_t rows = program.packet_rows().size();
  ASSERT_TRUE(window.click("Wire & RTP"));
  // No probe runs: the table opens at its first row.
  ASSERT_TRUE(window.wait_node("Row 1").has_value()) << window.labels();
  EXPECT_FALSE(row_shown(window, rows));

  ASSERT_TRUE(window.click("FFmpeg (Lavf)"));
  ASSERT_TRUE(wait_until([&] { return program.workspace().user_agent == model::UserAgentPreset::FfmpegLavf; }));
  EXPECT_FALSE(program.probe_job()) << "choosing a preset alone starts nothing";
  ASSERT_TRUE(window.click("Re-Probe with UA"));
  ASSERT_TRUE(wait_until([&] { return program.probe_job().has_value() || program.tab() == WorkspaceTab::Overview; }))
      << window.labels() << notice_text(program);
  // The probe opens the diagnosis tab; the user goes back to the wire lab.
  ASSERT_TRUE(wait_until([&] { return program.tab() == WorkspaceTab::Overview; }));
  ASSERT_TRUE(program.probe_job().has_value()) << notice_text(program) << "\nurl: " << program.workspace().url
                                               << "\nmessages: " << program.session().messages.size();
  ASSERT_TRUE(window.click("Wire & RTP"));
  ASSERT_TRUE(wait_until([&] { return row_shown(window, rows); })) << window.labels() << notice_text(program);
  EXPECT_FALSE(row_shown(window, 1));
  ASSERT_TRUE(program.probe_job().has_value()) << "the probe ended before the table was seen following";
  window.keep("program-wire-live-following.png");

  // A wheel step up stops the following; later frames leave the view where the user put it.
  const auto last = window.node("Row " + std::to_string(rows));
  ASSERT_TRUE(last);
  const orvex::Vec2 inside_table{last->bounds.center().x, last->bounds.center().y - 120};
  window.wheel(inside_table, 4, 5);
  ASSERT_TRUE(wait_until([&] { return !row_shown(window, rows); })) << window.labels();
  const std::uint64_t frames = window.view().frames_drawn();
  window.move_to({inside_table.x, inside_table.y - 24});
  window.move_to(inside_table);
  wait_until([&] { return window.view().frames_drawn() > frames + 3; }, 3000);
  EXPECT_FALSE(row_shown(window, rows));
  ASSERT_TRUE(program.probe_job().has_value()) << "the probe ended before the table was seen not following";
  window.keep("program-wire-live-scrolled-up.png");

  // Back at the bottom, the table follows again.
  window.wheel(inside_table, 5, 8);
  ASSERT_TRUE(wait_until([&] { return row_shown(window, rows); })) << window.labels();
  const std::uint64_t later = window.view().frames_drawn();
  window.move_to({inside_table.x, inside_table.y - 24});
  window.move_to(inside_table);
  wait_until([&] { return window.view().frames_drawn() > later + 3; }, 3000);
  EXPECT_TRUE(row_shown(window, rows));
  EXPECT_TRUE(program.probe_job().has_value()) << "the probe ended before the table was seen following again";

  // The re-probe's session comes in: every request of it carried the preset's User-Agent, as
  // the camera saw them and as the transcript shows them.
  ASSERT_TRUE(wait_until([&] { return !program.probe_job(); }, 120000));
  const auto requests = camera.requests();
  ASSERT_TRUE(requests);
  ASSERT_GT(requests->size(), first_requests->size());
  for (std::size_t i = first_requests->size(); i < requests->size(); ++i) {
    EXPECT_NE((*requests)[i].find(" Lavf"), std::string::npos) << (*requests)[i];
  }
  ASSERT_FALSE(program.session().messages.empty());
  for (const auto& message : program.session().messages) {
    if (message.direction.starts_with("client")) {
      EXPECT_NE(message.raw_redacted.find("User-Agent: Lavf"), std::string::npos) << message.raw_redacted;
    }
  }
  // The table shows the new session where the user left it: its scroll position is kept.
  ASSERT_TRUE(window.click("Wire & RTP"));
  const std::string switch_label = "RTP (" + std::to_string(program.session().rtp_packets.size()) + ")";
  ASSERT_TRUE(window.wait_node(switch_label).has_value()) << window.labels();
  ASSERT_TRUE(wait_until([&] { return window.labels().find("Row ") != std::string::npos; })) << window.labels();
  window.keep("program-wire-live-lavf-session.png");
}

}  // namespace
}  // namespace korvane::program
