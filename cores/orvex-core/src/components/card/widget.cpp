/*
 * Draws a card: a bordered surface, raised if wanted, around content whose size is known only once
 * it has been laid out. The show function picks the colours, framed_surface runs the content and
 * paints the surface behind it, and then the outer rectangle is registered for interaction.
 * Colours are needed before this frame's response exists, so hover is read from the previous frame
 * and stored again at the end. Cards that are not hoverable return early, without click, button
 * description or focus ring.
 */
#include "components/card/widget.hpp"

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "components/paint/paint_helpers.hpp"
#include "components/state/widget_state.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::orvex::card {
namespace {

// The literal 2.0f in content_width and content_min_height is this border counted on both sides,
// so the values must change together.
constexpr float border_width = 1.0f;

// The surface in the region: background slots reserved first, the content laid out inside the
// margins, then shadow and surface painted behind it; returns the outer rectangle.
Rect framed_surface(const Card& card, Ui& ui, const Theme& theme, Color fill, Color edge, HeaderActions header_actions,
                    const std::function<void(Ui&)>& content) {
  const CardMargins m = margins(card.size, theme.comfortable_density);
  const CornerRadius radius = CornerRadius::same(card.corner_radius);
  // Reserved before the surface slot, so that the surface covers the shadow.
  const PaintSlot shadow_slot = ui.painter().reserve_slot();
  const PaintSlot surface_slot = ui.painter().reserve_slot();
  const Rect available = ui.available_rect();
  const Vec2 inset{m.x + border_width, m.y + border_width};
  Ui inner = ui.new_child(UiBuilder{}
                              .with_max_rect(Rect{available.min + inset, available.max - inset})
                              .with_direction(Direction::top_down));
  // A fixed width is the card's outer width. Without one, a card in a top-down parent fills the
  // room, and elsewhere it shrinks to its content.
  if (card.width) {
    const float w = content_width(*card.width, m, inner.available_size().x);
    inner.set_width(w);
  } else if (ui.direction() == Direction::top_down) {
    inner.set_width(inner.available_size().x);
  }
  const bool has_header = card.title || card.subtitle || header_actions != nullptr;
  if (has_header) section_header(inner, theme, theme.dark, card.icon, card.title, card.subtitle, header_actions);
  content(inner);
  Rect used = inner.min_rect();
  // The minimum height extends the rectangle downwards, so short content stays at the top.
  if (card.min_height) used.max.y = std::max(used.max.y, used.min.y + content_min_height(*card.min_height, m));
  // The same inset that narrowed the content region is added back here. The card follows what the
  // content really used, so content that outgrows its region makes the card larger.
  const Rect outer{used.min - inset, used.max + inset};
  ui.painter().fill_slot(surface_slot, RectShape{outer, radius, fill, Stroke{border_width, edge}, StrokeKind::inside});
  // A flat card leaves its shadow slot unfilled.
  if (const auto s = shadow(card.elevated, theme.dark)) ui.painter().fill_slot(shadow_slot, shadow_shape(*s, outer, radius));
  return outer;
}

}  // namespace

CardMargins margins(std::uint8_t size, bool comfortable) {
  switch (size) {
    case 0: return comfortable ? CardMargins{12, 10} : CardMargins{10, 8};
    case 1: return comfortable ? CardMargins{16, 14} : CardMargins{14, 12};
    // Sizes other than 0 and 1 get the widest margins.
    default: return comfortable ? CardMargins{22, 18} : CardMargins{18, 16};
  }
}

// Takes margins and border off the outer width. With margins adding up to 32, a width of 300
// leaves 266, or 200 if only 200 is available. Neither limit goes below 40, so a tiny region still
// gives 40.
float content_width(float width, const CardMargins& margins, float available) {
  return std::min(std::max(width - margins.sum_x() - 2.0f, 40.0f), std::max(available, 40.0f));
}

// With margins adding up to 28, a minimum of 100 leaves 70 for the content; the result does not
// fall below 16.
float content_min_height(float min_height, const CardMargins& margins) {
  return std::max(min_height - margins.sum_y() - 2.0f, 16.0f);
}

std::optional<Shadow> shadow(bool elevated, bool dark) {
  if (!elevated) return std::nullopt;
  return dark ? Shadow{{0, 4}, 14, 0, Color::from_rgba_unmultiplied(0, 0, 0, 72)}
              : Shadow{{0, 2}, 10, 0, Color::from_rgba_unmultiplied(0, 0, 0, 12)};
}

Response show(const Card& card, Ui& ui, HeaderActions header_actions, const std::function<void(Ui&)>& content) {
  const Theme theme = theme::for_ui(ui);
  // The title stands in for a missing id, and a fixed word for a missing title. Cards in one ui
  // with the same title, or none, need their own ids or they share the stored hover state and
  // animation.
  const Id base = card.id ? ui.id().with(*card.id) : ui.id().with(card.title ? *card.title : std::string_view("card"));
  Context& ctx = ui.ctx();
  // This is the hover state of the last frame; the response for this one comes only after
  // painting.
  const bool was_hovered = card.hoverable && load_stored_bool(ctx, base.with("hovered"));
  const float t = card.hoverable ? transition::animate_with_theme(theme, ctx, base.with("hover"), was_hovered, 0.10f, Easing::EaseOutCubic)
                                 : 0.0f;
  const auto [fill, edge] = theme::card_surface_colors(theme, card.elevated, card.bordered, card.selected, t);
  const CornerRadius radius = CornerRadius::same(card.corner_radius);

  const Rect outer = framed_surface(card, ui, theme, fill, edge, header_actions, content);
  ui.advance_cursor_after_rect(outer);
  const Response response = ui.interact(outer, base, card.hoverable ? Sense::click_sense() : Sense::hover());
  if (ui.clip_rect().intersects(outer)) {
    paint::card_halo_and_tint(ui, outer, radius, theme, card.selected, card.tint);
  }
  if (!card.hoverable) return response;

  const bool enabled = ui.is_enabled();
  const std::string label(card.title.value_or("Card"));
  response.widget_info([&] {
    WidgetAccessInfo info;
    info.kind = WidgetKind::button;
    info.enabled = enabled;
    info.label = label;
    info.selected = card.selected;
    return info;
  });
  store_bool_flag(ctx, base.with("hovered"), response.hovered);
  // The new state shows in the colours only on the next frame, so one has to be requested when it
  // changes.
  if (response.hovered != was_hovered) ctx.request_repaint();
  if (response.hovered && enabled) ctx.set_cursor(CursorIcon::pointing_hand);
  if (response.focus_ring && ctx.input().window_focused()) {
    // The ring lies 1.5 outside the card, so its corners are one step rounder: radius 8 gives 9.
    const int ring = std::min(255, int(card.corner_radius) + 1);
    ui.painter().rect_stroke(outer.expand(1.5f), CornerRadius::same(float(ring)), Stroke{1.5f, theme.accent}, StrokeKind::inside);
  }
  interaction::consume_activation_keys(ui, response);
  return response;
}

}  // namespace korvane::orvex::card
