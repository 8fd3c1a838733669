/*
 * Draws a fixed scene in a real window and gives tests the means to drive and observe it.
 * `open_scene_window` builds the window, whose callback makes the scene through `make_test_scene`.
 * Scene and test share one `SceneState`: the test sets inputs such as `light` and `extra`, and
 * each update writes back events, frame counts and widget rectangles. `wait_until` and `settle`
 * keep the Qt event loop turning while a test waits, which is what lets those frames be drawn.
 */
#include "support/test_scene.hpp"

#include "components/badge/badge.hpp"
#include "fonts/install.hpp"
#include "i18n/component_catalog.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace korvane::platform::testing {
namespace {

using orvex::ButtonVariant;
using orvex::Color;
using orvex::CornerRadius;
using orvex::FontId;
using orvex::Rect;
using orvex::Sense;
using orvex::Theme;
using orvex::Tone;
using orvex::Vec2;
namespace fonts = orvex::fonts;
namespace i18n = orvex::i18n;

// Long enough that a stray frame from the window system would have arrived; only used to
// watch for frames that must NOT come.
constexpr int quiet_period_ms = 400;
constexpr float row_size = 13.0f;

// Describes a hand-painted button to assistive clients, since painting a rectangle and text says
// nothing about its role. `selected` stays empty for a plain button and is given only for a
// toggle. The node may be null, and then nothing is reported.
void report_button(orvex::Ui& ui, const orvex::Response& response, std::string label,
                   std::optional<bool> selected = std::nullopt) {
  orvex::WidgetAccessInfo info;
  info.kind = orvex::WidgetKind::button;
  info.label = std::move(label);
  info.selected = selected;
  if (orvex::AccessNode* node = ui.ctx().access_node(response.id, ui.access_parent())) {
    orvex::fill_node(*node, info);
  }
}

void text_cell(orvex::Ui& ui, std::string_view text, const FontId& font, float width, Color color) {
  // The cell takes its full width whatever the text's length, which keeps the columns of
  // successive rows aligned. The anchor 0, 0.5 puts the text's left edge at the cell's left and
  // centres it vertically.
  const Rect cell = ui.allocate_exact_size(Vec2{width, 20}, Sense::hover()).rect;
  ui.painter().text(Vec2{cell.left(), cell.center().y}, Vec2{0, 0.5f}, text, font, color);
}

class TestScene final : public App {
 public:
  TestScene(SceneState& state, fonts::UiFonts fonts) : state_(state), fonts_(std::move(fonts)) {}

