#include "support/test_scene.hpp"

#include "toolkit/ui.hpp"

#include <QElapsedTimer>

namespace korvane::platform::testing {
namespace {

using orvex::Color;
using orvex::CornerRadius;
using orvex::FontId;
using orvex::Rect;
using orvex::Sense;
using orvex::Vec2;

// Long enough that a stray frame from the window system would have arrived; only used to
// watch for frames that must NOT come.
constexpr int quiet_period_ms = 400;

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

class TestScene final : public App {
 public:
  explicit TestScene(SceneState& state) : state_(state) {}

  void update(orvex::Ui& ui) override {
    if (ui.ctx().pass_index() == 0) {
      ++state_.frames;
      for (const auto& event : ui.ctx().input().events()) state_.events.push_back(event);
    }
    const Color background = state_.light ? Color::from_hex(0xF8F9FC) : Color::from_hex(0x0E0F14);
    const Color text = state_.light ? Color::from_hex(0x17191F) : Color::from_hex(0xF4F5FA);
    const Color accent = state_.light ? Color::from_hex(0x4353FF) : Color::from_hex(0x4F5DF0);
    ui.painter().rect_filled(ui.max_rect(), CornerRadius::same(0), background);
    const Rect title = ui.allocate_exact_size(Vec2{300, 24}, Sense::hover()).rect;
    ui.painter().text(title.left_top(), Vec2{0, 0}, "Korvane test scene", FontId::proportional(13), text);

    const orvex::Response probe = ui.allocate_exact_size(Vec2{96, 28}, Sense::click_sense());
    ui.painter().rect_filled(probe.rect, CornerRadius::same(6), accent);
    ui.painter().text(probe.rect.center(), Vec2{0.5f, 0.5f}, "Probe", FontId::proportional(13), Color::white());
    report_button(ui, probe, "Probe");

    const orvex::Response follow = ui.allocate_exact_size(Vec2{96, 28}, Sense::click_sense());
    if (follow.clicked()) {
      state_.follow_on = !state_.follow_on;
      ++state_.follow_clicks;
    }
    ui.painter().rect_filled(follow.rect, CornerRadius::same(6), state_.follow_on ? accent : background);
    ui.painter().text(follow.rect.center(), Vec2{0.5f, 0.5f}, "Follow", FontId::proportional(13), text);
    report_button(ui, follow, "Follow", state_.follow_on);
  }

 private:
  SceneState& state_;
};

}  // namespace

std::unique_ptr<App> make_test_scene(orvex::Context&, SceneState& state) {
  return std::make_unique<TestScene>(state);
}

std::unique_ptr<GlView> open_scene_window(SceneState& state, int width, int height) {
  WindowOptions options;
  options.title = "Korvane test scene";
  options.inner_size = {width, height};
  auto view = std::make_unique<GlView>(
      options, [&state](orvex::Context& context, WindowServices&) { return make_test_scene(context, state); });
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
  if (!wait_until([&] { return view->frames_drawn() > 0; })) return nullptr;
  return view;
}

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout_ms) return false;
    QTest::qWait(5);
  }
  return true;
}

void settle(GlView& view) {
  std::uint64_t seen = view.frames_drawn();
  for (;;) {
    QTest::qWait(quiet_period_ms);
    if (view.frames_drawn() == seen) return;
    seen = view.frames_drawn();
  }
}

}  // namespace korvane::platform::testing
