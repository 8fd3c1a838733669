/*
 * A one-line query editor with a magnifier, a clear button and an optional hint badge. `show`
 * first settles who owns Escape and Ctrl+Z, then lays out the parts and reserves paint slots, runs
 * the text editor, and handles the clear button and clicks beside the text. The background is
 * painted last, into the reserved slots, because its colours depend on the focus the editor
 * reports. Between frames the context's memory holds the composition flag and the last cleared
 * query, both under ids derived from the editor's id.
 */
#include "components/search_field/widget.hpp"

#include <algorithm>
#include <cmath>

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "components/state/widget_state.hpp"
#include "components/text/text_layout.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"
#include "toolkit/text_edit.hpp"

namespace korvane::orvex::search_field {
namespace {

constexpr IconId kMagnifierIcon = 1;
constexpr IconId kCrossIcon = 76;

FontId badge_font() { return FontId::proportional(10.5f); }

bool any_ime_event(const std::vector<Event>& events) {
  return std::any_of(events.begin(), events.end(), [](const Event& e) { return std::holds_alternative<ImeEvent>(e); });
}

// The query that Escape or the clear button took away, for Ctrl+Z to bring back. ImGui's undo
// history cannot take an edit made from outside, so the field keeps it until the query is
// edited again.
Id cleared_query_id(Id input_id) { return input_id.with("cleared-query"); }

// Must run before the query is emptied. There is one entry per field, so Ctrl+Z reaches back to
// the latest clearing and no further.
void remember_cleared(Context& ctx, Id input_id, const std::string& query) {
  ctx.memory().insert(cleared_query_id(input_id), query);
}

// Ctrl+Z, or Command+Z (the platform reports Ctrl as Ctrl and Command at once on Linux).
bool consume_undo(InputState& input) {
  const Modifiers chords[] = {{.ctrl = true}, {.ctrl = true, .command = true}, {.command = true},
                              {.mac_cmd = true, .command = true}};
  bool consumed = false;
  // The call stands left of `|| consumed` so that all four chords are tried even after one has
  // matched. Swapped, short-circuiting would leave the remaining chords unconsumed.
  for (const Modifiers& chord : chords) consumed = input.consume_shortcut(chord, Key::Z) || consumed;
  return consumed;
}

// Registers and draws the button but leaves the clearing to `show`, which owns the query. The
// square ends 4 before the field's right edge and starts 24 before it, within the 28 that `layout`
// reserves. Interaction and the accessible description come before the clip test, so they do not
// depend on the button being painted.
Response clear_button(Ui& ui, const SearchField& field, Id field_id, const Rect& rect, const Theme& theme) {
  const Rect square = Rect::from_center_size({rect.right() - 14.0f, rect.center().y}, {20.0f, 20.0f});
  const Response button = ui.interact(square, field_id.with("clear"), Sense::click_sense());
  const bool enabled = ui.is_enabled();
  button.widget_info([&] { return describe::icon_button(field.clear_label, enabled); });
  if (ui.painter().clip_rect().intersects(square)) {
    const Painter& painter = ui.painter();
    if (button.hovered || button.focus_ring) painter.circle_filled(square.center(), 8.5f, theme.surface_hover);
    if (button.focus_ring) painter.circle_stroke(square.center(), 8.5f, Stroke{1.25f, theme.accent});
    icons::paint(kCrossIcon, painter, Rect::from_center_size(square.center(), {12.0f, 12.0f}),
                 button.hovered ? theme.text : theme.text_muted);
  }
  if (button.hovered) popup::tooltip_text(ui, button, field.clear_label);
  return button;
}

// Fills the four slots that `show` reserved ahead of the editor, so everything here lies beneath
// the text. From the bottom up they are halo, fill, highlight line and border; the halo's and the
// line's slots stay unfilled when their conditions do not hold.
void paint_background(const Painter& painter, const Rect& rect, float radius, const SearchFieldColors& colors,
                      bool enabled, bool dark, const std::array<PaintSlot, 4>& slots) {
  // Slots are filled innermost (last reserved) first.
  painter.fill_slot(slots[3], RectShape{rect, CornerRadius::same(radius), Color::transparent(),
                                        Stroke{colors.border_width, colors.border}, StrokeKind::inside});
  if (enabled && dark) {
    // The line keeps a radius away from both sides so that it does not run out over the rounded
    // corners.
    painter.fill_slot(slots[2], LineShape{{rect.left() + radius, rect.bottom() - 0.5f},
                                          {rect.right() - radius, rect.bottom() - 0.5f},
                                          Stroke{1.0f, Color::from_rgba_unmultiplied(255, 255, 255, 12)}});
  }
  painter.fill_slot(slots[1], RectShape{rect, CornerRadius::same(radius), colors.fill, Stroke{}, StrokeKind::inside});
  if (colors.halo) {
    painter.fill_slot(slots[0], RectShape{rect.expand(1.5f), CornerRadius::same(std::min(radius + 2.0f, 255.0f)),
                                          Color::transparent(), Stroke{3.0f, *colors.halo}, StrokeKind::outside});
  }
}

}  // namespace

float width(std::optional<float> desired, float available) { return field::width(desired, 280.0f, 72.0f, available); }

// 5 on each side of the text, and never narrower than 20: a text of 24 gives 34, a text of 8 gives
// 20.
float badge_width(float text_width) { return std::max(text_width + 10.0f, 20.0f); }

// Places the editor between the magnifier and whatever sits at the right; a clear button displaces
// the badge. In a field from 0 to 280 with a badge text of 24, the badge is 34 wide, 46 are
// reserved and the editor spans 28 to 234; with a query it spans 28 to 252. The reserve does not
// depend on focus, so the editor keeps its width when the badge hides.
SearchFieldLayout layout(const Rect& field, bool has_query, std::optional<float> badge_text_width) {
  SearchFieldLayout l;
  l.clear_button = has_query && field.width() >= 52.0f;
  l.magnifier = field.width() >= 64.0f;
  if (l.clear_button) l.right_reserve = 28.0f;
  else if (badge_text_width) l.right_reserve = badge_width(*badge_text_width) + 12.0f;
  const float inset = l.magnifier ? 28.0f : 4.0f;
  // The editor is at least 24 wide: left stays 24 short of the field's right edge, and right is
  // pushed to left + 24 when the reserve would take more.
  const float left = std::min(field.left() + inset, field.right() - 24.0f);
  const float right = std::min(field.right(), std::max(field.right() - l.right_reserve, left + 24.0f));
  l.editor = Rect{{left, field.top()}, {right, field.bottom()}};
  return l;
}

// `focus` is the animated progress from 0 to 1, not a flag. It carries the border from a muted mix
// to the accent and its width from 1 to 1.5, and fades in a halo of the border's colour, with
// alpha 19 at half way.
SearchFieldColors colors(const Theme& theme, bool enabled, float focus) {
  SearchFieldColors c;
  float mix = theme.dark ? 0.45f : 0.55f;
  if (!enabled) c.fill = theme.surface;
  else c.fill = theme.dark ? color::lerp(theme.background, theme.surface, 0.34f) : theme.surface_raised;
  c.border = color::lerp(color::lerp(c.fill, theme.border, mix), theme.accent, focus);
  c.border_width = 1.0f + 0.5f * focus;
  if (enabled && focus > 0.02f) {
    c.halo = c.border.with_alpha(std::uint8_t(std::clamp(std::lround(38.0f * focus), 0L, 255L)));
  }
  c.magnifier = enabled ? color::lerp(theme.text_muted, theme.accent_strong, focus) : theme.text_muted.scaled(0.45f);
  return c;
}

// The last input-method event of the frame decides: a non-empty preedit means composing, an empty
// one or another kind means finished. Without such events the stored state stands, since a
// composition can pause for many frames.
bool composition_after(bool stored, const std::vector<Event>& events) {
  bool composing = stored;
  for (const Event& event : events) {
    if (const auto* ime = std::get_if<ImeEvent>(&event)) {
      composing = ime->kind == ImeEvent::Kind::Preedit && !ime->text.empty();
    }
  }
  return composing;
}

// `right` is the badge's right edge; the badge grows leftwards from it. Its width comes from
// `badge_width`, the same rule `layout` reserves space by, so the two must stay in step.
float paint_hint_badge(const Painter& painter, const Theme& theme, float right, float centre_y, std::string_view text) {
  const Galley galley = painter.fonts()->layout_single_line(text, badge_font());
  const float w = badge_width(galley.size.x);
  const Rect rect{{right - w, centre_y - 9.0f}, {right, centre_y + 9.0f}};
  painter.rect_filled(rect, CornerRadius::same(5.0f), color::lerp(theme.surface, theme.surface_hover, 0.55f));
  if (!text.empty()) painter.galley(rect.center() - galley.size * 0.5f, galley, theme.text_muted);
  return w;
}

SearchFieldResponse show(Ui& ui, const SearchField& field) {
  Context& ctx = ui.ctx();
  const Theme theme = theme::for_ui(ui);
  const FieldMetrics metrics = field::metrics(field.size, theme.comfortable_density);
  const Id field_id = ui.id().with(field.id);
  const Id input_id = field_id.with("input");
  const bool enabled = ui.is_enabled();
  // A press or Tab in this frame may be moving the focus, so the keys that come with it are not
  // treated as meant for this field.
  const bool focused_at_start = widget_focused(ctx, input_id) && !input_has_press_or_tab(ctx);
  const std::string before = field.text;
  SearchFieldResponse result;

  // Input-method composition.
  const Id composition_id = input_id.with("ime-composition");
  const bool was_composing = load_stored_bool(ctx, composition_id);
  const std::vector<Event>& events = ctx.input().events();
  const bool composing = focused_at_start && composition_after(was_composing, events);
  store_bool_flag(ctx, composition_id, composing);
  // The previous state counts too. When Escape cancels a composition the new state is already
  // false, yet that key must not clear the query; the next Escape does.
  const bool composition_active = was_composing || any_ime_event(events);

  // Escape, and Ctrl+Z that brings a cleared query back: both act before the editor sees keys.
  std::optional<std::string> replacement;
  bool request_focus = false;
  if (enabled && focused_at_start) {
    if (composition_active) {
      // The Escape that ends a composition belongs to the input method.
      request_focus = ctx.input().key_pressed(Key::Escape);
    } else if (ctx.input().consume_key(Key::Escape, ModifierRule::no_ctrl_or_command)) {
      if (!field.text.empty()) {
        remember_cleared(ctx, input_id, field.text);
        // The edit in progress takes the empty query and keeps the focus.
        replacement = std::string();
        result.cleared = true;
      } else {
        text_edit_discard(ctx, input_id);
      }
    }
    const std::optional<std::string> cleared = ctx.memory().get<std::string>(cleared_query_id(input_id));
    // With text in the field, Ctrl+Z is left to the editor's own undo. `consume_undo` comes last
    // in the test so that the chord is taken only when there is a query to bring back, and
    // `!replacement` keeps the same frame from clearing and restoring.
    if (!replacement && cleared && field.text.empty() &&
        consume_undo(ctx.input())) {
      replacement = *cleared;
      ctx.memory().remove<std::string>(cleared_query_id(input_id));
    }
  }

  const float field_width = width(field.width, ui.available_size().x);
  const Rect rect = ui.allocate_exact_size({field_width, metrics.height}, Sense::hover()).rect;
  std::optional<float> badge_text_width;
  if (field.badge) badge_text_width = ctx.fonts().layout_single_line(*field.badge, badge_font()).size.x;
  // Laid out from the query as it was before the editor runs, so the clear button appears a frame
  // after the first character.
  const SearchFieldLayout layout = search_field::layout(rect, !field.text.empty(), badge_text_width);
  const Painter& painter = ui.painter();
  // Reserved before the editor draws, which puts the background under the text although it is
  // filled in later.
  const std::array<PaintSlot, 4> slots{painter.reserve_slot(), painter.reserve_slot(), painter.reserve_slot(),
                                       painter.reserve_slot()};

  {
    Ui edit = ui.new_child(UiBuilder{}.with_id_salt("edit").with_max_rect(layout.editor));
    TextEditOptions options;
    options.id = input_id;
    options.hint = std::string(field.hint);
    options.font = FontId::proportional(metrics.font_size);
    options.text_color = theme.text;
    options.hint_color = theme.text_muted;
    options.width = layout.editor.width();
    options.margin = {0.0f, std::max((metrics.height - metrics.font_size) * 0.5f, 0.0f)};
    options.request_focus = request_focus;
    const bool replacing = replacement.has_value();
    options.replace_text = std::move(replacement);
    result.response = text_edit_singleline(edit, field.text, options).response;
    // Escape and Ctrl+Z also change the text, through `replace_text`. Without `!replacing`, the
    // change made by Escape could delete the query that was saved a moment ago.
    if (result.response.changed && !replacing) ctx.memory().remove<std::string>(cleared_query_id(input_id));
  }

  if (layout.clear_button) {
    const Response button = clear_button(ui, field, field_id, rect, theme);
    if (button.clicked() && enabled) {
      // The editor has already run in this frame, so the query is emptied directly instead of
      // through `replace_text`. The repaint follows because the editor and the layout still show
      // the old text.
      remember_cleared(ctx, input_id, field.text);
      text_edit_discard(ctx, input_id);
      field.text.clear();
      ctx.request_focus(input_id);
      result.cleared = true;
      ctx.request_repaint();
    }
  }

  // Covers the strip left of the editor, magnifier included, so that a click there starts typing
  // as well.
  const Response lead = ui.interact(Rect{rect.min, {layout.editor.left(), rect.bottom()}}, field_id.with("lead"),
                                    Sense::pointer_click());
  if (lead.clicked() && enabled) ctx.request_focus(input_id);

  if (painter.clip_rect().intersects(rect)) {
    const bool has_focus = result.response.has_focus;
    const float progress = transition::animate(0.14f, Easing::EaseOutCubic, ctx, field_id.with("focus"),
                                               has_focus ? 1.0f : 0.0f, theme.reduced_motion, true);
    const SearchFieldColors colors = search_field::colors(theme, enabled, progress);
    paint_background(painter, rect, metrics.corner_radius, colors, enabled, theme.dark, slots);
    if (layout.magnifier) {
      icons::paint(kMagnifierIcon, painter, Rect::from_center_size({rect.left() + 15.0f, rect.center().y}, {14.5f, 14.5f}),
                   colors.magnifier);
    }
    if (field.text.empty() && field_width >= 96.0f && field.badge && !has_focus) {
      paint_hint_badge(painter.with_clip_rect(painter.clip_rect().intersect(rect)), theme, rect.right() - 6.0f,
                       rect.center().y, *field.badge);
    }
  }

  const std::string_view label = field.accessible_label.value_or(field.hint);
  // The editor's response predates a click on the clear button. Marking it changed lets callers
  // that watch the response see the clearing, and the description carries the old and new text.
  if (result.cleared) {
    result.response.mark_changed();
    result.response.widget_info([&] { return describe::text_edit(label, enabled, field.text, before, field.hint); });
  }
  accessibility::text_input_node(ctx, input_id, label, FieldMessage::normal, {});
  // What was typed can be read back, as in every plain text field.
  accessibility::text_input_value(ctx, input_id, field.text);
  return result;
}

}  // namespace korvane::orvex::search_field