  void update(orvex::Ui& ui) override {
    // A frame can run `update` in more than one pass. Counting and recording only in pass 0 keeps
    // one frame from counting twice and one event from being stored twice.
    if (ui.ctx().pass_index() == 0) {
      ++state_.frames;
      bool focus_changed = false;
      for (const auto& event : ui.ctx().input().events()) {
        state_.events.push_back(event);
        focus_changed = focus_changed || std::holds_alternative<orvex::WindowFocus>(event);
      }
      // Frames that carry a focus change are left out of this count, because the window system can
      // cause them at any time. Tests that expect an exact number of frames compare this one.
      if (!focus_changed) ++state_.frames_without_focus_change;
    }
    orvex::theme::install_for_frame(state_.light ? Theme::light_theme() : Theme::dark_theme(), ui);
    const Theme theme = orvex::theme::for_ui(ui);
    // The lists are rebuilt in every pass, so they hold the five entries of the latest pass
    // instead of growing with each frame.
    state_.badges.clear();
    state_.swatches.clear();
    // Painted first so that it lies beneath everything else. It covers the whole area, while the
    // content is inset by 16, which leaves a margin of plain background.
    ui.painter().rect_filled(ui.max_rect(), CornerRadius::same(0), theme.background);
    orvex::Ui content = ui.new_child(orvex::UiBuilder().with_max_rect(ui.max_rect().shrink(16)));

    text_cell(content, state_.light ? "Light theme" : "Dark theme",
              FontId{18, std::string(fonts::family::emphasis)}, 300, theme.text);
    content.horizontal([&](orvex::Ui& row) {
      text_cell(row, "", FontId::proportional(11), 70, theme.text_muted);
      text_cell(row, "body 400", FontId::proportional(11), 200, theme.text_muted);
      text_cell(row, "button 500", FontId::proportional(11), 200, theme.text_muted);
      text_cell(row, "heading 600", FontId::proportional(11), 200, theme.text_muted);
    });
    // One row per language shows the same catalogue word in three font families, under the column
    // headings above: a 70-wide code, then three cells of 200.
    for (const i18n::Language language : i18n::kAllLanguages) {
      const std::string text(i18n::component_catalog(language).lookup("window.restore"));
      content.horizontal([&](orvex::Ui& row) {
        text_cell(row, i18n::language_code(language), FontId::proportional(11), 70, theme.text_muted);
        text_cell(row, text, FontId{row_size, std::string(fonts::family::proportional)}, 200, theme.text);
        text_cell(row, text, FontId{row_size, std::string(fonts::family::button)}, 200, theme.text);
        text_cell(row, text, FontId{row_size, std::string(fonts::family::emphasis)}, 200, theme.text);
      });
    }
    content.add_space(12);
    content.horizontal([&](orvex::Ui& row) {
      const std::pair<Tone, const char*> badges[] = {{Tone::neutral, "Standby"},
                                                    {Tone::accent, "Probing"},
                                                    {Tone::success, "Live"},
                                                    {Tone::warning, "Reconnecting"},
                                                    {Tone::danger, "Error"}};
      for (const auto& [tone, word] : badges) {
        // The rectangle is stored with its tone, so a test can find the badge's pixels without
        // knowing the layout.
        state_.badges.emplace_back(tone, orvex::badge::show(row, word, tone).rect);
      }
    });
    content.add_space(12);
    content.horizontal([&](orvex::Ui& row) {
      const std::pair<ButtonVariant, const char*> variants[] = {{ButtonVariant::Primary, "Primary"},
                                                               {ButtonVariant::Secondary, "Secondary"},
                                                               {ButtonVariant::Ghost, "Ghost"},
                                                               {ButtonVariant::DangerSoft, "Danger soft"},
                                                               {ButtonVariant::Danger, "Danger"}};
      for (const auto& [variant, word] : variants) {
        const orvex::ToneColors colors = orvex::theme::tone_colors(theme, variant, false);
        const Rect swatch = row.allocate_exact_size(Vec2{110, 30}, Sense::hover()).rect;
        row.painter().rect_filled(swatch, CornerRadius::same(6), colors.fill);
        row.painter().text(swatch.center(), Vec2{0.5f, 0.5f}, word,
                           FontId{row_size, std::string(fonts::family::button)}, colors.content);
        state_.swatches.emplace_back(variant, swatch);
      }
    });
    content.add_space(12);
    content.horizontal([&](orvex::Ui& row) {
      const orvex::ToneColors primary = orvex::theme::tone_colors(theme, ButtonVariant::Primary, false);
      const orvex::Response probe = row.allocate_exact_size(Vec2{96, 28}, Sense::click_sense());
      row.painter().rect_filled(probe.rect, CornerRadius::same(6), primary.fill);
      row.painter().text(probe.rect.center(), Vec2{0.5f, 0.5f}, "Probe",
                         FontId{row_size, std::string(fonts::family::button)}, primary.content);
      report_button(row, probe, "Probe");

      const orvex::Response follow = row.allocate_exact_size(Vec2{96, 28}, Sense::click_sense());
      // The click is handled before the colours are chosen and the state is reported, so the frame
      // that receives the click already shows and announces the new value.
      if (follow.clicked()) {
        state_.follow_on = !state_.follow_on;
        ++state_.follow_clicks;
      }
      const orvex::ToneColors toggle = orvex::theme::tone_colors(theme, ButtonVariant::Secondary, state_.follow_on);
      row.painter().rect_filled(follow.rect, CornerRadius::same(6), toggle.fill);
      row.painter().text(follow.rect.center(), Vec2{0.5f, 0.5f}, "Follow",
                         FontId{row_size, std::string(fonts::family::button)}, toggle.content);
      report_button(row, follow, "Follow", state_.follow_on);
      // Stored after each layout, so a test can aim a real mouse click at the toggle.
      state_.follow_rect = follow.rect;
    });
    // The test's own widgets are added last and get the outer `ui`, not the inset `content`.
    if (state_.extra) state_.extra(ui);
  }

