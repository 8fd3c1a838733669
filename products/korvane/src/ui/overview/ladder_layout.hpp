#pragma once
// The handshake ladder's numbers: diagram height, lanes, label budget, row geometry, the texts
// of a row and its colours. All geometry in 32-bit floats.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "domain/session_records.hpp"
#include "theme/theme.hpp"
#include "ui/kit/page_palette.hpp"

namespace korvane::ui::overview::ladder {

using kit::PagePalette;

inline constexpr float kRowHeight = 33.5f;
inline constexpr float kHeaderBand = 24;
inline constexpr float kBottomPad = 10;
inline constexpr float kMinWidth = 260;
inline constexpr float kListMaxHeight = 312;

// The visible height of the list: max(maximum height, 200).
float visible_height(float max_height);
// The diagram's height for n steps: max(33.5 n + 34, visible − 4).
float content_height(std::size_t steps, float max_height);

struct Lanes {
  float client = 0;
  float camera = 0;
};
Lanes lanes(const orvex::Rect& diagram);
// Characters a row label may have: min(floor(max(lane distance, 120) / 6.3), 52).
std::size_t label_budget(float lane_distance);

struct RowGeometry {
  orvex::Rect rect;     // the highlight and hit area
  float top = 0;        // row top
  float arrow_y = 0;    // t + 0.56 × 33.5
  float label_y = 0;    // t + 9
};
RowGeometry row_geometry(const orvex::Rect& diagram, std::size_t index);

// Whether the arrow points from the client to the camera ("client…" only, case as written).
bool points_to_camera(std::string_view direction);

struct Arrow {
  orvex::Vec2 from;
  orvex::Vec2 to;
  orvex::Vec2 head_left;   // the two base points of the head, 6 back and 3.5 off the line
  orvex::Vec2 head_right;
};
Arrow arrow(const Lanes& lanes, float y, bool to_camera);

// "{stage} · {summary}", cut to budget − 1 characters and "…" when longer than the budget.
std::string label_text(const domain::HandshakeStep& step, std::size_t budget);
std::string time_text(const domain::HandshakeStep& step);
// The round-trip time, else the status code, else "—".
std::string right_text(const domain::HandshakeStep& step);

struct RowColors {
  orvex::Color arrow;
  orvex::Color label;
  orvex::Color right;
};
RowColors row_colors(domain::Severity severity, const orvex::Theme& theme, const PagePalette& palette);

// The number of Unicode scalar values of a valid UTF-8 text.
std::size_t scalar_count(std::string_view text);

}  // namespace korvane::ui::overview::ladder
