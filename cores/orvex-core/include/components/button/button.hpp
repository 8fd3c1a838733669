#pragma once
// The push button: a rounded rectangle with an optional status dot, leading icon, one-line
// label, right-aligned shortcut text and trailing icon, coloured by its tone.
#include <cmath>
#include <optional>
#include <string_view>

#include "components/button/metrics.hpp"
#include "menu/shortcut.hpp"
#include "theme/tone_colors.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

using ButtonTone = ButtonVariant;

struct Button {
  std::string_view label{};
  // What the button does, when its label shows a state instead (the transport it switches
  // through); empty: the label. The button is known by it, not by its place: the keyboard focus
  // stays with the button wherever it is drawn and never passes to another one drawn in its place.
  std::string_view identity{};
  float min_width = 0.0f;  // 0: no minimum; ignored with fill_width
  // The widest the button may grow (infinite: no limit); a label that no longer fits is elided
  // and shown whole in the button's tooltip.
  float max_width = INFINITY;
  std::optional<KeyboardShortcut> shortcut{};
  Sense interaction = Sense::click_sense();
  std::optional<std::uint8_t> leading_icon{};
  std::optional<std::uint8_t> trailing_icon{};
  std::optional<Tone> dot{};
  ButtonTone tone = ButtonTone::Secondary;
  SizeVariant size = SizeVariant::Default;
  bool selected = false;
  bool fill_width = false;
};

namespace button {
// The widths the content needs, from the measured label and shortcut.
float content_width(const Button& button, const ButtonMetrics& metrics, float label_width, float shortcut_width);
// The outer width: never narrower than tall; a NaN on either side of a comparison yields the other.
float outer_width(const Button& button, const ButtonMetrics& metrics, float content_width, float available_width);
WidgetAccessInfo make_widget_info(const Button& button, bool enabled);
// The button's id in this region: its identity (else its label), made unique in the pass.
Id id_in(Ui& ui, const Button& button);
// The width `show` gives the button in this region, so a row can be fitted before it is drawn.
float width(const Ui& ui, const Button& button);
Response show(Ui& ui, const Button& button);
inline Response ui(Ui& region, const Button& button) { return show(region, button); }
}  // namespace button

}  // namespace korvane::orvex
