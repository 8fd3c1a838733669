#pragma once
// A row whose items go on to the next line when the next one would pass the right edge. The
// toolkit lays out items as they are drawn, before their sizes are known, so the row places each
// item by the sizes its items had in the pass before, kept in the toolkit's memory under the
// row's id; when a size changed, the pass is redone, so the row never shows at stale places.
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/ui.hpp"

namespace korvane::ui::kit {

// Where each item of `sizes` goes, relative to the row's top left: left to right with
// `spacing.x` between items, a new line (`spacing.y` below the tallest item of the line) when an
// item other than a line's first would pass `width`; with `centred`, each item is centred
// vertically in its line, else it sits at the line's top.
std::vector<orvex::Vec2> wrap_offsets(std::span<const orvex::Vec2> sizes, float width, orvex::Vec2 spacing, bool centred);

// Where the first item goes: at the left edge and on to the right, or at the right edge and on
// to the left (each line starting again at the right edge).
enum class WrapFrom { left, right };

// The same places mirrored: an item at x from the left edge goes to x from the right edge.
std::vector<orvex::Vec2> mirror_offsets(std::vector<orvex::Vec2> offsets, std::span<const orvex::Vec2> sizes, float width);

class WrappingRow {
 public:
  WrappingRow(orvex::Ui& ui, std::string_view id_salt, orvex::Vec2 spacing, bool centred = false,
              WrapFrom from = WrapFrom::left);
  WrappingRow(const WrappingRow&) = delete;
  WrappingRow& operator=(const WrappingRow&) = delete;
  // Stores the sizes, asks for another pass when one changed, and moves the parent's cursor
  // below the row.
  ~WrappingRow();

  // The next item, drawn left to right in a region from its place to the row's right edge.
  void item(const std::function<void(orvex::Ui&)>& content);
  // The next item, drawn right to left from the right edge of its line: it sits at the line's
  // end when it fits after the items before it, else at the end of the next line.
  void trailing_item(const std::function<void(orvex::Ui&)>& content);

 private:
  orvex::Vec2 next_offset() const;
  void keep(orvex::Vec2 origin, const orvex::Rect& drawn, float width);

  orvex::Ui& ui_;
  orvex::Id id_;
  orvex::Rect area_;
  orvex::Vec2 spacing_;
  bool centred_;
  std::vector<orvex::Vec2> before_;  // the sizes of the pass before
  std::vector<orvex::Vec2> offsets_;
  std::vector<orvex::Vec2> sizes_;
  orvex::Rect used_;
};

}  // namespace korvane::ui::kit
