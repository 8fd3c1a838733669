/*
 * Draws one menu row with its highlight, icon, label and shortcut, and reports it to the enclosing
 * menu. The row finds that menu through the context tag; outside a menu the reports are skipped.
 * Inside one, the row notes the width its text needs and registers its id and enabled state, which
 * the menu uses for sizing and key navigation. A disabled item is drawn through a disabled child
 * Ui, so item_row may hand the row to item and get it back once. Choosing a row closes the whole
 * menu chain.
 */
#include "menu/item.hpp"

#include <cmath>

#include "animation/transition.hpp"
#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "icons/paint.hpp"
#include "menu/navigation_memory.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::menu {
namespace {

Color halved(Color c) {
  // Rounds up, so 255 becomes 128 and 1 stays 1. Halving alpha along with the premultiplied
  // channels makes the color fainter without darkening it.
  auto h = [](std::uint8_t v) { return std::uint8_t((v + 1) / 2); };
  return Color::from_rgba_premultiplied(h(c.r()), h(c.g()), h(c.b()), h(c.a()));
}

}  // namespace

std::optional<MenuContext> enclosing_menu(const Ui& ui) {
  const std::any* tag = ui.find_tag(context_tag);
  if (tag == nullptr) return std::nullopt;
  const auto* context = std::any_cast<MenuContext>(tag);
  return context ? std::optional<MenuContext>(*context) : std::nullopt;
}

float row_desired_width(float label_width, float shortcut_width) {
  // A label of 100 and a shortcut of 50 give 214; 80 with no shortcut gives 144 and is raised to
  // 200.
  const float wanted = label_width + shortcut_width + 64.0f;
  return wanted > 200.0f ? wanted : 200.0f;
}

Color row_content_color(const Theme& theme, bool region_enabled, bool danger, bool emphasized) {
  // Disabled wins over danger, and danger over emphasis.
  if (!region_enabled) return halved(theme.text_muted);
  if (danger) return theme.danger;
  if (emphasized) return theme.dark ? Color::from_hex(0xFB923C) : Color::from_hex(0xC2410C);
  return theme.text;
}

Color row_shortcut_color(const Theme& theme, bool region_enabled) { return region_enabled ? theme.text_muted : halved(theme.text_muted); }

Color row_highlight(const Theme& theme, bool emphasized, float amount) {
  if (emphasized) return Color::from_rgba_unmultiplied(0xF5, 0x9E, 0x0B, std::uint8_t(std::min(amount * 34.0f, 255.0f)));
  const Color s = theme.accent_subtle;
  auto m = [&](std::uint8_t v) { return std::uint8_t(std::lround(std::clamp(v * amount, 0.0f, 255.0f))); };
  // Scaling the four premultiplied channels together fades the color without changing its hue.
  return Color::from_rgba_premultiplied(m(s.r()), m(s.g()), m(s.b()), m(s.a()));
}

void register_row(Ui& ui, const Response& row) {
  const auto menu = enclosing_menu(ui);
  if (!menu) return;
  Context& ctx = ui.ctx();
  // Disabled rows are stored as well; stepping skips them.
  store_row_entry(ctx, navigation_id(menu->menu), ctx.cumulative_pass_nr(), row.id, row.enabled);
}

void note_row_width(Ui& ui, float width) {
  const auto menu = enclosing_menu(ui);
  // An infinite width would otherwise stick as the pass's maximum.
  if (!menu || !std::isfinite(width)) return;
  Context& ctx = ui.ctx();
  store_row_width(ctx, navigation_id(menu->menu), ctx.cumulative_pass_nr(), width);
}

