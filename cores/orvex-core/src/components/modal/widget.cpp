#include "components/modal/widget.hpp"

#include <cmath>

#include "components/input/keyboard_steps.hpp"
#include "components/modal/card.hpp"
#include "components/modal/footer.hpp"
#include "components/state/widget_state.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::modal {
namespace {

constexpr float kCardRadius = 12.0f;
constexpr const char* kMeasureReason = "measure startup dialog before presenting the workspace";

float inset(float extent, float fraction, float limit) {
  const float value = std::min(std::max(fraction * extent, 0.0f), limit);
  return std::isnan(value) ? 0.0f : value;
}

// The card's top-left corner: centred on the screen with the size of the last frame, kept on screen.
Vec2 card_origin(const Rect& screen, std::optional<Vec2> last_size) {
  const Vec2 size = last_size.value_or(Vec2{});
  const Vec2 centred = screen.center() - size * 0.5f;
  return {std::max(centred.x, screen.left()), std::max(centred.y, screen.top())};
}

// The card's size when the dialog was shown in the previous pass: a dialog opened again counts
// as new, so the click that opened it is not taken for a click on its scrim.
std::optional<Vec2> shown_before(const Context& ctx, LayerId layer, Id size_id) {
  if (!ctx.was_modal_in_previous_pass(layer)) return std::nullopt;
  return ctx.memory().get<Vec2>(size_id);
}

}  // namespace

Rect available_rect(const Rect& screen) {
  const Vec2 in{inset(screen.width(), 0.1f, 12.0f), inset(screen.height(), 0.1f, 8.0f)};
  Rect r{screen.min + in, screen.max - in};
  r.max.x = nan_max(r.max.x, r.min.x + 32.0f);
  r.max.y = nan_max(r.max.y, r.min.y + 32.0f);
  return r;
}

Rect available_rect(const Context& ctx) { return available_rect(ctx.input().screen_rect()); }

std::uint8_t scrim_alpha(bool dark) { return dark ? 156 : 88; }

float dialog_width(float wanted, float available_width) {
  const float w = std::isnan(wanted) ? available_width : wanted;
  return std::max(std::min(w, available_width), std::min(available_width, 180.0f));
}

float max_height(std::optional<float> wanted, float available_height) {
  float h = available_height;
  if (wanted) h = std::min(available_height, std::isnan(*wanted) ? available_height : *wanted);
  return std::max(h, std::min(available_height, 120.0f));
}

float content_width(float dialog_width) { return std::max(dialog_width - 36.0f, 40.0f); }

Shadow shadow(bool dark) {
  return dark ? Shadow{{0.0f, 18.0f}, 44.0f, 0.0f, Color::from_rgba_unmultiplied(0, 0, 0, 168)}
              : Shadow{{0.0f, 14.0f}, 36.0f, 0.0f, Color::from_rgba_unmultiplied(0, 0, 0, 36)};
}

void paint_scrim(const Context& ctx, Ui& ui, std::uint8_t alpha) {
  const Rect screen = ctx.input().screen_rect();
  ui.painter().with_clip_rect(screen).rect_filled(screen, CornerRadius{}, Color::from_rgba_unmultiplied(0, 0, 0, alpha));
}

bool scrim_dismissed(Context& ctx, Id id, const Response& backdrop, const Rect& card) {
  const Id armed_id = id.with("scrim-armed");
  const Rect screen = ctx.input().screen_rect();
  const input::PointerSnapshot pointer = input::pointer_snapshot(ctx);
  bool outside = false;
  bool on_scrim = true;
  if (pointer.position) {
    const Vec2 p = *pointer.position;
    outside = screen.contains(p) && !card.contains(p);
    const LayerId top = ctx.top_layer_at(p);
    on_scrim = top.id == id.with("dialog") || top.order == Order::background || top.order == Order::middle;
  }
  // Only a press the backdrop itself took arms: the click that opened the dialog again right
  // after it closed landed on a widget beneath it.
  if (pointer.primary_pressed) store_bool_flag(ctx, armed_id, on_scrim && outside && backdrop.drag_started);
  if (backdrop.clicked()) {
    const bool strictly_outside = !pointer.position || pointer.position->x < card.left() ||
                                  pointer.position->x > card.right() || pointer.position->y < card.top() ||
                                  pointer.position->y > card.bottom();
    if (strictly_outside) {
      store_bool_flag(ctx, armed_id, false);
      return true;
    }
  }
  if (pointer.primary_released) {
    const bool armed = load_stored_bool(ctx, armed_id);
    store_bool_flag(ctx, armed_id, false);
    return armed && outside;
  }
  return false;
}

