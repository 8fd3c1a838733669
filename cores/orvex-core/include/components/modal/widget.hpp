#pragma once
// The dialog window: a card centred in the window over a dark scrim that covers everything else,
// with a header band, a scrolling body and an optional footer strip. The caller owns the open
// flag: it calls `modal::show` every frame while the dialog is open and closes it when the
// response reports `closed` (Escape, a click on the scrim, the close button).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "icons/icon_id.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

struct Modal {
  // Upper bound of the dialog's height; absent: the available height.
  std::optional<float> max_height{};
  Id id{};
  std::string_view title{};
  // Hover text of the header's close button.
  std::string_view close_label{};
  std::optional<std::string_view> subtitle{};
  float width = 552.0f;
  // The header tile's icon, read only when `tone` is 0 to 4.
  IconId icon = kNoIcon;
  // The header tile's tone (a Tone, 0 to 4); 5 shows no tile.
  std::uint8_t tone = 5;
  bool show_close = false;
  bool close_on_scrim_click = false;
  bool close_on_escape = false;
  // The frame in which the new dialog is measured is thrown away, and the dialog does not fade in.
  bool measure_first_frame = false;
};

struct ModalResponse {
  Rect rect;  // the card
  bool closed = false;
};

using ModalContent = std::function<void(Ui&)>;

namespace modal {

ModalResponse show(Context& ctx, const Modal& options, const ModalContent& body, const ModalContent& footer = {});

// The part of the screen a dialog may take: inset by up to 12 across and 8 down, at least 32 × 32.
Rect available_rect(const Rect& screen);
Rect available_rect(const Context& ctx);
std::uint8_t scrim_alpha(bool dark);
// The card's width: the wanted width within the available width, at least 180 where it fits.
float dialog_width(float wanted, float available_width);
// The dialog's maximum height: the wanted one within the available height, at least 120 where it fits.
float max_height(std::optional<float> wanted, float available_height);
// The body's width inside its side margins.
float content_width(float dialog_width);
Shadow shadow(bool dark);
void paint_scrim(const Context& ctx, Ui& ui, std::uint8_t alpha);
// True when a press and release on the scrim (or a click outside the card) dismisses the dialog.
bool scrim_dismissed(Context& ctx, Id id, const Response& backdrop, const Rect& card);

}  // namespace modal
}  // namespace korvane::orvex
