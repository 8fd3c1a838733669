#pragma once
// A UI region: a rectangle to lay widgets out in (a cursor moving top-down, left-to-right or
// right-to-left with the style's spacing), an enabled flag, a clip rectangle, a painter, a
// style and named tags that every region inside it sees. Regions form a chain to the root.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "toolkit/context.hpp"
#include "toolkit/painter.hpp"
#include "toolkit/response.hpp"

namespace korvane::orvex {

enum class Direction : std::uint8_t { top_down, left_to_right, right_to_left };

// Where an allocated item sits besides the cursor: at the start of the cross axis, centred on
// the cross axis (a row of items on one centre line), or centred in the space still available
// (one item in the middle of its region).
enum class ItemPlacement : std::uint8_t { start, cross_centered, centered };

// How to make a child region.
struct UiBuilder {
  std::optional<std::string> id_salt;
  std::optional<Rect> max_rect;
  std::optional<Direction> direction;
  ItemPlacement placement = ItemPlacement::start;
  bool disabled = false;
  std::optional<Rect> clip_rect;
  std::optional<SharedStyle> style;
  std::map<std::string, std::any> tags;

  UiBuilder& with_id_salt(std::string salt) { id_salt = std::move(salt); return *this; }
  UiBuilder& with_max_rect(Rect rect) { max_rect = rect; return *this; }
  UiBuilder& with_direction(Direction d) { direction = d; return *this; }
  UiBuilder& with_placement(ItemPlacement p) { placement = p; return *this; }
  UiBuilder& with_disabled(bool d = true) { disabled = d; return *this; }
  UiBuilder& with_clip_rect(Rect rect) { clip_rect = rect; return *this; }
  UiBuilder& with_tag(std::string name, std::any value) { tags.insert_or_assign(std::move(name), std::move(value)); return *this; }
};

class Ui {
 public:
  Ui(Context& ctx, Id id, Rect max_rect, Painter painter, SharedStyle style, const Ui* parent = nullptr,
     Direction direction = Direction::top_down);

  Context& ctx() const { return *ctx_; }
  const Ui* parent() const { return parent_; }
  Id id() const { return id_; }
  Id make_id(std::string_view child_name) const { return id_.with(child_name); }

  const Style& style() const { return *style_; }
  const SharedStyle& shared_style() const { return style_; }
  void set_style(SharedStyle style) { style_ = std::move(style); }
  // Changes this region's style (a private copy is made first).
  void edit_style(const std::function<void(Style&)>& edit);

  Painter& painter() { return painter_; }
  const Painter& painter() const { return painter_; }
  Rect clip_rect() const { return painter_.clip_rect(); }
  void set_clip_rect(const Rect& clip) { painter_.set_clip_rect(clip); }
  bool is_visible() const { return painter_.is_visible(); }

  bool is_enabled() const { return enabled_; }
  void disable() { enabled_ = false; }
  Direction direction() const { return direction_; }
  ItemPlacement placement() const { return placement_; }
  void set_placement(ItemPlacement placement) { placement_ = placement; }
  Rect max_rect() const { return max_rect_; }
  void set_max_rect(Rect rect) { max_rect_ = rect; }
  // The rectangle used by what was allocated so far.
  Rect min_rect() const { return used_; }
  Vec2 cursor() const { return cursor_; }
  Rect available_rect() const;
  Vec2 available_size() const { return available_rect().size(); }
  void set_min_width(float width);
  void set_width(float width);
  Vec2 item_spacing() const { return style_->spacing.item_spacing; }
  void set_item_spacing(Vec2 spacing);

  // Layout.
  void add_space(float amount);
  // Where the layout puts an item of `size` next (direction and placement applied), without
  // allocating it: for widgets that run their body in a child region of that rectangle.
  Rect next_item_rect(Vec2 size) const { return place(size); }
  // Allocates exactly `size` at the cursor and advances it.
  Response allocate_exact_size(Vec2 size, Sense sense);
  // The same under an id of the caller's, for a widget whose identity is not its place.
  Response allocate_exact_size(Vec2 size, Sense sense, Id id);
  // Allocates a given rectangle (the cursor moves past it) and senses on it.
  Response allocate_rect(const Rect& rect, Sense sense);
  // Senses on a rectangle without taking layout space.
  Response interact(const Rect& rect, Id id, Sense sense);
  // Marks a rectangle as used without sensing.
  void advance_cursor_after_rect(const Rect& rect);
  // The id the next allocation gets.
  Id next_auto_id() const { return id_.with(std::uint64_t(auto_id_counter_)); }

  // Child regions.
  Ui new_child(const UiBuilder& builder);
  // Runs `content` in a child region; the space it used is allocated here. Returns its response.
  Response scope(const UiBuilder& builder, const std::function<void(Ui&)>& content);
  Response horizontal(const std::function<void(Ui&)>& content);

  // Tags: a value set on a region is visible to it and every region inside it.
  const std::any* find_tag(const std::string& name) const;
  void set_tag(std::string name, std::any value) { tags_.insert_or_assign(std::move(name), std::move(value)); }

  // The accessibility node under which this region's widgets are reported.
  Id access_parent() const { return access_parent_; }
  void set_access_parent(Id id) { access_parent_ = id; }
  // The outermost region laid out right to left that this one sits in (none when there is none):
  // its widgets are Tab stops in reading order, left to right.
  Id mirrored_row() const { return mirrored_row_; }

 private:
  Rect place(Vec2 size) const;
  void advance(const Rect& rect);

  Context* ctx_;
  const Ui* parent_;
  Id id_;
  Rect max_rect_;
  Painter painter_;
  SharedStyle style_;
  Direction direction_;
  ItemPlacement placement_ = ItemPlacement::start;
  bool enabled_ = true;
  Vec2 cursor_;
  Rect used_;
  std::uint64_t auto_id_counter_ = 0;
  std::map<std::string, std::any> tags_;
  Id access_parent_;
  Id mirrored_row_;
};

}  // namespace korvane::orvex
