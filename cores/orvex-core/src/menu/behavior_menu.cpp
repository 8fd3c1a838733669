/*
 * Draws the menu bar, its buttons, submenu rows and the popups they open, and decides in each pass
 * which menu is open. menu_button looks for an enclosing menu tag: with one it becomes a submenu
 * row, otherwise a top-level button. Both end in show_popup, which tags the popup's region so that
 * nested menu_button calls find their parent. Top-level popups are tracked by the popup functions,
 * submenus by the open item stored for their parent. Buttons in a bar share one record of
 * headings, pointer and keyboard target, which menu_bar prepares before its content and publishes
 * afterwards.
 */
#include "menu/behavior_menu.hpp"

#include <algorithm>
#include <variant>

#include "components/accessibility/widget_access.hpp"
#include "components/input/keyboard_steps.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::menu {
namespace {

constexpr float menu_margin = 6.0f;

// Yields true for an empty list too, so note_pointer also requires real movement.
bool only_pointer_motion(const std::vector<Event>& events) {
  return std::all_of(events.begin(), events.end(), [](const Event& e) {
    return std::holds_alternative<PointerMoved>(e) || std::holds_alternative<PointerGone>(e);
  });
}

// Notes the pointer's position for the bar and whether this pass may switch menus by hovering.
void note_pointer(Context& ctx, Id bar_nav) {
  MenuBarNavigation record = ctx.memory().get_or(bar_nav, MenuBarNavigation{});
  const std::optional<Vec2> pointer = ctx.input().pointer_position();
  // The last position survives while the pointer is away, so a return to the same spot does not
  // count as movement.
  const bool moved = pointer && (record.pointer_presence == 0 || record.pointer != *pointer);
  if (pointer) {
    record.pointer = *pointer;
    record.pointer_presence = 1;
  }
  // A key press or click in the same pass turns hover switching off, so the two do not compete to
  // choose the menu.
  record.hover_switch = moved && only_pointer_motion(ctx.input().events());
  ctx.memory().insert(bar_nav, record);
}

std::optional<Id> enclosing_bar(const Ui& ui) {
  const std::any* tag = ui.find_tag(bar_tag);
  // This form of any_cast throws on another type, so bar_tag must hold an Id.
  return tag ? std::optional<Id>(std::any_cast<Id>(*tag)) : std::nullopt;
}

// The popup of one menu level: frame, themed region with the menu tag, rows, keyboard step.
// A menu whose size is not known yet is laid out in a pass that is thrown away, so it is never
// shown at a wrong size.
Response show_popup(Ui& ui, const Theme& theme, const MenuContext& menu, Vec2 position, const std::function<void(Ui&)>& content) {
  Context& ctx = ui.ctx();
  const std::uint64_t pass = ctx.cumulative_pass_nr();
  // Marks the menu as shown in this pass; without it the parent's open item would count as stale
  // and the submenu would close.
  touch_state(ctx, menu.menu, pass);
  // bar_keyboard reads this to find the bar heading from inside a submenu.
  ctx.memory().insert(navigation_id(menu.menu).with("root-heading"), menu.root_button);
  // The pass_index test limits this to the first pass, so a size that stays missing cannot cause
  // endless discards.
  const bool sizing_pass = !ctx.memory().get<Vec2>(menu.menu.with("orvex-area-size")).has_value() && ctx.pass_index() == 0;
  if (sizing_pass) ctx.request_discard("measure the newly shown menu");
  // Read before begin_menu_pass, which resets the measured width to zero.
  const float width = menu_width(ctx, menu.menu);
  const std::uint8_t carried = begin_menu_pass(ctx, menu);
  auto style = std::make_shared<Style>(ui.style());
  popup_style(theme, *style);
  AreaOptions options;
  options.id = menu.menu;
  options.order = Order::foreground;
  options.position = position;
  options.style = style;
  // enclosing_menu finds this tag from the rows, which is how they register and how a nested
  // menu_button learns its parent.
  options.scope.tags.insert_or_assign(context_tag, menu);
  options.scope.tags.insert_or_assign(std::string(theme::scoped_tag), ScopedTheme{style, theme});
  const Response area = show_area(ctx, options, [&](Ui& popup_ui) {
    // The frame's size is known after the content is laid out, yet it must lie beneath that
    // content, so both slots are reserved first, with the shadow lowest.
    const PaintSlot shadow_slot = popup_ui.painter().reserve_slot();
    const PaintSlot frame_slot = popup_ui.painter().reserve_slot();
    const Rect outer_max = popup_ui.max_rect();
    Ui inner = popup_ui.new_child(UiBuilder{}.with_max_rect(Rect{outer_max.min + Vec2{menu_margin, menu_margin}, outer_max.max}));
    // At a menu width of 200 the content gets 188, and the two margins of 6 bring the frame back
    // to 200.
    inner.set_width(width - 2.0f * menu_margin);
    content(inner);
    const Rect used = inner.min_rect();
    const Rect frame{outer_max.min, {used.max.x + menu_margin, used.max.y + menu_margin}};
    const CornerRadius radius = CornerRadius::same(10);
    popup_ui.painter().fill_slot(frame_slot, RectShape{frame, radius, theme.surface_raised, Stroke{1.0f, theme.border}, StrokeKind::inside});
    popup_ui.painter().fill_slot(shadow_slot, shadow_shape(popup_shadow(theme.dark), frame, radius));
    popup_ui.advance_cursor_after_rect(frame);
  });
  end_menu_pass(ctx, menu, carried, sizing_pass);
  return area;
}

Response bar_button(Ui& ui, const Theme& theme, std::string_view label, bool open) {
  const FontBook& fonts = ui.ctx().fonts();
  const Galley galley = fonts.layout_single_line(label, FontId::proportional(13.0f));
  const Response r = ui.allocate_exact_size({galley.size.x + 14.0f, 26.0f}, Sense::click_sense());
  const bool enabled = ui.is_enabled();
  r.widget_info([&] { return describe::menu_row(label, enabled, false); });
  if (ui.is_visible()) {
    const CornerRadius radius = CornerRadius::same(5);
    if (open && enabled) {
      ui.painter().rect(r.rect, radius, theme.accent_subtle, Stroke{1.0f, theme.accent_strong}, StrokeKind::inside);
    } else if (r.hovered && enabled) {
      ui.painter().rect_filled(r.rect, radius, theme.surface_hover);
    }
    ui.painter().galley(r.rect.center() - galley.size * 0.5f, galley, enabled ? theme.text : theme.text_muted);
  }
  return r;
}

Response submenu_row(Ui& ui, const Theme& theme, std::string_view label, bool open) {
  const FontBook& fonts = ui.ctx().fonts();
  const Galley galley = fonts.layout_single_line(label, FontId::proportional(13.0f));
  // The "⏵" mark at the row's end is drawn as a small triangle: the UI fonts have no glyph for it.
  constexpr float arrow_width = 7.0f;
  const float desired = row_desired_width(galley.size.x, arrow_width);
  note_row_width(ui, desired);
  const Response r = ui.allocate_exact_size({std::max(desired, ui.max_rect().width()), row_height}, Sense::click_sense());
  register_row(ui, r);
  const bool enabled = ui.is_enabled();
  r.widget_info([&] { return describe::menu_row(label, enabled, false); });
  if (ui.is_visible()) {
    const Rect inset{{r.rect.left() + 4.0f, r.rect.top() + 1.0f}, {r.rect.right() - 4.0f, r.rect.bottom() - 1.0f}};
    if (open || (enabled && (r.hovered || r.has_focus))) ui.painter().rect_filled(inset, CornerRadius::same(6), theme.accent_subtle);
    if (r.focus_ring) ui.painter().rect_stroke(r.rect.shrink(0.5f), CornerRadius::same(4), Stroke{1.0f, theme.accent}, StrokeKind::inside);
    const Color content = row_content_color(theme, enabled, false, false);
    const float cy = r.rect.center().y;
    ui.painter().galley({r.rect.left() + 30.0f, cy - galley.size.y * 0.5f}, galley, content);
    // With the row's right edge at 200, x is 184 and the triangle spans 185 to 191, its tip
    // pointing right.
    const float x = r.rect.right() - 9.0f - arrow_width;
    ui.painter().path({{x + 1.0f, cy - 4.0f}, {x + arrow_width, cy}, {x + 1.0f, cy + 4.0f}}, true, row_shortcut_color(theme, enabled), Stroke{});
  }
  return r;
}

MenuButtonResult top_level(Ui& ui, const Theme& theme, std::string_view label, const std::function<void(Ui&)>& content) {
  Context& ctx = ui.ctx();
  const std::optional<Id> bar = enclosing_bar(ui);
  // The hover search below rebuilds this id as other.id.with("popup"), so the two derivations must
  // agree.
  const Id popup_id = ui.next_auto_id().with("popup");
  const bool was_open = popup::is_open(ctx, popup_id);
  MenuButtonResult result{bar_button(ui, theme, label, was_open), std::nullopt};
  const Response& button = result.button;
  if (!button.enabled) popup::close(ctx, popup_id);
  bool open_request = false;
  bool from_keyboard = false;
  std::uint8_t pending = 0;
  if (bar) {
    const Id bar_nav = bar_navigation_id(*bar);
    MenuBarNavigation record = ctx.memory().get_or(bar_nav, MenuBarNavigation{});
    // The first button drawn in a pass empties the list, so headings holds this pass's buttons in
    // drawing order.
    if (record.pass != ctx.cumulative_pass_nr()) {
      record.headings.clear();
      record.pass = ctx.cumulative_pass_nr();
    }
    record.headings.push_back({button.id, button.enabled});
    // Left or Right moved here from an open menu: this menu opens in its place, with its first
    // enabled row focused, so the keyboard stays inside the menus.
    if (record.keyboard_target == button.id && button.enabled) {
      // Cleared so that the request opens the menu once.
      record.keyboard_target = Id();
      open_request = from_keyboard = true;
      pending = behavior_state::mode_first;
    }
    // Stored before the key handling because update_bar_state rereads the record from memory;
    // storing this copy later would erase the new target.
    ctx.memory().insert(bar_nav, record);
    // Left and Right walk the bar while a button has focus; an open menu moves along.
    if (button.has_focus && button.enabled) {
      const bool left = consume_key(ctx, Key::ArrowLeft);
      const bool right = !left && consume_key(ctx, Key::ArrowRight);
      if (left || right) {
        const auto buttons = load_completed_path(ctx, bar_nav).value_or(record.headings);
        if (const auto target = behavior_state::step_enabled_item(buttons, button.id, behavior_state::mode_step, left)) {
          if (was_open) {
            popup::close(ctx, popup_id);
            // A target drawn later in the bar finds this in the same pass; an earlier one finds it
            // in the next, which request_focus asks for.
            update_bar_state(ctx, bar_nav, *target);
          }
          behavior_state::request_focus(ctx, *target);
        }
      }
    }
    // Moving the pointer onto another button while a menu of the bar is open switches to it.
    if (record.hover_switch && !was_open && button.hovered && button.enabled) {
      for (const NavigationEntry& other : load_completed_path(ctx, bar_nav).value_or(record.headings)) {
        if (other.id != button.id && popup::is_open(ctx, other.id.with("popup"))) {
          open_request = true;
          // 2 means that no row focus is requested.
          pending = 2;
        }
      }
    }
  }
  if (const auto key = navigate_vertical(ctx, button, false)) {
    open_request = from_keyboard = true;
    pending = *key;
  }
  // Must precede show_popup, where begin_menu_pass picks the request up. Down carries 0 and Up 1,
  // and a fake primary click that opens the menu carries 0.
  if (from_keyboard || (button.fake_primary_click && !was_open)) bar_button_state(ctx, popup_id, from_keyboard ? pending : 0);
  // An open request wins over a click, since toggling in the same pass could close the menu again.
  if (open_request) {
    behavior_state::request_focus(ctx, button.id);
    popup::open(ctx, popup_id);
  } else if (button.clicked()) {
    popup::toggle(ctx, popup_id);
    // A pointer click that closes the menu leaves no focus ring behind.
    if (was_open && button.clicked_by(PointerButton::Primary)) ctx.surrender_focus(button.id);
  }
  if (popup::is_open(ctx, popup_id)) {
    // A top-level menu has no parent and is its own root; restore_focus and bar_keyboard tell the
    // levels apart by the empty parent.
    const MenuContext menu{button.id, popup_id, Id(), bar.value_or(Id()), popup_id, button.id};
    const Response area = show_popup(ui, theme, menu, {button.rect.left(), button.rect.bottom() + 2.0f}, content);
    result.popup = area;
    ctx.move_to_top(LayerId{Order::foreground, popup_id});
    // A press outside every menu area and the button closes the menu.
    InputState& input = ctx.input();
    if (input.pointer_pressed(PointerButton::Primary)) {
      const auto press = input.press_origin();
      // Submenus are foreground layers too, so a press in one does not close the chain.
      if (press && !button.rect.contains(*press) && ctx.top_layer_at(*press).order != Order::foreground) popup::close(ctx, popup_id);
    }
  } else if (button.focus_ring && !button.hovered) {
    ui.painter().rect_stroke(button.rect.shrink(0.75f), CornerRadius::same(5), Stroke{1.0f, theme.accent_strong}, StrokeKind::inside);
  }
  interaction::consume_activation_keys(ui, button);
  return result;
}

MenuButtonResult sub_level(Ui& ui, const Theme& theme, const MenuContext& parent, std::string_view label,
                           const std::function<void(Ui&)>& content) {
  Context& ctx = ui.ctx();
  const std::uint64_t pass = ctx.cumulative_pass_nr();
  const Id popup_id = ui.next_auto_id().with("submenu");
  // The open item is checked for staleness on load, so a submenu left over from an earlier showing
  // does not reappear.
  const bool was_open = load_menu_state(ctx, parent.menu, pass) == std::optional<Id>(popup_id);
  MenuButtonResult result{submenu_row(ui, theme, label, was_open), std::nullopt};
  const Response& row = result.button;
  bool open = was_open;
  if (const auto key = navigate_vertical(ctx, row, true)) {
    bar_button_state(ctx, popup_id, *key);
    behavior_state::request_focus(ctx, row.id);
    open = true;
  } else if (row.clicked() && row.enabled) {
    if (row.fake_primary_click && !was_open) bar_button_state(ctx, popup_id, 0);
    open = !was_open;
  } else if (row.hovered && row.enabled && !was_open) {
    // Leaving the row does not close the submenu. The parent keeps a single open item, so hovering
    // a sibling submenu row replaces it.
    open = true;
  }
  if (!row.enabled) open = false;
  if (open) {
    // Written before show_popup, whose keyboard step may clear it through restore_focus; a write
    // afterwards would reopen the submenu.
    store_menu_state(ctx, parent.menu, pass, popup_id);
  } else if (was_open) {
    write_menu_state(ctx, parent.menu, pass);
  }
  if (open) {
    const MenuContext menu{row.id, popup_id, parent.menu, parent.bar, parent.root, parent.root_button};
    // Raising the popup by its margin lines its first row up with this row.
    result.popup = show_popup(ui, theme, menu, {row.rect.right() + 2.0f, row.rect.top() - menu_margin}, content);
    ctx.move_to_top(LayerId{Order::foreground, popup_id});
  }
  interaction::consume_activation_keys(ui, row);
  return result;
}

}  // namespace

