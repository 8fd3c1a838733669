#pragma once
// The query box: a rounded field with a magnifier, the query editor, and at the right end a
// round clear button (with a query) or a small hint badge (empty and idle). Escape clears the
// query, a second Escape leaves the field; Ctrl+Z in the emptied field brings the query back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/field/metrics.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct SearchField {
  std::string& text;
  std::optional<float> width{};
  Id id{};
  std::string_view hint{};
  std::string_view clear_label{};
  std::optional<std::string_view> accessible_label{};
  std::optional<std::string_view> badge{};
  SizeVariant size = SizeVariant::Default;
};

struct SearchFieldResponse {
  Response response;
  bool cleared = false;
};

struct SearchFieldLayout {
  bool clear_button = false;
  bool magnifier = false;
  float right_reserve = 8.0f;
  Rect editor;
};

struct SearchFieldColors {
  Color fill;
  Color border;
  float border_width = 1.0f;
  std::optional<Color> halo;
  Color magnifier;
};

namespace search_field {

SearchFieldResponse show(Ui& ui, const SearchField& field);

// Width: `width` or 280, at least 72, within the available width.
float width(std::optional<float> desired, float available);
// `badge_text_width`: the badge text's width at 10.5 points, when a badge is given.
SearchFieldLayout layout(const Rect& field, bool has_query, std::optional<float> badge_text_width);
float badge_width(float text_width);
// `focus` is the focus progress P (0..1).
SearchFieldColors colors(const Theme& theme, bool enabled, float focus);
// The composition flag after this frame's events, starting from the stored one.
bool composition_after(bool stored, const std::vector<Event>& events);
// Paints the badge with its right edge at `right`; returns its width.
float paint_hint_badge(const Painter& painter, const Theme& theme, float right, float centre_y, std::string_view text);

}  // namespace search_field
}  // namespace korvane::orvex
