#pragma once
// Runs widgets in a headless frame inside a region whose painter records the shapes, under a
// chosen theme; the frame's output (accessibility tree, cursor, repaint) is kept too.
#include <functional>
#include <vector>

#include "../toolkit/headless.hpp"
#include "theme/theme.hpp"
#include "toolkit/recording_painter.hpp"

namespace korvane::orvex::testing {

class WidgetFrame {
 public:
  explicit WidgetFrame(Theme theme = Theme::dark_theme(), bool accessibility = true)
      : headless(ContextOptions{accessibility}), theme_(theme) {
    theme::install(theme_, headless.ctx);
  }

  // One frame; `draw` runs in a region at `origin` of `size` whose shapes are recorded.
  FrameOutput frame(const std::function<void(Ui&)>& draw, Vec2 size = {600.0f, 400.0f}, Vec2 origin = {0.0f, 0.0f}) {
    shapes.clear();
    return headless.frame([&](Ui& root) {
      RecordingPainter recorder(&root.ctx().fonts(), root.clip_rect());
      Ui region(root.ctx(), root.id().with("widgets"), Rect::from_min_size(origin, size), recorder.painter(),
                root.shared_style(), &root);
      draw(region);
      shapes = recorder.shapes();
    });
  }

  template <typename T>
  std::vector<T> shapes_of() const {
    std::vector<T> result;
    for (const auto& s : shapes) {
      if (std::holds_alternative<T>(s.shape)) result.push_back(std::get<T>(s.shape));
    }
    return result;
  }

  const Theme& theme() const { return theme_; }

  Headless headless;
  std::vector<RecordedShape> shapes;

 private:
  Theme theme_;
};

inline Theme compact(Theme theme) {
  theme.comfortable_density = false;
  return theme;
}

}  // namespace korvane::orvex::testing
