/*
 * Computes the positions, texts and colours of ladder rows as pure functions, with no state and no
 * drawing. The lanes give the x positions that arrow works from, and row_geometry gives the y
 * positions. Rows share one fixed height, so a row's place follows from its index alone.
 */
#include "ui/overview/ladder_layout.hpp"

#include <algorithm>
#include <cmath>

#include "common/decimal.hpp"

namespace korvane::ui::overview::ladder {

using kit::PagePalette;

using orvex::Color;
using orvex::Rect;
using orvex::Vec2;

float visible_height(float max_height) { return std::max(max_height, 200.0f); }

// With a maximum height of 312, 8 steps need 302 and are stretched to 308, while 9 steps need
// 335.5 and exceed the visible height.
float content_height(std::size_t steps, float max_height) {
  return std::max(kRowHeight * float(steps) + kHeaderBand + kBottomPad, visible_height(max_height) - 4);
}

Lanes lanes(const Rect& diagram) { return {diagram.min.x + 62, diagram.max.x - 74}; }

// A distance of 300 gives 47 characters; anything up to 120 gives 19, and the cap of 52 takes over
// from about 328.
std::size_t label_budget(float lane_distance) {
  return std::size_t(std::min(std::floor(std::max(lane_distance, 120.0f) / 6.3f), 52.0f));
}

RowGeometry row_geometry(const Rect& diagram, std::size_t index) {
  RowGeometry row;
  row.top = diagram.min.y + kHeaderBand + kRowHeight * float(index);
  row.rect = Rect{{diagram.min.x + 4, row.top}, {diagram.max.x - 4, row.top + kRowHeight}};
  row.arrow_y = row.top + 0.56f * kRowHeight;
  row.label_y = row.top + 9;
  return row;
}

bool points_to_camera(std::string_view direction) { return direction.starts_with("client"); }

// With lanes at 62 and 226, an arrow to the camera runs from 66 to 222 and its head's base sits at
// 216. The other direction mirrors this.
Arrow arrow(const Lanes& lanes, float y, bool to_camera) {
  Arrow a;
  a.from = to_camera ? Vec2{lanes.client + 4, y} : Vec2{lanes.camera - 4, y};
  a.to = to_camera ? Vec2{lanes.camera - 4, y} : Vec2{lanes.client + 4, y};
  const float back = to_camera ? -6.0f : 6.0f;
  a.head_left = {a.to.x + back, y - 3.5f};
  a.head_right = {a.to.x + back, y + 3.5f};
  return a;
}

std::size_t scalar_count(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character counts
  // once.
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string label_text(const domain::HandshakeStep& step, std::size_t budget) {
  const std::string full = step.stage_label + " · " + step.summary;
  if (scalar_count(full) <= budget) return full;
  // Keep budget − 1 scalar values: stop at the start byte of the next one.
  const std::size_t keep = budget > 0 ? budget - 1 : 0;
  // With a budget of 5, four characters are kept and the fifth's start byte ends the loop, so no
  // character is split. A budget of 0 leaves just the ellipsis.
  std::size_t seen = 0;
  std::size_t end = 0;
  for (; end < full.size(); ++end) {
    const bool starts_scalar = (static_cast<unsigned char>(full[end]) & 0xC0) != 0x80;
    if (starts_scalar && seen++ == keep) break;
  }
  return full.substr(0, end) + "\u2026";
}

std::string time_text(const domain::HandshakeStep& step) { return "+" + common::fixed(step.offset_ms, 0) + "ms"; }

std::string right_text(const domain::HandshakeStep& step) {
  if (step.rtt_ms) return common::fixed(*step.rtt_ms, 0) + " ms";
  if (step.status_code) return std::to_string(*step.status_code);
  return "\u2014";
}

RowColors row_colors(domain::Severity severity, const orvex::Theme& theme, const PagePalette& palette) {
  using domain::Severity;
  const Color arrow_color = severity == Severity::Error     ? palette.red
                            : severity == Severity::Warning ? palette.amber
                            : severity == Severity::Ok      ? palette.green
                                                            : theme.accent_strong;
  // Only an error colours the texts as well; other severities show in the arrow alone.
  if (severity == Severity::Error) return {arrow_color, palette.red, palette.red};
  return {arrow_color, theme.text, theme.text.with_alpha(190)};
}

}  // namespace korvane::ui::overview::ladder
