#pragma once
// The scene the GUI tests draw: texts, a push button and a toggle, reported to the
// accessibility tree as the component library reports its widgets. It keeps what each frame
// received so that tests can check the window's input and frame counts.
#include "runner/app.hpp"
#include "runner/gl_view.hpp"

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace korvane::platform::testing {

struct SceneState {
  bool light = false;
  bool follow_on = true;  // the toggle's state
  int follow_clicks = 0;
  std::vector<orvex::Event> events;  // every event of every kept pass, in order
  int frames = 0;
};

std::unique_ptr<App> make_test_scene(orvex::Context& context, SceneState& state);

// A shown, exposed test window that has drawn its first frame.
std::unique_ptr<GlView> open_scene_window(SceneState& state, int width = 900, int height = 640);

// Runs the event loop until `done` holds or `timeout_ms` passed; returns `done()`.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000);

// Waits until the window stops drawing (the first frames after showing come from exposes).
void settle(GlView& view);

}  // namespace korvane::platform::testing
