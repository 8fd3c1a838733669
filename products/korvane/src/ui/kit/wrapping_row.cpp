#include "ui/kit/wrapping_row.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::ui::kit {

using orvex::Rect;
using orvex::Vec2;

std::vector<Vec2> wrap_offsets(std::span<const Vec2> sizes, float width, Vec2 spacing, bool centred) {
  std::vector<Vec2> offsets;
  offsets.reserve(sizes.size());
  std::vector<std::size_t> line_of;
  std::vector<float> line_heights{0.0f};
  float x = 0;
  float y = 0;
  for (const Vec2 size : sizes) {
    if (x > 0 && x + size.x > width) {
      y += line_heights.back() + spacing.y;
      x = 0;
      line_heights.push_back(0.0f);
    }
    offsets.push_back({x, y});
    line_of.push_back(line_heights.size() - 1);
    line_heights.back() = std::max(line_heights.back(), size.y);
    x += size.x + spacing.x;
  }
  if (centred) {
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i].y += (line_heights[line_of[i]] - sizes[i].y) / 2;
  }
  return offsets;
}

std::vector<Vec2> mirror_offsets(std::vector<Vec2> offsets, std::span<const Vec2> sizes, float width) {
  for (std::size_t i = 0; i < offsets.size() && i < sizes.size(); ++i) offsets[i].x = width - offsets[i].x - sizes[i].x;
  return offsets;
}

WrappingRow::WrappingRow(orvex::Ui& ui, std::string_view id_salt, Vec2 spacing, bool centred, WrapFrom from)
    : ui_(ui), id_(ui.id().with(id_salt)), area_(ui.available_rect()), spacing_(spacing), centred_(centred) {
  before_ = ui.ctx().memory().get_or<std::vector<Vec2>>(id_, {});
  offsets_ = wrap_offsets(before_, area_.width(), spacing_, centred_);
  if (from == WrapFrom::right) offsets_ = mirror_offsets(std::move(offsets_), before_, area_.width());
  // What the row used starts where its first item goes, so a row filled from the right reports
  // only the width of its items.
  used_ = Rect::from_min_size(from == WrapFrom::right ? Vec2{area_.max.x, area_.min.y} : area_.min, {0, 0});
}

Vec2 WrappingRow::next_offset() const {
  // An item the pass before did not have goes to the row's start; the redone pass places it
  // properly.
  const std::size_t index = sizes_.size();
  return index < offsets_.size() ? offsets_[index] : Vec2{0, 0};
}

void WrappingRow::keep(Vec2 origin, const Rect& drawn, float width) {
  sizes_.push_back({width, drawn.max.y - origin.y});
  used_ = used_.union_with(drawn);
}

void WrappingRow::item(const std::function<void(orvex::Ui&)>& content) {
  const Vec2 origin = area_.min + next_offset();
  orvex::Ui region = ui_.new_child(orvex::UiBuilder{}
                                       .with_id_salt(std::to_string(sizes_.size()))
                                       .with_max_rect(Rect{origin, {std::max(area_.max.x, origin.x), INFINITY}})
                                       .with_direction(orvex::Direction::left_to_right));
  content(region);
  const Rect drawn = region.min_rect();
  keep(origin, drawn, drawn.max.x - origin.x);
}

void WrappingRow::trailing_item(const std::function<void(orvex::Ui&)>& content) {
  // The region runs from the item's place to the right edge and is filled from the right, so
  // its width is the room the line has left; the item's own width decides where it goes.
  const Vec2 origin = area_.min + next_offset();
  orvex::Ui region = ui_.new_child(orvex::UiBuilder{}
                                       .with_id_salt(std::to_string(sizes_.size()))
                                       .with_max_rect(Rect{origin, {std::max(area_.max.x, origin.x), INFINITY}})
                                       .with_direction(orvex::Direction::right_to_left));
  content(region);
  const Rect drawn = region.min_rect();
  keep(origin, drawn, drawn.width());
}

WrappingRow::~WrappingRow() {
  const bool same = sizes_.size() == before_.size() &&
                    std::equal(sizes_.begin(), sizes_.end(), before_.begin(), [](Vec2 a, Vec2 b) {
                      return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
                    });
  if (!same) {
    ui_.ctx().memory().insert(id_, sizes_);
    ui_.ctx().request_discard("a wrapping row's items changed size");
    ui_.ctx().request_repaint();
  }
  ui_.advance_cursor_after_rect(used_);
}

}  // namespace korvane::ui::kit
