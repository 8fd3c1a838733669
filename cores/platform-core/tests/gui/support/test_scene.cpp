#include "support/test_scene.hpp"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <imgui.h>

namespace korvane::platform::testing {
namespace {

AccessNode node(std::uint64_t id, AccessRole role, std::string name, ImVec2 min, ImVec2 size) {
  AccessNode node;
  node.id = id;
  node.role = role;
  node.name = std::move(name);
  node.focusable = true;
  node.clickable = true;
  node.rect = AccessRect{min.x, min.y, size.x, size.y};
  return node;
}

class TestScene final : public FrameClient {
 public:
  explicit TestScene(SceneState& state) : state_(state) {}

  void frame(Frame& frame) override {
    ++state_.frames;
    state_.inputs.push_back(frame.input);
    state_.schemes.push_back(frame.color_scheme);
    ImGuiIO& io = ImGui::GetIO();
    for (const InputEvent& event : frame.input.events) {
      if (const auto* move = std::get_if<PointerMoveEvent>(&event)) io.MousePos = ImVec2(move->x, move->y);
      if (const auto* button = std::get_if<PointerButtonEvent>(&event)) {
        if (button->button == PointerButton::primary) io.MouseDown[0] = button->pressed;
      }
    }
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("scene", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("Korvane test scene");
    const bool probe = ImGui::Button("Probe");
    (void)probe;
    const ImVec2 probe_min = ImGui::GetItemRectMin();
    const ImVec2 probe_size = ImGui::GetItemRectSize();
    ImGui::Checkbox("Follow", &state_.follow_on);
    const ImVec2 follow_min = ImGui::GetItemRectMin();
    const ImVec2 follow_size = ImGui::GetItemRectSize();
    ImGui::End();
    ImGui::Render();
    if (frame.accessibility_active) {
      frame.accessibility.nodes.push_back(
          node(1, AccessRole::button, "Probe", probe_min, probe_size));
      AccessNode follow = node(2, AccessRole::toggle_button, "Follow", follow_min, follow_size);
      follow.toggled = state_.follow_on;
      frame.accessibility.nodes.push_back(follow);
    }
  }

 private:
  SceneState& state_;
};

}  // namespace

std::unique_ptr<FrameClient> make_test_scene(WindowServices&, SceneState& state) {
  return std::make_unique<TestScene>(state);
}

std::unique_ptr<GlView> open_scene_window(SceneState& state, int width, int height) {
  WindowOptions options;
  options.title = "Korvane test scene";
  options.inner_size = {width, height};
  auto view = std::make_unique<GlView>(
      options, [&state](WindowServices& window) { return make_test_scene(window, state); });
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
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
    QTest::qWait(5);
  }
  return true;
}

}  // namespace korvane::platform::testing
