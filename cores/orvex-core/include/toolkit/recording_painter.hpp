#pragma once
// A paint target that keeps the shapes instead of drawing them, in paint order with the clip
// each was painted under. Tests read it back.
#include <optional>
#include <vector>

#include "toolkit/painter.hpp"

namespace korvane::orvex {

struct RecordedShape {
  Shape shape;
  Rect clip;
};

class RecordingTarget final : public PaintTarget {
 public:
  void add(const Shape& shape, const Rect& clip) override { entries_.push_back(RecordedShape{shape, clip}); }
  PaintSlot reserve_slot() override {
    entries_.emplace_back(std::nullopt);
    return PaintSlot{std::uint32_t(entries_.size() - 1)};
  }
  void fill_slot(PaintSlot slot, const Shape& shape, const Rect& clip) override {
    if (slot.index < entries_.size()) entries_[slot.index] = RecordedShape{shape, clip};
  }

  // The painted shapes in paint order (slots that were never filled are left out).
  std::vector<RecordedShape> shapes() const {
    std::vector<RecordedShape> result;
    for (const auto& entry : entries_) {
      if (entry) result.push_back(*entry);
    }
    return result;
  }
  // Only the shapes of one kind, in paint order.
  template <typename T>
  std::vector<T> shapes_of() const {
    std::vector<T> result;
    for (const auto& entry : entries_) {
      if (entry && std::holds_alternative<T>(entry->shape)) result.push_back(std::get<T>(entry->shape));
    }
    return result;
  }
  void clear() { entries_.clear(); }

 private:
  std::vector<std::optional<RecordedShape>> entries_;
};

// A painter over its own recording target: `RecordingPainter p; draw(p.painter()); p.shapes()`.
class RecordingPainter {
 public:
  explicit RecordingPainter(const FontBook* fonts = nullptr, Rect clip = Rect::everything())
      : painter_(&target_, fonts, clip) {}
  RecordingPainter(const RecordingPainter&) = delete;
  RecordingPainter& operator=(const RecordingPainter&) = delete;

  Painter& painter() { return painter_; }
  RecordingTarget& target() { return target_; }
  std::vector<RecordedShape> shapes() const { return target_.shapes(); }
  template <typename T>
  std::vector<T> shapes_of() const { return target_.shapes_of<T>(); }

 private:
  RecordingTarget target_;
  Painter painter_;
};

}  // namespace korvane::orvex
