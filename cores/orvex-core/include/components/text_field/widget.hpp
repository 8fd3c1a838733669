#pragma once
// The single-line entry box: a rounded field around the editor, with an optional leading icon,
// muted prefix and suffix, a validation state with a message row below, and a secret mode that
// masks the value behind a reveal toggle. The value belongs to the caller and is edited in place.
#include <optional>
#include <string>
#include <string_view>

#include "components/field/metrics.hpp"
#include "icons/icon_id.hpp"
#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

enum class FieldState : std::uint8_t { Normal = 0, Success = 1, Warning = 2, Error = 3 };

struct TextField {
  std::string& text;
  FieldState state = FieldState::Normal;
  // Shown below the field for Warning and Error.
  std::string_view message{};
  std::optional<float> width{};
  std::optional<float> height{};
  std::optional<float> font_size{};
  std::optional<float> side_inset{};
  Id id{};
  std::string_view hint{};
  std::string_view show_label{};
  std::string_view hide_label{};
  std::optional<std::string_view> accessible_label{};
  // What assistive technology reads as the field's value; absent: the text itself. A secret
  // field publishes no value at all.
  std::optional<std::string_view> accessible_value{};
  std::optional<std::string_view> prefix{};
  std::optional<std::string_view> suffix{};
  bool secret = false;
  bool monospace = false;
  SizeVariant size = SizeVariant::Default;
  IconId icon = kNoIcon;
};

// Where the editor goes inside the field.
struct TextFieldInsets {
  float pad = 10.0f;
  bool icon = false;
  float prefix_reserve = 0.0f;
  float suffix_reserve = 0.0f;
  float right_extra = 0.0f;
};

struct TextFieldColors {
  Color fill;
  Color border;
  float border_width = 1.0f;
  // The halo's colour with its alpha; none when no halo is drawn.
  std::optional<Color> halo;
};

namespace text_field {

Response show(Ui& ui, const TextField& field);
Response show_in_layout(Ui& ui, const TextField& field);

// Width: `width` or 260, at least 64, within the available width.
float width(std::optional<float> desired, float available);
Rect editor_rect(const Rect& field, const TextFieldInsets& insets);
// `focus` is the focus progress P (0..1); `focused` whether the editor holds focus.
TextFieldColors colors(const Theme& theme, FieldState state, bool enabled, bool focused, float focus);

// Whether the secret of the field is shown (its reveal flag).
bool secret_revealed(const Context& ctx, Id field_id);
// Ends a secret field's life: the caller's text is overwritten and emptied, ImGui's edit state
// of the field is dropped and its buffers wiped, and the reveal flag goes back to hidden.
// `field_id` is the field's own id (the region's id combined with the caller's id).
void discard_secret(Context& ctx, Id field_id, std::string& text);

}  // namespace text_field
}  // namespace korvane::orvex