 private:
  // Only a reference is held, so the state must outlive the window that owns the scene.
  SceneState& state_;
  fonts::UiFonts fonts_;
};

}  // namespace

std::unique_ptr<App> make_test_scene(orvex::Context& context, WindowServices& window, SceneState& state) {
  fonts::FontAtlasOptions options;
  // The atlas is built for the scale of the screen the window is on.
  options.screen_scale = window.screen_scale();
  auto built = fonts::install(context, options);
  if (!built.ok()) {
    std::fprintf(stderr, "font atlas: %s\n", built.error_text().c_str());
    return nullptr;
  }
  // The size is read before the next line moves the fonts out of `built`.
  state.atlas = built->atlas_size();
  return std::make_unique<TestScene>(state, std::move(*built));
}

std::unique_ptr<GlView> open_scene_window(SceneState& state, int width, int height, Placement placement) {
  WindowOptions options;
  options.title = "Korvane test scene";
  options.inner_size = {width, height};
  options.centred = placement == Placement::centred;
  // The callback captures `state` by reference, so the caller must keep it alive as long as the
  // window.
  auto view = std::make_unique<GlView>(options, [&state](orvex::Context& context, WindowServices& window) {
    return make_test_scene(context, window, state);
  });
  view->show();
  // Being exposed does not mean that a frame has been drawn. The second wait ensures that the
  // scene has run once and its rectangles are filled in; if either wait fails, the window is
  // destroyed and null is returned.
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  return view;
}

korvane::testing::ProcessRun run_with_event_loop(std::vector<std::string> argv, std::chrono::milliseconds time_limit) {
  // Error output is captured, and the event loop turns while the child runs so that it can get
  // answers from this process's windows.
  return korvane::testing::run_process(
      std::move(argv), {.standard_error = korvane::testing::StandardError::capture,
                        .while_waiting = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); },
                        .time_limit = time_limit});
}

// The condition is tested before the first wait, so one that already holds returns true at once,
// even with a timeout of 0. `qWait` processes events between tests, so the condition may depend on
// frames or input.
bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout_ms) return false;
    QTest::qWait(5);
  }
  return true;
}

bool settle(GlView& view) {
  // A window that keeps drawing for this long never goes idle.
  constexpr int give_up_ms = 30000;
  QElapsedTimer timer;
  timer.start();
  // The window counts as idle once a whole 400 ms period passes without a new frame. If the count
  // goes from 5 to 7 in the first period and stays at 7 in the second, the call returns true after
  // about 800 ms.
  std::uint64_t seen = view.frames_drawn();
  while (timer.elapsed() < give_up_ms) {
    QTest::qWait(quiet_period_ms);
    if (view.frames_drawn() == seen) return true;
    seen = view.frames_drawn();
  }
  return false;
}

QColor qcolor(orvex::Color c) { return QColor(c.r(), c.g(), c.b()); }

int count_colour(const QImage& image, QColor colour, QRect area, int tolerance) {
  int n = 0;
  // `QRect::bottom()` and `right()` name the last row and column inside the area, hence `<=`. An
  // area of 10 by 10 at the origin covers 0 to 9 each way, 100 pixels.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each channel must be within the tolerance on its own, and a match adds 1. With a tolerance
      // of 2, a channel of 100 accepts 98 to 102.
      n += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
           std::abs(c.blue() - colour.blue()) <= tolerance;
    }
  }
  return n;
}

}  // namespace korvane::platform::testing
