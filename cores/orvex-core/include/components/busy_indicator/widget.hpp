#pragma once
// The busy indicator: a thin rounded bar filling from the left with a fraction (gliding to each
// new value), or a segment sliding along the track when the amount of work is unknown; above it
// an optional label and value (by default the percentage in the interface language's form).
#include <optional>
#include <string>
#include <string_view>

#include "i18n/language.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct BusyIndicator {
  std::optional<std::string_view> label{};
  std::optional<std::string_view> value{};
  std::string_view id = "busy-indicator";
  float fraction = 0.0f;
  float height = 6.0f;
  Tone tone = Tone::accent;
  bool indeterminate = false;
  bool show_percent = true;

  // min(max(h, 3), 14) when h is finite; otherwise the height stays.
  BusyIndicator& set_height(float h);
};

// What the body paints with, resolved by the entry from the theme and the options.
struct BusyBodyInput {
  Id id;
  float displayed = 0.0f;
  Color fill;
  Color surface, text, text_muted, border;
  bool reduced_motion = false;
  bool dark = true;
};

namespace busy_indicator {
// The fraction as a rounded percentage: "50%" or, in German, French, Spanish and Russian, "50 %"
// with a no-break space. Rounds half away from zero, negative gives 0, not clamped above.
std::string percent_text(float fraction, i18n::Language language);
Color fill_color(const Theme& theme, Tone tone);
// The covered span of the track as fractions (start, end).
std::pair<float, float> covered_span(bool indeterminate, float displayed, float phase, bool still);
void body(Ui& ui, const BusyIndicator& options, const BusyBodyInput& input);
Response show(Ui& ui, const BusyIndicator& options);
}  // namespace busy_indicator

}  // namespace korvane::orvex
