/*
 * Lays widgets out one after another inside a rectangle. A region keeps a cursor and the rectangle
 * used so far; an allocation is placed at the cursor, moves it past the item plus spacing, and is
 * then handed to the context for interaction. Children start from the parent's style, painter and
 * enabled state, and the parent's cursor passes them only when scope runs them. A child holds a
 * plain pointer to its parent, so the parent must outlive it.
 */
#include "toolkit/ui.hpp"

#include <cmath>

namespace korvane::orvex {

Ui::Ui(Context& ctx, Id id, Rect max_rect, Painter painter, SharedStyle style, const Ui* parent, Direction direction)
    : ctx_(&ctx),
      parent_(parent),
      id_(id),
      max_rect_(max_rect),
      painter_(painter),
      style_(std::move(style)),
      direction_(direction),
      access_parent_(parent ? parent->access_parent_ : ctx.root_id()) {
  // The cursor is the corner the next item grows from, so a right-to-left region starts at its top
  // right.
  cursor_ = direction == Direction::right_to_left ? Vec2{max_rect.max.x, max_rect.min.y} : max_rect.min;
  used_ = Rect::from_min_size(cursor_, {});
  if (parent) enabled_ = parent->enabled_;
  // The outermost right-to-left region wins: everything nested in it inherits its id, even another
  // right-to-left region.
  if (parent && !parent->mirrored_row_.is_none()) {
    mirrored_row_ = parent->mirrored_row_;
  } else if (direction == Direction::right_to_left) {
    mirrored_row_ = id;
  }
}

// The style is shared with other regions, so the edit is made on a copy and reaches only this
// region and children created from it afterwards.
void Ui::edit_style(const std::function<void(Style&)>& edit) {
  auto copy = std::make_shared<Style>(*style_);
  edit(*copy);
  style_ = std::move(copy);
}

void Ui::set_item_spacing(Vec2 spacing) {
  edit_style([spacing](Style& s) { s.spacing.item_spacing = spacing; });
}

Rect Ui::available_rect() const {
  switch (direction_) {
    case Direction::top_down: return {{max_rect_.min.x, cursor_.y}, max_rect_.max};
    case Direction::left_to_right: return {cursor_, max_rect_.max};
    case Direction::right_to_left: return {{max_rect_.min.x, cursor_.y}, {cursor_.x, max_rect_.max.y}};
  }
  return max_rect_;
}

// Only ever widens max_rect_: 200 stays 200 for a width of 150 and becomes 250 for 250. The used
// rectangle is stretched too, even if the content is narrower.
void Ui::set_min_width(float width) {
  if (std::isfinite(width)) max_rect_.max.x = nan_max(max_rect_.max.x, max_rect_.min.x + width);
  used_ = used_.union_with(Rect::from_min_size(max_rect_.min, {nan_max(width, 0.0f), 0.0f}));
}

// Unlike set_min_width this can also shrink the region; a negative width counts as zero.
void Ui::set_width(float width) {
  if (!std::isfinite(width)) return;
  max_rect_.max.x = max_rect_.min.x + nan_max(width, 0.0f);
  set_min_width(width);
}

// Moves the cursor without growing used_, so space after the last item does not count towards the
// region's size.
void Ui::add_space(float amount) {
  if (!std::isfinite(amount)) return;
  switch (direction_) {
    case Direction::top_down: cursor_.y += amount; break;
    case Direction::left_to_right: cursor_.x += amount; break;
    case Direction::right_to_left: cursor_.x -= amount; break;
  }
}

// Computes a position without moving the cursor. Cross-centring keeps the cursor along the flow
// and centres across it: in a row from y 0 to 40, an item 20 high lands at y 10.
Rect Ui::place(Vec2 size) const {
  if (placement_ == ItemPlacement::centered) return Rect::from_center_size(available_rect().center(), size);
  if (placement_ == ItemPlacement::cross_centered) {
    const Vec2 centre = max_rect_.center();
    switch (direction_) {
      case Direction::top_down: return Rect::from_min_size({centre.x - size.x * 0.5f, cursor_.y}, size);
      case Direction::left_to_right: return Rect::from_min_size({cursor_.x, centre.y - size.y * 0.5f}, size);
      case Direction::right_to_left: return Rect::from_min_size({cursor_.x - size.x, centre.y - size.y * 0.5f}, size);
    }
  }
  switch (direction_) {
    case Direction::top_down: return Rect::from_min_size(cursor_, size);
    case Direction::left_to_right: return Rect::from_min_size(cursor_, size);
    case Direction::right_to_left: return Rect::from_min_size({cursor_.x - size.x, cursor_.y}, size);
  }
  return Rect::from_min_size(cursor_, size);
}

// Spacing goes to the cursor but not to used_: an item from y 10 to 34 with spacing 8 leaves the
// cursor at 42 and the used area ending at 34.
void Ui::advance(const Rect& rect) {
  const Vec2 spacing = style_->spacing.item_spacing;
  switch (direction_) {
    case Direction::top_down: cursor_.y = rect.max.y + spacing.y; break;
    case Direction::left_to_right: cursor_.x = rect.max.x + spacing.x; break;
    case Direction::right_to_left: cursor_.x = rect.min.x - spacing.x; break;
  }
  used_ = used_.union_with(rect);
}

void Ui::advance_cursor_after_rect(const Rect& rect) { advance(rect); }

Response Ui::allocate_exact_size(Vec2 size, Sense sense) {
  const Vec2 clean{nan_max(size.x, 0.0f), nan_max(size.y, 0.0f)};
  return allocate_rect(place(clean), sense);
}

Response Ui::allocate_exact_size(Vec2 size, Sense sense, Id id) {
  const Vec2 clean{nan_max(size.x, 0.0f), nan_max(size.y, 0.0f)};
  const Rect rect = place(clean);
  // The auto ids of the widgets after it stay what they were.
  ++auto_id_counter_;
  advance(rect);
  return interact(rect, id, sense);
}

Response Ui::allocate_rect(const Rect& rect, Sense sense) {
  const Id id = next_auto_id();
  ++auto_id_counter_;
  advance(rect);
  return interact(rect, id, sense);
}

Response Ui::interact(const Rect& rect, Id id, Sense sense) {
  return ctx_->interact(rect, clip_rect(), id, sense, enabled_, access_parent_, mirrored_row_);
}

// A salted child keeps its id when siblings before it come or go; an unsalted one takes the next
// counter value.
Ui Ui::new_child(const UiBuilder& builder) {
  const Id child_id = builder.id_salt ? id_.with(*builder.id_salt) : id_.with(std::uint64_t(auto_id_counter_++));
  const Rect rect = builder.max_rect.value_or(available_rect());
  Painter painter = painter_;
  if (builder.clip_rect) painter = painter.with_clip_rect(*builder.clip_rect);
  Ui child(*ctx_, child_id, rect, painter, builder.style.value_or(style_), this,
           builder.direction.value_or(direction_ == Direction::right_to_left ? Direction::top_down : direction_));
  // A builder can only disable; the child of a disabled region stays disabled.
  if (builder.disabled) child.enabled_ = false;
  child.placement_ = builder.placement;
  child.tags_ = builder.tags;
  return child;
}

// The content has to run first, because the parent advances by what the child used, not by what it
// was offered.
Response Ui::scope(const UiBuilder& builder, const std::function<void(Ui&)>& content) {
  Ui child = new_child(builder);
  content(child);
  const Rect used = child.min_rect();
  advance(used);
  return interact(used, child.id(), Sense::hover());
}

Response Ui::horizontal(const std::function<void(Ui&)>& content) {
  UiBuilder builder;
  builder.direction = Direction::left_to_right;
  builder.max_rect = available_rect();
  return scope(builder, content);
}

// The nearest region wins, so a child's tag hides one of the same name further up. The pointer
// refers into that region's own map and must not outlive it.
const std::any* Ui::find_tag(const std::string& name) const {
  for (const Ui* ui = this; ui != nullptr; ui = ui->parent_) {
    auto it = ui->tags_.find(name);
    if (it != ui->tags_.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace korvane::orvex
