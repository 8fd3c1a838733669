/*
 * Lays out and paints a single-line text field with optional icon, prefix, suffix, reveal toggle
 * and message row. show_in_layout picks the field's place and id, then body reserves the
 * background, runs the editor and paints the frame from the focus that the editor reports. The
 * editor, the toggle, the reveal flag and the focus animation have ids derived from the one field
 * id, so discard_secret must be given that same id to reach their stored state. The geometry and
 * colour functions take plain values and touch no ui state.
 */
#include "components/text_field/widget.hpp"

#include <algorithm>
#include <cmath>

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/state/widget_state.hpp"
#include "components/text/text_layout.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"
#include "toolkit/text_edit.hpp"

namespace korvane::orvex::text_field {
namespace {

constexpr IconId kCheckIcon = 131;
constexpr IconId kWarningIcon = 133;
constexpr IconId kErrorIcon = 134;
constexpr IconId kEyeIcon = 135;
constexpr IconId kEyeCrossedIcon = 136;
// The reveal toggle: a square centred this far from the field's right edge. The hint and the
// text end a small gap left of the square, so that neither runs under the eye.
constexpr float kEyeSide = 22.0f;
// The square reaches from 25 to 3 left of the field's right edge, and the reserve below is 14 + 11
// + 4 = 29, which leaves the gap of 4.
constexpr float kEyeCentreFromRight = 14.0f;
constexpr float kEyeReserve = kEyeCentreFromRight + kEyeSide / 2.0f + 4.0f;

bool toned(FieldState state) { return state == FieldState::Warning || state == FieldState::Error; }

// Empty text counts as no affix, so it reserves no space in the insets.
std::optional<Galley> layout_affix(const FontBook& fonts, std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  return paint::layout_text(fonts, *text, FontId::proportional(12.0f));
}

Response editor_body(Ui& ui, const TextField& field, Id field_id, const Rect& editor, float font_size, bool masked,
                     const Theme& theme) {
  // Escape leaves the field and keeps what was typed.
  const Id editor_id = field_id.with("text");
  Context& ctx = ui.ctx();
  // Checked before the editor runs, so that the key is already gone from the input when the editor
  // reads it.
  if (ui.is_enabled() && ctx.has_focus(editor_id) && ctx.input().consume_key(Key::Escape, ModifierRule::none)) {
    text_edit_discard(ctx, editor_id);
  }
  Response response;
  UiBuilder builder;
  // The editor is as high as its font and margins; it sits on the field's centre line.
  const float margin = theme.comfortable_density ? 4.0f : 2.0f;
  // Monospace text is set half a unit smaller, here and in options.font alike. At font size 13
  // with comfortable density the height is 13 + 8 = 21, so in a field centred on y = 17 the editor
  // starts at 6.5.
  const float editor_height = (field.monospace ? font_size - 0.5f : font_size) + 2.0f * margin;
  const float top = editor.center().y - editor_height * 0.5f;
  builder.with_id_salt("field").with_max_rect(Rect{{editor.left(), top}, {editor.right(), editor.bottom()}});
  Ui child = ui.new_child(builder);
  TextEditOptions options;
  // The id is set explicitly because body and discard_secret derive it again from field_id to
  // reach this editor.
  options.id = editor_id;
  options.hint = std::string(field.hint);
  options.font = field.monospace ? FontId::monospace(font_size - 0.5f) : FontId::proportional(font_size);
  options.text_color = theme.text;
  options.hint_color = theme.text_muted;
  options.width = editor.width();
  options.margin = {0.0f, margin};
  options.password = masked;
  options.secret = field.secret;
  response = text_edit_singleline(child, field.text, options).response;
  return response;
}

void message_row(Ui& ui, float field_width, IconId sign, Color color, std::string_view message) {
  Ui row = ui.new_child(UiBuilder{}.with_direction(Direction::left_to_right));
  row.set_max_rect(Rect::from_min_size(row.max_rect().min, {field_width, row.max_rect().height()}));
  row.set_item_spacing({5.0f, row.item_spacing().y});
  const Response cell = row.allocate_exact_size({14.0f, 14.0f}, Sense::hover());
  icons::paint(sign, row.painter(), cell.rect.shrink(0.5f), color);
  // 19 is the 14 wide sign plus the spacing of 5 set above; change them together. The floor of 1
  // keeps the wrap width positive in a very narrow field.
  const float text_width = std::max(field_width - 19.0f, 1.0f);
  const Galley galley = ui.ctx().fonts().layout_wrapped(message, FontId::proportional(11.0f), text_width);
  const Response text = row.allocate_exact_size(galley.size, Sense::hover());
  row.painter().galley(text.rect.min, galley, color);
  // Moves the parent past everything the row used, so that a message wrapped over several lines
  // counts with its full height.
  ui.advance_cursor_after_rect(row.min_rect());
}

// Shows the eye and flips the stored reveal flag on a primary click. The editor has already run in
// this pass with the old value, so the text is masked or unmasked on the next one, while the icon
// changes at once.
void reveal_toggle(Ui& ui, const TextField& field, Id field_id, const Rect& rect, bool revealed,
                   const Theme& theme) {
  const Rect square = Rect::from_center_size({rect.right() - kEyeCentreFromRight, rect.center().y}, {kEyeSide, kEyeSide});
  const Response toggle = ui.interact(square, field_id.with("eye"), Sense::click_sense());
  const std::string_view label = revealed ? field.hide_label : field.show_label;
  const bool enabled = ui.is_enabled();
  toggle.widget_info([&] { return describe::icon_button(label, enabled); });
  bool shown = revealed;
  if (toggle.clicked_by(PointerButton::Primary) && enabled) {
    shown = !revealed;
    store_bool_flag(ui.ctx(), field_id.with("reveal-secret"), shown);
  }
  if (ui.painter().clip_rect().intersects(square)) {
    if (toggle.hovered || toggle.focus_ring) ui.painter().rect_filled(square, CornerRadius::same(4.0f), theme.surface_hover);
    icons::paint(shown ? kEyeCrossedIcon : kEyeIcon, ui.painter(), Rect::from_center_size(square.center(), {14.5f, 14.5f}),
                 toggle.hovered ? theme.text : theme.text_muted);
  }
  if (toggle.hovered) popup::tooltip_text(ui, toggle, label);
}

void body(Ui& ui, const TextField& field, Id field_id, float width, float height, float font_size, float radius,
          Response& result) {
  Context& ctx = ui.ctx();
  const Theme theme = theme::for_ui(ui);
  // The 4 becomes the vertical gap between the field and the message row.
  ui.set_item_spacing({ui.item_spacing().x, 4.0f});
  const Rect rect = ui.allocate_exact_size({width, height}, Sense::hover()).rect;
  const float centre_y = rect.center().y;
  // The background lies beneath the editor's text: halo, fill, line and border in that order.
  const Painter& painter = ui.painter();
  // The slots are reserved before the editor runs and filled after it, because their colours
  // depend on the focus that it reports. Stacking follows the order of reservation, so the border
  // can be filled first and still lie on top of the fill.
  const PaintSlot halo_slot = painter.reserve_slot();
  const PaintSlot fill_slot = painter.reserve_slot();
  const PaintSlot line_slot = painter.reserve_slot();
  const PaintSlot border_slot = painter.reserve_slot();
  const bool revealed = field.secret && secret_revealed(ctx, field_id);

  const std::optional<Galley> prefix = layout_affix(ctx.fonts(), field.prefix);
  const std::optional<Galley> suffix = layout_affix(ctx.fonts(), field.suffix);
  TextFieldInsets insets;
  insets.pad = field.side_inset.value_or(10.0f);
  insets.icon = field.icon != kNoIcon;
  // The extra 3 and 8 keep the affixes apart from the text; the suffix's 8 is used again below to
  // place it.
  insets.prefix_reserve = prefix ? prefix->size.x + 3.0f : 0.0f;
  insets.suffix_reserve = suffix ? suffix->size.x + 8.0f : 0.0f;
  // The eye and the success tick share the right end, and a secret field gives it to the eye. The
  // tick's condition further down must stay in step with this choice.
  insets.right_extra = field.secret ? kEyeReserve : field.state == FieldState::Success ? 20.0f : 0.0f;
  const Rect editor = editor_rect(rect, insets);

  result = editor_body(ui, field, field_id, editor, font_size, field.secret && !revealed, theme);
  // The state is converted by its number, so FieldState and FieldMessage must keep their values in
  // the same order.
  accessibility::text_input_node(ctx, field_id.with("text"), field.accessible_label.value_or(field.hint),
                                 FieldMessage(std::uint8_t(field.state)), field.message);
  // A secret field's text is not handed to accessibility, whether it is revealed or not.
  if (!field.secret) accessibility::text_input_value(ctx, field_id.with("text"), field.accessible_value.value_or(field.text));
  if (field.secret) reveal_toggle(ui, field, field_id, rect, revealed, theme);

  if (painter.clip_rect().intersects(rect)) {
    const bool focused = result.has_focus;
    const float progress = transition::animate(0.14f, Easing::EaseOutCubic, ctx, field_id.with("focus"),
                                               focused ? 1.0f : 0.0f, theme.reduced_motion, true);
    const bool enabled = ui.is_enabled();
    const TextFieldColors colors = text_field::colors(theme, field.state, enabled, focused, progress);
    const CornerRadius r = CornerRadius::same(radius);
    painter.fill_slot(border_slot, RectShape{rect, r, Color::transparent(), Stroke{colors.border_width, colors.border},
                                             StrokeKind::inside});
    if (enabled && theme.dark) {
      // The half pixel offset keeps the line, which is 1 thick, inside the field's bottom edge. It
      // stops a radius short at both ends so that it stays off the rounded corners.
      painter.fill_slot(line_slot, LineShape{{rect.left() + radius, rect.bottom() - 0.5f},
                                             {rect.right() - radius, rect.bottom() - 0.5f},
                                             Stroke{1.0f, Color::from_rgba_unmultiplied(255, 255, 255, 12)}});
    }
    painter.fill_slot(fill_slot, RectShape{rect, r, colors.fill, Stroke{}, StrokeKind::inside});
    if (colors.halo) {
      painter.fill_slot(halo_slot, RectShape{rect.expand(1.5f), CornerRadius::same(std::min(radius + 2.0f, 255.0f)),
                                             Color::transparent(), Stroke{3.0f, *colors.halo}, StrokeKind::outside});
    }
    if (field.icon != kNoIcon) {
      icons::paint(field.icon, painter, Rect::from_center_size({rect.left() + 14.0f, centre_y}, {14.5f, 14.5f}),
                   theme.text_muted);
    }
    // Must equal the leading in editor_rect, or the prefix would leave the space reserved for it.
    const float leading = insets.icon ? 26.0f : insets.pad;
    if (prefix) painter.galley({rect.left() + leading, centre_y - prefix->size.y * 0.5f}, *prefix, theme.text_muted);
    if (suffix) {
      // Normally the suffix ends 8 before the right-hand extras. In a field from 0 to 200 with a
      // 20 wide suffix and the eye, that gives 200 - 29 - 20 - 8 = 143, which is also the editor's
      // right edge. In a narrow field the editor's minimum width pushes its edge further right,
      // and the suffix moves with it rather than covering the text.
      const float x = std::max(editor.right(), rect.right() - insets.right_extra - suffix->size.x - 8.0f);
      painter.galley({x, centre_y - suffix->size.y * 0.5f}, *suffix, theme.text_muted);
    }
    if (field.state == FieldState::Success && !field.secret) {
      icons::paint(kCheckIcon, painter, Rect::from_center_size({rect.right() - 12.0f, centre_y}, {13.5f, 13.5f}),
                   theme.success);
    }
  }
  // Only warnings and errors get a visible row; in other states the message goes to accessibility
  // alone.
  if (toned(field.state) && !field.message.empty()) {
    const bool warning = field.state == FieldState::Warning;
    message_row(ui, width, warning ? kWarningIcon : kErrorIcon, warning ? theme.warning : theme.danger, field.message);
  }
}

}  // namespace

float width(std::optional<float> desired, float available) { return field::width(desired, 260.0f, 64.0f, available); }

// Cuts the editor's span out of the field and keeps it at least 24 wide, at the cost of the
// reserves. A field from 0 to 300 with an icon and a right_extra of 29 gives 26 to 271. A field
// from 0 to 40 with pad 10 and a prefix reserve of 30 would start at 40; it is pulled back to 16
// and ends at 40.
Rect editor_rect(const Rect& field, const TextFieldInsets& insets) {
  const float leading = insets.icon ? 26.0f : insets.pad;
  const float reserve = std::max(insets.pad, insets.suffix_reserve + insets.right_extra);
  const float left = std::min(field.left() + leading + insets.prefix_reserve, field.right() - 24.0f);
  const float right = std::min(field.right(), std::max(field.right() - reserve, left + 24.0f));
  return Rect{{left, field.top()}, {right, field.bottom()}};
}

TextFieldColors colors(const Theme& theme, FieldState state, bool enabled, bool focused, float focus) {
  TextFieldColors c;
  Color base = theme.border;
  switch (state) {
    case FieldState::Normal: break;
    case FieldState::Success: base = color::lerp(theme.border, theme.success, 0.55f); break;
    case FieldState::Warning: base = theme.warning; break;
    case FieldState::Error: base = theme.danger; break;
  }
  if (!enabled) c.fill = theme.surface;
  else c.fill = theme.dark ? color::lerp(theme.background, theme.surface, 0.34f) : theme.surface_raised;
  // Warning and error keep their own colour even under focus, so the accent can't hide them. The
  // focus blend applies to the other two states.
  if (toned(state)) c.border = base;
  else if (focused) c.border = color::lerp(base, theme.accent, focus);
  else c.border = color::lerp(c.fill, theme.border, theme.dark ? 0.45f : 0.55f);
  c.border_width = focused || toned(state) ? 1.5f : 1.0f;
  if (enabled && focused) {
    // The floor of 0.85 makes the halo appear almost at full strength: its alpha runs from 32 at
    // the start of the animation to 38 at its end.
    c.halo = c.border.with_alpha(std::uint8_t(std::lround(38.0f * std::max(focus, 0.85f))));
  } else if (enabled && toned(state)) {
    c.halo = c.border.with_alpha(17);
  }
  return c;
}

bool secret_revealed(const Context& ctx, Id field_id) { return load_stored_bool(ctx, field_id.with("reveal-secret")); }

// Empties a secret and the state kept beside it: the editor's own and the reveal flag, so an
// earlier choice to show the text doesn't carry over to the next entry.
void discard_secret(Context& ctx, Id field_id, std::string& text) {
  // Has to precede clear(), after which begin() equals end() and nothing would be overwritten.
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
  text.shrink_to_fit();
  text_edit_discard(ctx, field_id.with("text"));
  ctx.memory().remove<bool>(field_id.with("reveal-secret"));
}

// Explicit height and font size override the metrics chosen by size and density. The response
// returned is the editor's, so focus and changes refer to the text and not to the frame or the
// toggle.
Response show_in_layout(Ui& ui, const TextField& field) {
  const Theme theme = theme::for_ui(ui);
  const FieldMetrics metrics = field::metrics(field.size, theme.comfortable_density);
  const float height = field.height.value_or(metrics.height);
  const float font_size = field.font_size.value_or(metrics.font_size);
  const float field_width = width(field.width, ui.available_size().x);
  const Id field_id = ui.id().with(field.id);
  Response result;
  // The field goes where the parent's layout puts a width × height item (left of the cursor in a
  // right-to-left row, on the centre line of a cross-centred one); its region reaches down to
  // the parent's bottom so that the message row can extend below the field.
  const Rect slot = ui.next_item_rect({field_width, height});
  // The outer max keeps the region as high as the slot when the slot itself runs past the parent's
  // bottom.
  const Rect region{slot.min, {slot.max.x, std::max(slot.max.y, ui.max_rect().max.y)}};
  Ui child = ui.new_child(UiBuilder{}.with_max_rect(region).with_direction(Direction::top_down));
  body(child, field, field_id, field_width, height, font_size, metrics.corner_radius, result);
  // The region may reach far below the field, so the parent advances only past the slot and what
  // the child really used.
  ui.advance_cursor_after_rect(child.min_rect().union_with(slot));
  return result;
}

Response show(Ui& ui, const TextField& field) { return show_in_layout(ui, field); }

}  // namespace korvane::orvex::text_field
