/*
 * Runs the keyboard side of one open menu level: begin_menu_pass starts a fresh record before the
 * rows are drawn, and end_menu_pass reads what the rows stored in it and acts on keys. The record
 * lives in context memory under navigation_id, so the two calls must bracket the rows within one
 * pass. A submenu is drawn inside its parent's rows, so its end_menu_pass gets Escape and the
 * arrow keys before the parent's does. Moves along the bar close the whole chain and leave a
 * target heading for the bar to open.
 */
#include "menu/behavior_keyboard.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "toolkit/layers.hpp"

namespace korvane::orvex::menu {
namespace {

bool pointer_moved(const Context& ctx) {
  for (const Event& event : ctx.input().events()) {
    if (std::holds_alternative<PointerMoved>(event)) return true;
  }
  return false;
}

// std::max alone would return a NaN first argument, since comparisons with NaN are false, hence
// the explicit test.
float at_least_menu_width(float w) { return std::isnan(w) ? minimum_menu_width : std::max(w, minimum_menu_width); }

}  // namespace

std::uint8_t begin_menu_pass(Context& ctx, const MenuContext& menu) {
  const Id id = navigation_id(menu.menu);
  const MenuNavigation previous = ctx.memory().get_or(id, MenuNavigation{});
  MenuNavigation record;
  record.pass = ctx.cumulative_pass_nr();
  record.bar_id = menu.bar;
  record.width_this_pass = 0.0f;
  // The last pass's measured width moves here so that end_menu_pass can compare it with the new
  // one.
  record.recorded_width = previous.width_this_pass;
  record.keyboard_mode = previous.keyboard_mode && !pointer_moved(ctx);
  record.closed_by_keyboard = false;
  record.pending_focus = 2;
  ctx.memory().insert(id, record);
  return previous.pending_focus;
}

void end_menu_pass(Context& ctx, const MenuContext& menu, std::uint8_t carried_focus, bool sizing_pass) {
  const Id id = navigation_id(menu.menu);
  MenuNavigation record = ctx.memory().get_or(id, MenuNavigation{});
  // Both widths are raised to the minimum first, so changes below it trigger no new pass.
  if (std::fabs(at_least_menu_width(record.width_this_pass) - at_least_menu_width(record.recorded_width)) > 0.5f) {
    if (sizing_pass) {
      ctx.request_discard("align menu row widths");
    } else {
      ctx.request_repaint();
    }
  }
  if (sizing_pass) {
    // The focus request waits for the pass that is kept.
    record.pending_focus = carried_focus;
    ctx.memory().insert(id, record);
    return;
  }
  if (consume_key(ctx, Key::Escape)) {
    restore_focus(ctx, menu);
    return;
  }
  const Id focused = ctx.focused_id();
  const bool own = std::any_of(record.rows.begin(), record.rows.end(), [&](const NavigationEntry& e) { return e.id == focused; });
  // Focus on an unrelated widget leaves the keys to it; this menu goes on if focus is nowhere, on
  // one of its rows or on the opener.
  if (!focused.is_none() && !own && focused != menu.opener) return;
  std::uint8_t mode = behavior_state::mode_step;
  bool backwards = false;
  if (carried_focus == 2) {
    if (consume_key(ctx, Key::Home)) {
      mode = behavior_state::mode_first;
    } else if (consume_key(ctx, Key::End)) {
      mode = behavior_state::mode_last;
    } else if (consume_key(ctx, Key::ArrowUp)) {
      backwards = true;
    } else if (consume_key(ctx, Key::ArrowDown)) {
      backwards = false;
    } else if (consume_key(ctx, Key::ArrowLeft)) {
      if (!menu.parent.is_none()) {
        restore_focus(ctx, menu);
      } else {
        bar_keyboard(ctx, menu, true);
      }
      return;
    } else if (consume_key(ctx, Key::ArrowRight)) {
      bar_keyboard(ctx, menu, false);
      return;
    } else {
      return;
    }
  } else {
    // A carried request is itself the mode, so it picks a row without reading keys.
    mode = carried_focus;
  }
  // With focus on the opener or nowhere, the step starts from an empty id: Down gives the first
  // enabled row, Up the last.
  const auto target = behavior_state::step_enabled_item(record.rows, own ? focused : Id(), mode, backwards);
  if (target) {
    behavior_state::request_focus(ctx, *target);
  } else if (carried_focus != 2) {
    // With no enabled row to focus, the request is kept for the next pass.
    record.pending_focus = carried_focus;
    ctx.memory().insert(id, record);
  }
}

std::optional<std::uint8_t> navigate_vertical(Context& ctx, const Response& button, bool in_menu) {
  if (!button.enabled || !button.has_focus) return std::nullopt;
  if (in_menu) return consume_key(ctx, Key::ArrowRight) ? std::optional<std::uint8_t>(0) : std::nullopt;
  if (consume_key(ctx, Key::ArrowUp)) return 1;
  if (consume_key(ctx, Key::ArrowDown)) return 0;
  return std::nullopt;
}

void bar_button_state(Context& ctx, Id popup, std::uint8_t pending_focus) {
  store_navigation_key(ctx, navigation_id(popup), pending_focus);
}

void restore_focus(Context& ctx, const MenuContext& menu) {
  if (!menu.parent.is_none()) {
    write_menu_state(ctx, menu.parent, ctx.cumulative_pass_nr());
  } else {
    popup::close(ctx, menu.menu);
  }
  store_navigation(ctx, menu.menu);
  behavior_state::request_focus(ctx, menu.opener);
}

void bar_keyboard(Context& ctx, const MenuContext& menu, bool backwards) {
  if (menu.bar.is_none()) return;
  const Id bar_nav = bar_navigation_id(menu.bar);
  // The list from the last finished bar pass is preferred, as the current one holds just the
  // headings drawn so far.
  const auto buttons = load_completed_path(ctx, bar_nav).value_or(ctx.memory().get_or(bar_nav, MenuBarNavigation{}).headings);
  const Id current = menu.parent.is_none() ? menu.opener : load_root_heading(ctx, menu.menu);
  const auto target = behavior_state::step_enabled_item(buttons, current, behavior_state::mode_step, backwards);
  if (!target) return;
  popup::close(ctx, menu.root);
  update_bar_state(ctx, bar_nav, *target);
  behavior_state::request_focus(ctx, *target);
}

}  // namespace korvane::orvex::menu
