#pragma once
// The strip under a dialog's body that holds the caller's action buttons: a separator, a strip
// filled with `surface` and rounded at the bottom like the card. It measures itself and keeps
// its height, from which the dialog sizes the body in the next frame.
#include "components/modal/widget.hpp"

namespace korvane::orvex::modal {

inline constexpr float kDefaultFooterHeight = 64.0f;

struct FooterInputs {
  float dialog_width = 0.0f;
  float content_width = 0.0f;
  Vec2 saved_spacing;
  Id height_id;
  float footer_height = kDefaultFooterHeight;
  Color fill;
  Color line;
  const ModalContent* content = nullptr;
};

void footer(Ui& ui, const FooterInputs& inputs);

// The height to keep for a strip of this height: one more for the separator, at least 64.
float stored_footer_height(float strip_height);

}  // namespace korvane::orvex::modal
