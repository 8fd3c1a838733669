#pragma once
// Small drawing helpers the wall's panes share: framed surfaces, vertically centred strips,
// buttons and icon buttons that may be disabled, one-line texts and the viewfinder motif.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "components/button/button.hpp"
#include "components/icon_button/icon_button.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::wall {

struct FrameLook {
  orvex::Color fill;
  orvex::Stroke stroke;
  float radius = 0.0f;
  orvex::Vec2 margin;  // left = right, top = bottom
};

// Paints a frame behind `content`, which runs top-down inside the margins at the full
// available width (at least `min_content` when given); returns the frame's outer rectangle.
orvex::Rect framed(orvex::Ui& ui, const FrameLook& look, const std::function<void(orvex::Ui&)>& content,
                   std::optional<orvex::Vec2> min_content = std::nullopt);

// Paints the frame over all of `rect` (the stroke inside its edge) and returns a top-down
// child over `rect` less the margins, clipped to `rect`. The caller's cursor moves past it.
orvex::Ui framed_rect(orvex::Ui& ui, const orvex::Rect& rect, const FrameLook& look, std::string id_salt);

// Shows the button in the region's direction, greyed when not `enabled`; true on a click.
bool button_clicked(orvex::Ui& ui, const orvex::Button& button, bool enabled = true);
bool icon_button_clicked(orvex::Ui& ui, const orvex::IconButton& button, bool enabled = true);

// The bold proportional face at `size`.
orvex::FontId strong_font(float size);
float line_height(const orvex::Ui& ui, const orvex::FontId& font);
float badge_height(const orvex::Ui& ui);

// A child over `span` laid out in `direction`, with its items (all `item_height` tall)
// centred vertically in the span.
orvex::Ui centred_strip(orvex::Ui& parent, const orvex::Rect& span, float item_height, orvex::Direction direction);

// A one-line text given its own rectangle in the layout.
orvex::Response text_line(orvex::Ui& ui, std::string_view text, const orvex::FontId& font, orvex::Color color);

void paint_viewfinder(const orvex::Painter& painter, const orvex::Rect& rect, orvex::Color color);

}  // namespace korvane::ui::wall