Shadow popup_shadow(bool dark) {
  return dark ? Shadow{{0, 14}, 34, 0, Color::from_rgba_unmultiplied(0, 0, 0, 145)}
              : Shadow{{0, 10}, 28, 0, Color::from_rgba_unmultiplied(0, 0, 0, 38)};
}

void popup_style(const Theme& theme, Style& style) {
  // The theme goes first so that the values set below have the last word.
  theme.apply_to_style(style);
  Visuals& v = style.visuals;
  for (WidgetVisuals* w : {&v.inactive, &v.hovered, &v.active, &v.open}) w->bg_stroke = Stroke{};
  v.inactive.weak_bg_fill = Color::transparent();
  v.hovered.weak_bg_fill = theme.accent_subtle;
  v.open.weak_bg_fill = theme.accent_subtle;
  v.hovered.corner_radius = 6.0f;
  style.spacing.interact_size.y = 28.0f;
  style.spacing.item_spacing.y = 2.0f;
  style.spacing.button_padding = {8.0f, 4.0f};
  style.spacing.menu_margin = menu_margin;
  v.menu_corner_radius = 10.0f;
  v.window_fill = theme.surface_raised;
  v.window_stroke = Stroke{1.0f, theme.border};
  v.popup_shadow = popup_shadow(theme.dark);
}

