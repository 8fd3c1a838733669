/*
 * Runs the closed select field and hosts its dropdown. show() allocates the field, toggles the
 * popup on a click, hands dropdown() a PopupState with pointers to the caller's selection and
 * items, and paints the field last. The dropdown's body may change the selection and close the
 * popup, so the open state is read again after it for the chevron and border. That state lives in
 * the context under an id derived from the select's id, and the derivation must be the same here
 * and in the popup body.
 */
#include "components/select/widget.hpp"

#include <algorithm>
#include <cmath>

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "components/paint/paint_helpers.hpp"
#include "components/select/popup.hpp"
#include "components/text/text_layout.hpp"
#include "i18n/active_language.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::select {
namespace {

constexpr IconId kChevronUp = 4;
constexpr IconId kChevronDown = 5;

void paint_popup_frame(const Painter& painter, const Rect& rect, const Theme& theme, PaintSlot shadow_slot,
                       PaintSlot frame_slot) {
  painter.fill_slot(frame_slot, RectShape{rect, CornerRadius::same(10.0f), theme.surface_raised,
                                          Stroke{1.0f, theme.border}, StrokeKind::inside});
  const Shadow shadow = theme.dark ? Shadow{{0.0f, 18.0f}, 44.0f, 0.0f, Color::from_rgba_unmultiplied(0, 0, 0, 168)}
                                   : Shadow{{0.0f, 14.0f}, 36.0f, 0.0f, Color::from_rgba_unmultiplied(0, 0, 0, 36)};
  painter.fill_slot(shadow_slot, shadow_shape(shadow, rect, CornerRadius::same(10.0f)));
}

// The dropdown below the field; returns whether its body changed the selection.
bool dropdown(Ui& ui, const Response& field, PopupState& state) {
  Context& ctx = ui.ctx();
  const Id id = state.select_id.with("popup");
  if (!popup::is_open(ctx, id)) return false;
  AreaOptions area;
  area.id = id;
  area.order = Order::foreground;
  area.position = {field.rect.left(), field.rect.bottom()};
  area.style = ui.shared_style();
  const Response shown = show_area(ctx, area, [&](Ui& popup_ui) {
    const Painter& painter = popup_ui.painter();
    // The frame depends on the body's size, so its slots are reserved first and filled after the
    // body; this puts shadow, then frame, then content from bottom to top.
    const PaintSlot shadow_slot = painter.reserve_slot();
    const PaintSlot frame_slot = painter.reserve_slot();
    const Vec2 origin = popup_ui.max_rect().min;
    UiBuilder builder;
    // Leaves 5 units of padding on each side: a width of 220 gives the body 210. The height is
    // unbounded because it comes from the content.
    builder.with_max_rect(Rect::from_min_size(origin + Vec2{5.0f, 5.0f}, {state.popup_width - 10.0f, INFINITY}));
    theme::tag_scoped_theme(builder, state.theme, ui);
    Ui inner = popup_ui.new_child(builder);
    popup_body(state, inner);
    // Grows past the asked width when the body needs more: an inner width of 230 gives a frame of
    // 240.
    const Rect frame{origin, {origin.x + std::max(state.popup_width, inner.min_rect().width() + 10.0f),
                              inner.min_rect().bottom() + 5.0f}};
    popup_ui.allocate_rect(frame, Sense::hover());
    paint_popup_frame(painter, frame, state.theme, shadow_slot, frame_slot);
  });
  InputState& input = ctx.input();
  const auto press = input.pointer_pressed(PointerButton::Primary) ? input.press_origin() : std::nullopt;
  // Presses on the field are left to show(), which toggles on its click; closing here too would
  // make that toggle open the popup again.
  if (press && !shown.rect.contains(*press) && !field.rect.contains(*press)) popup::close(ctx, id);
  if (input.consume_key(Key::Escape, ModifierRule::any)) popup::close(ctx, id);
  return state.changed;
}

void paint_field(Ui& ui, const Response& field, float radius, float font_size, std::string_view text, IconId icon,
                 bool chosen, bool open, float hover, const Theme& theme) {
  const Rect rect = field.rect;
  const bool enabled = ui.is_enabled();
  Painter painter = ui.painter().with_clip_rect(ui.clip_rect().intersect(rect));
  if (!enabled) painter.multiply_opacity(0.45f);
  const bool emphasis = field.focus_ring || open;
  const SelectColors c = colors(theme, hover, emphasis);
  // Shadow and halo extend beyond the field, so they go through the ui's own painter, not the one
  // clipped to the field. A disabled field gets neither.
  if (enabled) {
    if (rect.width() > 1.0f && rect.height() > 1.0f) {
      const Shadow shadow{{0.0f, 1.0f}, theme.dark ? 4.0f : 3.0f, 0.0f,
                          Color::from_rgba_unmultiplied(0, 0, 0, theme.dark ? 64 : 13)};
      ui.painter().shadow(rect, CornerRadius::same(radius), shadow);
    }
    if (emphasis) paint::halo_rect(ui.painter(), rect, CornerRadius::same(radius), theme.accent);
  }
  painter.rect_filled(rect, CornerRadius::same(radius), c.fill);
  painter.rect_stroke(rect, CornerRadius::same(radius), Stroke{c.border_width, c.border}, StrokeKind::inside);
  const Color text_color = chosen ? theme.text : theme.text_muted;
  float x = rect.left() + 10.0f;
  const float centre = rect.center().y;
  if (icon != kNoIcon) {
    icons::paint(icon, painter, Rect::from_center_size({x + 7.0f, centre}, {15.0f, 15.0f}), text_color);
    x += 21.0f;
  }
  const Galley label = paint::layout_text(ui.ctx().fonts(), text, FontId::proportional(font_size));
  // Leaves 24 units for the chevron; the max with x stops the clip from turning inside out in a
  // narrow field.
  const Rect text_clip{{x, rect.top()}, {std::max(rect.right() - 24.0f, x), rect.bottom()}};
  painter.with_clip_rect(painter.clip_rect().intersect(text_clip)).galley({x, centre - label.size.y * 0.5f}, label, text_color);
  icons::paint(open ? kChevronUp : kChevronDown, painter, Rect::from_center_size({rect.right() - 13.0f, centre}, {14.0f, 14.0f}),
               theme.text_muted);
}

}  // namespace