ModalResponse show(Context& ctx, const Modal& options, const ModalContent& body, const ModalContent& footer) {
  const Theme theme = theme::for_context(ctx);
  const Rect avail = available_rect(ctx);
  const std::uint8_t alpha = scrim_alpha(theme.dark);
  const float width = dialog_width(options.width, avail.width());
  const float height_limit = max_height(options.max_height, avail.height());
  const bool popup_open = popup::any_open(ctx);
  bool closed = false;
  const float content = content_width(width);
  const Id footer_id = options.id.with("footer-height");
  const float footer_height = footer ? ctx.memory().get_or(footer_id, kDefaultFooterHeight) : 0.0f;
  const Id area_id = options.id.with("dialog");
  const Id size_id = area_id.with("card-size");
  const LayerId layer{Order::foreground, area_id};
  const std::optional<Vec2> previous_size = shown_before(ctx, layer, size_id);

  const Rect screen = ctx.input().screen_rect();
  AreaOptions area;
  area.id = area_id;
  area.order = Order::foreground;
  area.position = screen.min;
  area.fixed_size = screen.size();
  area.interactable = true;
  area.fade_in = options.measure_first_frame ? 0.0f : ctx.style()->animation_time;
  ctx.register_modal(layer);
  // Registrations answer from the previous pass: a dialog shown for the first time is not on top yet.
  const bool topmost = ctx.previous_top_modal() == layer;

  // A dialog that opens takes the keyboard focus for its first control; the close button in
  // its header is the last resort, as it would only close the dialog again.
  const bool opening = !ctx.was_modal_in_previous_pass(layer);
  std::size_t stops_at_start = 0;
  std::size_t stops_before_body = 0;
  Rect card;
  float growth = 0.0f;
  Response backdrop;
  const std::size_t clipped_before = ctx.clipped_texts()->size();
  show_area(ctx, area, [&](Ui& ui) {
    if (options.measure_first_frame && !previous_size) ctx.request_discard(kMeasureReason);
    // The dialog is one object of the accessibility tree, named by its title, around its widgets.
    if (AccessNode* node = ctx.access_node(area_id)) {
      node->role = AccessRole::dialog;
      node->label = std::string(options.title);
      ui.set_access_parent(area_id);
    }
    stops_at_start = ctx.focus_stop_count();
    paint_scrim(ctx, ui, alpha);
    const Painter& painter = ui.painter();
    const PaintSlot shadow_slot = painter.reserve_slot();
    const PaintSlot card_slot = painter.reserve_slot();
    Ui card_ui = ui.new_child(UiBuilder{}
                                  .with_id_salt("card")
                                  .with_max_rect(Rect::from_min_size(card_origin(screen, previous_size), {width, height_limit}))
                                  .with_direction(Direction::top_down));
    const ModalContent* footer_content = footer ? &footer : nullptr;
    growth = card_content(card_ui, CardInputs{&options, theme, width, content, height_limit, footer_height, footer_id, &body,
                                     footer_content, &closed, &stops_before_body});
    card = card_ui.min_rect();
    const CornerRadius radius = CornerRadius::same(kCardRadius);
    painter.fill_slot(card_slot, RectShape{card, radius, theme.surface_raised, Stroke{1.0f, theme.border}, StrokeKind::inside});
    painter.fill_slot(shadow_slot, shadow_shape(shadow(theme.dark), card, radius));
    // Presses on the card land on it, everywhere else on the backdrop: nothing beneath the
    // dialog sees them. Both sense after the card's own widgets, which take the pointer first.
    ui.interact(card, area_id.with("card"), Sense::pointer_click_and_drag());
    backdrop = ui.interact(screen, area_id.with("backdrop"), Sense::pointer_click_and_drag());
    if (opening) ctx.focus_first_stop_since(ctx.focus_stop_count() > stops_before_body ? stops_before_body : stops_at_start);
  });
  // The card, not the whole screen its area covers, is where the dialog is.
  if (AccessNode* node = ctx.find_access_node(area_id)) node->bounds = card;

  if (!popup_open && topmost && options.close_on_escape && ctx.input().consume_key(Key::Escape, ModifierRule::none)) {
    closed = true;
  }
  // The size the card settles at: a body that measured more content than it showed grows next frame.
  const Vec2 size{card.width(), card.height() + growth};
  const bool settled =
      previous_size && std::abs(previous_size->x - size.x) <= 0.5f && std::abs(previous_size->y - size.y) <= 0.5f;
  // A card placed by a size it does not have yet (its first frame, a body that grew) is drawn
  // again at once where it belongs: only the texts of a settled card count as cut.
  if (!settled) ctx.clipped_texts()->resize(clipped_before);
  if (previous_size) {
    if (!settled) ctx.request_repaint();
    if (options.close_on_scrim_click && scrim_dismissed(ctx, options.id, backdrop, card)) closed = true;
  }
  ctx.memory().insert(size_id, size);
  // The caller drops the dialog after this frame; the frame without it must follow at once, or
  // the closed dialog stays on screen and takes the next click.
  if (closed) ctx.request_repaint();
  return ModalResponse{card, closed};
}

}  // namespace korvane::orvex::modal