Response item_row(MenuItem item, Ui& ui) {
  if (!item.enabled) {
    // Setting the flag before the call ends the recursion: item passes the row back here with a
    // disabled Ui.
    item.enabled = true;
    return menu::item(ui, false, std::move(item));
  }
  const Theme theme = theme::for_ui(ui);
  Context& ctx = ui.ctx();
  const FontBook& fonts = ctx.fonts();
  const std::string shortcut = item.shortcut ? shortcut_text(*item.shortcut) : std::string();
  const FontId label_font = FontId::proportional(13.0f);
  const FontId shortcut_font = FontId::proportional(12.0f);
  const float desired = row_desired_width(fonts.text_width(label_font, item.label), fonts.text_width(shortcut_font, shortcut));
  // This is the width the text needs, not the one allocated below, so the menu can shrink once its
  // widest row is gone.
  note_row_width(ui, desired);
  const float offered = ui.max_rect().width();
  const Response row = ui.allocate_exact_size({std::isnan(offered) ? desired : std::max(desired, offered), row_height}, Sense::click_sense());
  register_row(ui, row);
  const bool enabled = ui.is_enabled();
  row.widget_info([&] {
    WidgetAccessInfo info = describe::menu_row(item.label, enabled, item.checked);
    if (!item.checked) info.selected.reset();
    return info;
  });
  const Rect r = row.rect;
  // Rows outside the clip skip painting but are already registered, so keys can still reach them.
  if (ui.is_visible() && ui.clip_rect().intersects(r)) {
    const Painter& painter = ui.painter();
    const float h = transition::animate(0.10f, Easing::EaseOutCubic, ctx, row.id.with("highlight"),
                                        (row.hovered || row.has_focus) ? 1.0f : 0.0f, theme.reduced_motion, true);
    if (h > 0.0f) {
      painter.rect_filled(Rect{{r.left() + 4.0f, r.top() + 1.0f}, {r.right() - 4.0f, r.bottom() - 1.0f}}, CornerRadius::same(6),
                          row_highlight(theme, item.emphasized, h));
    }
    if (row.focus_ring) painter.rect_stroke(r.shrink(0.5f), CornerRadius::same(4), Stroke{1.0f, theme.accent}, StrokeKind::inside);
    const Color content = row_content_color(theme, enabled, item.danger, item.emphasized);
    // A checked row shows icon 131 in place of its own; 230 draws nothing.
    const std::uint8_t icon = item.checked ? 131 : item.icon;
    if (icon != 230) icons::paint(icon, painter, Rect::from_center_size({r.left() + 15.0f, r.center().y}, {16, 16}), content);
    if (!item.label.empty()) {
      const Galley label = fonts.layout_single_line(item.label, label_font);
      painter.galley({r.left() + 30.0f, r.center().y - label.size.y * 0.5f}, label, content);
    }
    if (!shortcut.empty()) {
      const Galley keys = fonts.layout_single_line(shortcut, shortcut_font);
      painter.galley({r.right() - 9.0f - keys.size.x, r.center().y - keys.size.y * 0.5f}, keys, row_shortcut_color(theme, enabled));
    }
  }
  // A chosen row ends the menu: the whole chain closes, as menus do.
  if (row.clicked() && enabled) {
    if (const auto menu = enclosing_menu(ui)) popup::close(ctx, menu->root);
  }
  interaction::consume_activation_keys(ui, row);
  return row;
}

Response item(Ui& ui, bool enabled, MenuItem item) {
  if (enabled || !ui.is_enabled()) return item_row(std::move(item), ui);
  Ui muted = ui.new_child(UiBuilder{}.with_disabled().with_max_rect(ui.available_rect()));
  const Response row = item_row(std::move(item), muted);
  // The row was laid out in a child, so the parent's cursor is moved past it to keep the next row
  // from overlapping.
  ui.advance_cursor_after_rect(row.rect);
  return row;
}

Response item_shim(MenuItem item, Ui& ui) {
  // Read before the move, because the order in which arguments are evaluated is unspecified.
  const bool enabled = item.enabled;
  return menu::item(ui, enabled, std::move(item));
}

}  // namespace korvane::orvex::menu
