#pragma once
// The scene the GUI tests draw, in the dark or the light theme: the window.restore catalog row
// at 13 pt in all ten languages and in the body, button and heading weights; the five badges;
// the five button tones; a push button and a toggle reported to the accessibility tree as the
// component library reports its widgets. It keeps what the tests check: each frame's events and
// where it drew the badges and swatches.
#include "fonts/font_atlas.hpp"
#include "runner/app.hpp"
#include "runner/gl_view.hpp"
#include "theme/tone_colors.hpp"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/process.hpp"

namespace korvane::platform::testing {

struct SceneState {
  bool light = false;
  bool follow_on = true;  // the toggle's state
  int follow_clicks = 0;
  std::vector<orvex::Event> events;  // every event of every frame's first pass, in order
  int frames = 0;
  // Frames whose input held no change of window focus: other test windows opening and closing
  // on the same display move the focus, and a focus change rightly draws a frame.
  int frames_without_focus_change = 0;
  // Where the last frame drew them (logical points).
  std::vector<std::pair<orvex::Tone, orvex::Rect>> badges;
  std::vector<std::pair<orvex::ButtonVariant, orvex::Rect>> swatches;
  orvex::Rect follow_rect;
  orvex::fonts::AtlasSize atlas;
  // Runs at the end of every pass, for what a test asks of the toolkit in a frame.
  std::function<void(orvex::Ui&)> extra;
};

std::unique_ptr<App> make_test_scene(orvex::Context& context, WindowServices& window, SceneState& state);

// A shown, exposed test window that has drawn its first frame; centred, or in the screen's
// top-left corner where the centred windows of tests running beside it do not reach.
enum class Placement { centred, corner };
std::unique_ptr<GlView> open_scene_window(SceneState& state, int width = 1000, int height = 720,
                                          Placement placement = Placement::centred);

// Runs the event loop until `done` holds or `timeout_ms` passed; returns `done()`.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000);

// Runs a helper program (argument vector, no shell) to its end while the event loop keeps
// turning, so that it can talk to this process's windows over the session bus.
korvane::testing::ProcessRun run_with_event_loop(std::vector<std::string> argv,
                                                 std::chrono::milliseconds time_limit = std::chrono::seconds(60));

// Waits until the window stops drawing (the first frames after showing come from exposes);
// false when it never does.
[[nodiscard]] bool settle(GlView& view);

QColor qcolor(orvex::Color c);

// How many pixels of `area` lie within `tolerance` of `colour` in each channel.
int count_colour(const QImage& image, QColor colour, QRect area, int tolerance = 6);

}  // namespace korvane::platform::testing
