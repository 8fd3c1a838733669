#pragma once
// The paint target that tessellates shapes into an ImGui draw list. Slots are channels of an
// ImDrawListSplitter, one splitter per open slot, merged when the slot is filled.
#include <memory>
#include <vector>

#include "toolkit/clipped_text.hpp"
#include "toolkit/painter.hpp"

struct ImDrawList;

namespace korvane::orvex {

class DrawListTarget final : public PaintTarget {
 public:
  // Rows of text drawn cut by their clip go to `clipped` (none: not recorded). `viewports` are
  // the scrolling areas this target paints inside, innermost last, whose tops and bottoms cut
  // rows as they scroll.
  DrawListTarget(ImDrawList* draw_list, const FontBook* fonts, std::vector<ClippedText>* clipped = nullptr,
                 std::vector<Rect> viewports = {});
  ~DrawListTarget() override;
  DrawListTarget(const DrawListTarget&) = delete;
  DrawListTarget& operator=(const DrawListTarget&) = delete;

  void add(const Shape& shape, const Rect& clip) override;
  PaintSlot reserve_slot() override;
  void fill_slot(PaintSlot slot, const Shape& shape, const Rect& clip) override;
  // Merges every slot still open; call before the draw list is rendered.
  void finish();

  ImDrawList* draw_list() const { return draw_list_; }
  const std::vector<Rect>& viewports() const { return viewports_; }
  std::vector<ClippedText>* clipped_texts() const { return clipped_; }

 private:
  struct OpenSlot;
  void draw(const Shape& shape, const Rect& clip);
  void draw_on(ImDrawList* dl, const Shape& shape, const Rect& clip);
  void draw_group(ImDrawList* dl, const GroupShape& group, const Rect& clip);
  void draw_text(ImDrawList* dl, const TextShape& text);

  ImDrawList* draw_list_;
  const FontBook* fonts_;
  std::vector<ClippedText>* clipped_;
  std::vector<Rect> viewports_;
  std::uint32_t next_slot_ = 1;
  std::vector<std::unique_ptr<OpenSlot>> open_slots_;
};

}  // namespace korvane::orvex
