#include "toolkit/clipped_text.hpp"

#include <cmath>
#include <cstdio>

namespace korvane::orvex {
namespace {

// Glyph positions are rounded to pixels; a row this close to the clip still shows whole.
constexpr float kTolerance = 1.0f;

std::string box(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f,%.0f", r.min.x, r.min.y, r.width(), r.height());
  return text;
}

}  // namespace

bool is_cut_by_clip(const Rect& text_rect, const Rect& clip, const Rect& viewport) {
  if (!text_rect.is_positive()) return false;
  const Rect shown = text_rect.intersect(clip);
  if (!shown.is_positive()) return false;  // wholly outside: scrolled away or hidden, not cut
  if (text_rect.min.x < clip.min.x - kTolerance || text_rect.max.x > clip.max.x + kTolerance) return true;
  const bool top_is_viewport_edge = std::abs(clip.min.y - viewport.min.y) <= kTolerance;
  const bool bottom_is_viewport_edge = std::abs(clip.max.y - viewport.max.y) <= kTolerance;
  if (text_rect.min.y < clip.min.y - kTolerance && !top_is_viewport_edge) return true;
  if (text_rect.max.y > clip.max.y + kTolerance && !bottom_is_viewport_edge) return true;
  return false;
}

std::string log_line(const ClippedText& clipped) {
  return clipped.text + "\t" + box(clipped.text_rect) + "\tclip " + box(clipped.clip);
}

}  // namespace korvane::orvex