void bar_style(const Theme& theme, Style& style) {
  Visuals& v = style.visuals;
  for (WidgetVisuals* w : {&v.inactive, &v.hovered, &v.active, &v.open}) {
    w->bg_stroke = Stroke{};
    w->corner_radius = 5.0f;
  }
  v.inactive.weak_bg_fill = Color::transparent();
  v.hovered.weak_bg_fill = theme.surface_hover;
  v.open.weak_bg_fill = theme.accent_subtle;
  style.spacing.item_spacing.x = 1.0f;
  style.spacing.button_padding = {7.0f, 3.0f};
  style.spacing.interact_size.y = 26.0f;
}

MenuButtonResult menu_button(Ui& ui, std::string_view label, const std::function<void(Ui&)>& content) {
  const Theme theme = theme::for_ui(ui);
  if (const auto parent = enclosing_menu(ui)) return sub_level(ui, theme, *parent, label, content);
  return top_level(ui, theme, label, content);
}

Response menu_bar(Ui& ui, std::string_view id_salt, const std::function<void(Ui&)>& content) {
  const Theme theme = theme::for_ui(ui);
  UiBuilder builder;
  builder.with_id_salt(std::string(id_salt)).with_direction(Direction::left_to_right);
  // Two bars in one Ui need different salts, or they would share a record.
  const Id bar_id = ui.id().with(id_salt);
  builder.with_tag(bar_tag, bar_id);
  auto style = std::make_shared<Style>(ui.style());
  bar_style(theme, *style);
  builder.style = style;
  Context& ctx = ui.ctx();
  const Id bar_nav = bar_navigation_id(bar_id);
  // Runs before the content, because buttons read hover_switch while they are drawn.
  note_pointer(ctx, bar_nav);
  const Response response = ui.scope(builder, content);
  const MenuBarNavigation record = ctx.memory().get_or(bar_nav, MenuBarNavigation{});
  // Publishes the full list for stepping in later passes, while headings is still being refilled.
  // If no button was drawn in this pass, the earlier list stays.
  if (record.pass == ctx.cumulative_pass_nr()) ctx.memory().insert(bar_nav.with("complete"), record.headings);
  return response;
}

}  // namespace korvane::orvex::menu
