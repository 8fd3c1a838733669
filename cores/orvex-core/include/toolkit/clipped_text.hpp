#pragma once
// Texts drawn cut by a clip rectangle: the check behind "every text fits or is elided". The
// paint target records each row of text whose laid-out rectangle is partly outside the clip it
// is drawn under; a row wholly outside (scrolled away) and a cut at a scrolling viewport's top or
// bottom edge are not cuts.
#include <string>
#include <vector>

#include "toolkit/geometry.hpp"

namespace korvane::orvex {

struct ClippedText {
  std::string text;
  Rect text_rect;
  Rect clip;
  friend bool operator==(const ClippedText&, const ClippedText&) = default;
};

// Whether a text row at `text_rect` drawn under `clip` shows cut. `viewport` is the scrolling
// area the text lies in (none: everything), whose top and bottom edges cut rows as they scroll.
bool is_cut_by_clip(const Rect& text_rect, const Rect& clip, const Rect& viewport);

// "text<TAB>x,y,w,h<TAB>clip x,y,w,h": one line of the program's clipped-text log.
std::string log_line(const ClippedText& clipped);

}  // namespace korvane::orvex
