#pragma once
// The inside of a dialog's card, top to bottom without gaps: the header band (tone tile, title
// and subtitle, close button), a separator, the scrolling body and, when given, the footer strip.
#include "components/modal/widget.hpp"

namespace korvane::orvex::modal {

struct CardInputs {
  const Modal* options = nullptr;
  Theme theme;
  float dialog_width = 0.0f;
  float content_width = 0.0f;
  float max_height = 0.0f;
  // The footer height stored by an earlier frame (64 by default); 0 without a footer.
  float footer_height = 0.0f;
  Id footer_height_id;
  const ModalContent* body = nullptr;
  const ModalContent* footer = nullptr;  // none: no footer strip
  bool* closed = nullptr;                // set by the close button
  // Set to the count of focus stops drawn before the body: the body's and the footer's come after.
  std::size_t* stops_before_body = nullptr;
};

// Returns how much taller the card will be once its body shows all it measured this frame (the
// body's scroll area takes the height of the content it measured in the frame before).
float card_content(Ui& ui, const CardInputs& inputs);

// The header's text column: what is left of the band after the tile and the close button.
float text_column_width(float dialog_width, float spacing_x, bool show_close, bool tile);
// The body's maximum height: what is left of the dialog after header, footer and separators.
float body_max_height(float max_height, float header_height, float footer_height, bool has_footer);
// The tile's colour role by tone; neutral shows as accent.
Color tile_tone_color(const Theme& theme, std::uint8_t tone);
Color tile_fill(const Theme& theme, std::uint8_t tone);

}  // namespace korvane::orvex::modal