// A non-finite wish means take all the room; otherwise the wish, 180 by default, is capped by it.
float base_width(std::optional<float> desired, float available) {
  const float wanted = desired.value_or(180.0f);
  if (!std::isfinite(wanted)) return available;
  return std::min(wanted, available);
}

// The default wish is the field's width but at least 220. A base of 300 in a 280 window gives
// min(300, 256) = 256; a non-finite wish takes the whole limit.
float popup_width(std::optional<float> desired, float base, float window_width) {
  const float limit = std::max(window_width - 24.0f, 140.0f);
  const float wanted = desired.value_or(std::max(base, 220.0f));
  if (!std::isfinite(wanted)) return limit;
  return std::min(wanted, limit);
}

SelectColors colors(const Theme& theme, float hover, bool emphasis) {
  const Color base = theme.dark ? color::lerp(theme.surface_raised, theme.surface_hover, 0.72f) : theme.surface_raised;
  SelectColors c;
  c.fill = color::lerp(base, theme.surface_hover, 0.7f * hover);
  if (emphasis) {
    c.border = theme.accent;
    c.border_width = 1.5f;
  } else {
    c.border = color::lerp(base, theme.border, theme.dark ? 0.36f : 0.48f);
  }
  return c;
}

Response show(Ui& ui, const Select& options, std::optional<std::size_t>& selected, const std::vector<SelectItem>& items) {
  Context& ctx = ui.ctx();
  const Theme theme = theme::for_ui(ui);
  const Id select_id = ui.id().with(options.id);
  const Id popup = select_id.with("popup");
  const bool enabled = ui.is_enabled();
  // A select disabled while open closes at once, since dropdown() is skipped below for a disabled
  // one and would not run its own closing rules.
  if (!enabled && popup::is_open(ctx, popup)) popup::close(ctx, popup);
  const FieldMetrics metrics = field::metrics(options.size, theme.comfortable_density);
  const float w0 = base_width(options.width, ui.available_size().x);
  Response response = ui.allocate_exact_size({std::max(w0, 72.0f), metrics.height}, Sense::click_sense());

  const i18n::Catalog catalog = i18n::component_catalog(ctx);
  // An index past the end of the items, as after the list shrank, is shown as the placeholder; the
  // stored index is left alone.
  const bool chosen = selected && *selected < items.size();
  std::string_view text;
  IconId icon = options.icon;
  if (chosen) {
    const SelectItem& item = items[*selected];
    text = item.label;
    if (item.icon != kNoIcon) icon = item.icon;
  } else {
    text = options.placeholder.value_or(catalog.lookup("select.prompt"));
  }
  response.widget_info([&] { return describe::select(text, enabled); });
  interaction::consume_activation_keys(ui, response);

  const bool was_open = popup::is_open(ctx, popup);
  // Needs the state from before the toggle: true just for the click that opens, which clears the
  // last query and lets the body focus the search field.
  const bool opened = enabled && response.clicked() && !was_open;
  if (enabled && response.clicked()) popup::toggle(ctx, popup);
  if (opened && options.search) options.search->query.clear();

  PopupState state;
  state.select_id = select_id;
  state.popup_width = popup_width(options.popup_width, w0, ctx.input().screen_rect().width());
  state.search = &options.search;
  state.clear_label = options.clear_label.value_or(catalog.lookup("search.clear"));
  state.empty_text = options.empty_text.value_or(catalog.lookup("select.empty"));
  state.items = &items;
  state.selected = &selected;
  state.opened_this_frame = opened;
  state.theme = theme;
  const bool changed = enabled && dropdown(ui, response, state);
  const bool open = popup::is_open(ctx, popup);

  if (ui.clip_rect().intersects(response.rect)) {
    // The hover look stays at full strength while the popup is open, wherever the pointer is.
    const float hover = transition::animate(0.10f, Easing::EaseOutCubic, ctx, select_id.with("hover"),
                                            enabled && (open || response.hovered) ? 1.0f : 0.0f, theme.reduced_motion, true);
    paint_field(ui, response, metrics.corner_radius, metrics.font_size, text, icon, chosen, open, hover, theme);
  }
  if (changed) response.mark_changed();
  return response;
}

}  // namespace korvane::orvex::select
