/*
 * Builds a data table from top to bottom: header, divider, then scrolling rows or an empty state,
 * inside a rounded card. show resolves the column widths, lets the header change them and hands
 * the same vector to body. body settles follow state, keyboard focus and scroll offset before it
 * lays out the visible rows, then stores the outcome for the next frame. Both states are kept
 * through the context under ids derived from the table key, so that key has to stay the same
 * between frames. Header and body write into one response, which show returns.
 */
#include "components/data_table/widget.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "components/card/widget.hpp"
#include "components/data_table/columns.hpp"
#include "components/data_table/follow.hpp"
#include "components/data_table/keys.hpp"
#include "components/data_table/rows.hpp"
#include "theme/color_mix.hpp"
#include "toolkit/layers.hpp"

namespace korvane::orvex::data_table {
namespace {

constexpr float kCornerRadius = 10.0f;
// The rightmost part of the body where a press counts as a press on the scroll bar.
constexpr float kScrollBarStrip = 24.0f;

struct BodyInput {
  bool wheel_up = false;
  bool wheel_down = false;
  bool bar_interaction = false;
};

BodyInput read_body_input(const Context& ctx, const Rect& body, const Rect& strip) {
  const InputState& input = ctx.input();
  BodyInput in;
  const auto pointer = input.pointer_position();
  // Wheel steps count only with the pointer over the body, so scrolling elsewhere leaves the
  // follow state alone.
  if (pointer && body.contains(*pointer)) {
    in.wheel_up = input.wheel_delta().y > 0.5f;
    in.wheel_down = input.wheel_delta().y < -0.5f;
  }
  const bool pressed_in_strip = input.pointer_pressed(PointerButton::Primary) && pointer && strip.contains(*pointer);
  // A drag is judged by where the press began, so it remains a bar drag when the pointer leaves
  // the strip.
  const auto origin = input.press_origin();
  const bool dragging_from_strip = input.pointer_down(PointerButton::Primary) && origin && strip.contains(*origin);
  in.bar_interaction = pressed_in_strip || dragging_from_strip;
  return in;
}

// The solid bar: 8 wide with margins of 3 and 2, a faint track and a handle that turns accent
// while dragged. Widgets in custom cells see the same colours.
void apply_solid_scroll_bar(Ui& ui, const Theme& theme) {
  ui.edit_style([&](Style& style) {
    ScrollStyle& scroll = style.spacing.scroll;
    scroll.floating = false;
    // Width and margins add up to 13, the amount available_column_width subtracts and
    // kSolidBarSpace repeats in rows.cpp. Change them together, or the columns no longer match the
    // room beside the bar.
    scroll.bar_width = 8.0f;
    scroll.handle_min_length = 12.0f;
    scroll.bar_inner_margin = 3.0f;
    scroll.bar_outer_margin = 2.0f;
    scroll.dormant_background_opacity = 0.0f;
    scroll.active_background_opacity = 0.4f;
    scroll.interact_background_opacity = 0.7f;
    scroll.dormant_handle_opacity = 0.0f;
    scroll.active_handle_opacity = 0.6f;
    scroll.interact_handle_opacity = 1.0f;
    Visuals& visuals = style.visuals;
    visuals.extreme_bg_color = color::lerp(theme.background, theme.surface, 0.35f);
    visuals.inactive.bg_fill = color::lerp(theme.surface, theme.text_muted, theme.dark ? 0.45f : 0.5f);
    visuals.hovered.bg_fill = color::lerp(theme.surface, theme.text, 0.58f);
    visuals.active.bg_fill = theme.accent;
  });
}

// The row the focus was on when this frame began, if it is one of the table's rows.
std::optional<std::size_t> focused_at_start(const Context& ctx, Id table_key, const std::optional<TableFocus>& stored,
                                            std::size_t row_count) {
  // The stored row can lie past the end when the table has shrunk since the last frame. The id
  // comparison then confirms that the context's focus is still on that row.
  if (!stored || stored->row >= row_count || ctx.focused_id() != table_key.with("row", stored->row)) return std::nullopt;
  return stored->row;
}

// Runs one frame of the rows in a fixed order: input and stored state, key moves, the offset to
// ask for, the scroll area with the rows, then the follow state and the Tab stop. Needs at least
// one row, which show ensures, since entry_row falls back to row 0.
void body(Ui& ui, const DataTable& table, Id table_key, const Theme& theme, const std::vector<float>& widths,
          std::size_t row_count, float row_height, float table_width, const RowFunction& row_function,
          DataTableResponse& response) {
  Context& ctx = ui.ctx();
  const float body_height = table.height;
  const float viewport = nan_min(body_height, content_height(row_count, row_height));
  // Kept so that the scroll bar style set for this table does not reach widgets drawn after the
  // rows.
  const SharedStyle saved_style = ui.shared_style();
  if (table.solid_scroll_bar) apply_solid_scroll_bar(ui, theme);

  const Id follow_id = table_key.with("auto-follow");
  const std::optional<AutoFollowState> stored = load_auto_follow(ctx, follow_id);
  bool following = following_at_start(table.auto_follow, stored);
  const Vec2 origin = ui.cursor();
  const Rect body_rect = Rect::from_min_size(origin, {table_width, body_height});
  const Rect strip{{std::max(origin.x, origin.x + table_width - kScrollBarStrip), origin.y},
                   {origin.x + table_width, origin.y + body_height}};
  const BodyInput input = read_body_input(ctx, body_rect, strip);
  // Cleared before the scroll options are filled in, because sticking to the end would otherwise
  // cancel the user's step up in the same frame.
  if (input.wheel_up) following = false;

  ScrollAreaOptions scroll;
  scroll.id_salt = "rows-scroll";
  // The solid bar keeps the full body height even for few rows; without it the area shrinks to the
  // rows, so three rows at 28 in a 300 high body take 83.
  scroll.max_height = table.solid_scroll_bar ? body_height : viewport;
  scroll.auto_shrink = false;
  // show sets the vertical item spacing to 0, so the stride equals row_height, which is how
  // show_rows stacks the rows.
  const float stride = row_height + ui.item_spacing().y;
  const float shown_height = nan_min(scroll.max_height, ui.available_size().y);

  // The keys move the focus before the rows are laid out, so that they show it in this frame.
  const Id focus_key = table_key.with("focus-row");
  const std::optional<TableFocus> focus = ctx.memory().get<TableFocus>(focus_key);
  const std::optional<std::size_t> focused = focused_at_start(ctx, table_key, focus, row_count);
  std::optional<std::size_t> reveal;
  // Tab brought the focus in: the entry row comes into view.
  if (focused && !focus->held) reveal = focused;
  std::optional<std::size_t> moved_to;
  if (focused && ui.is_enabled()) {
    moved_to = key_step(ctx.input(), *focused, row_count, page_rows(shown_height, stride));
    // At either end key_step returns the row it started from. The key is consumed, but no click is
    // reported and nothing scrolls.
    if (moved_to == focused) moved_to.reset();
  }
  if (moved_to) {
    // A key move is reported like a click, so a caller that selects on clicked_row has the
    // selection follow the arrow keys.
    response.clicked_row = moved_to;
    ctx.request_focus(table_key.with("row", *moved_to));
    reveal = moved_to;
  }
  // A live table follows its newest row while the focus comes to it, and stops following when
  // the focus comes to any other row.
  if (reveal) following = *reveal + 1 == row_count;
  const float offset_before = focus ? focus->offset : stored ? stored->scroll_offset : 0.0f;
  std::optional<float> asked_offset;
  // While the table follows, the bottom offset set below already shows the row, so no other offset
  // is asked for and the two never compete.
  if (reveal && !(table.auto_follow && following)) {
    const float wanted = offset_showing_row(offset_before, shown_height, stride, row_height, *reveal);
    if (wanted != offset_before) asked_offset = wanted;
  }

  scroll.stick_to_end = table.auto_follow && following;
  scroll.always_show_bar = table.solid_scroll_bar;
  scroll.vertical_offset = asked_offset;
  // During a bar press or drag the offset is left to the scroll area, since forcing the bottom
  // would pull the handle away from the pointer.
  if (table.auto_follow && following && !input.bar_interaction) {
    scroll.vertical_offset = bottom_offset(row_count, row_height, body_height, ui.available_size().y);
  }
  RowsContext rows{&table, table_key, theme, &widths, row_count, row_height, table_width, &row_function};
  RowRange range;
  RowsShown laid_out;
  // The order inside matters: the top is read while the cursor is still there, the range follows
  // from it, and blank space stands in for the rows above. With 40 rows skipped at stride 28 that
  // is 1120.
  const ScrollAreaOutput shown = vertical_scroll_area(ui, scroll, [&](Ui& content) {
    const float top = content.cursor().y;
    range = visible_range(top, content.clip_rect(), stride, row_count);
    content.add_space(float(range.first) * stride);
    laid_out = show_rows(content, rows, range, response);
    // A 1 wide rectangle claims the height of all rows, so the bar and the largest offset match
    // the full table although only a slice is laid out.
    content.advance_cursor_after_rect(
        Rect::from_min_size({content.max_rect().left(), top}, {1.0f, content_height(row_count, stride)}));
  });

  FollowFrame frame;
  frame.auto_follow = table.auto_follow;
  frame.following = following;
  frame.bar_interaction = input.bar_interaction;
  frame.wheel_down = input.wheel_down;
  // This is the state from the previous frame, whose offset and row count following_after_scroll
  // compares with the current ones.
  frame.stored = stored;
  frame.row_count = row_count;
  frame.row_height = row_height;
  frame.offset = shown.offset;
  frame.viewport_height = shown.rect.height();
  frame.max_offset = std::max(shown.content_size.y - frame.viewport_height, 0.0f);
  following = following_after_scroll(frame);
  store_follow_state(ctx, follow_id,
                     AutoFollowState{row_count, ui.make_id(scroll.id_salt).value(), shown.offset, following, table.auto_follow});
  ui.set_style(saved_style);

  // The table's one Tab stop: the row that holds the focus now (a click, a key), else the row
  // Tab enters at. Where that row is not laid out, the stop lies over the body.
  std::optional<std::size_t> holder = laid_out.focused;
  for (const std::optional<std::size_t> row : {moved_to, focused}) {
    // A focused row outside the laid out range reports nothing through show_rows, so the context
    // is asked directly. The key target comes first because focus was just requested for it.
    if (!holder && row && ctx.focused_id() == table_key.with("row", *row)) holder = row;
  }
  const std::size_t entry = entry_row(holder, table.selected_row, row_count);
  const bool entry_laid_out = entry >= range.first && entry < range.first + laid_out.rects.size();
  const Rect stop_rect = entry_laid_out ? laid_out.rects[entry - range.first] : shown.rect;
  // The stop shares its id with the entry row, so tabbing to it focuses that row. On the next
  // frame focused_at_start recognises it by the stored row.
  const Response stop = ui.interact(stop_rect, table_key.with("row", entry), Sense::focusable_only());
  // A laid out row has already described itself in show_rows; only a row out of view needs its
  // description here.
  if (!entry_laid_out) {
    stop.widget_info([&] { return row_access_info(table, entry, ui.is_enabled()); });
  }
  // holder tells the next frame whether the focus was already here: if not and the row has it
  // then, it came from outside and the row is scrolled into view. An asked offset takes precedence
  // over the one shown.
  ctx.memory().insert(focus_key, TableFocus{entry, holder.has_value(), asked_offset.value_or(shown.offset)});
}

std::string content_salt(Id table_id) {
  char salt[40];
  // The prefix takes 10 characters, the hexadecimal id 16 and the terminator 1, so 27 of the 40
  // bytes are used.
  std::snprintf(salt, sizeof salt, "datatable-%016" PRIx64, table_id.value());
  return salt;
}

}  // namespace

float header_height(bool comfortable) { return comfortable ? 32.0f : 28.0f; }

float row_height(std::optional<float> wanted, bool comfortable) { return wanted.value_or(comfortable ? 34.0f : 28.0f); }

float table_width(float available, bool in_a_row) {
  if (!in_a_row) return nan_max(available, 160.0f);
  // Tested first because std::max and std::min would pass a NaN in the first argument through.
  // Otherwise 900 becomes 640 and 100 becomes 160.
  if (std::isnan(available)) return 640.0f;
  return std::min(std::max(available, 160.0f), 640.0f);
}

float available_column_width(float table_width, bool solid_scroll_bar) {
  // A 600 wide table with the solid bar leaves 587 for the columns; the lower bound is 120.
  return nan_max(solid_scroll_bar ? table_width - 13.0f : table_width, 120.0f);
}

// Everything is laid out first and the frame is finished afterwards, because the outer size is
// known only once the rows or the empty state have taken their space.
DataTableResponse show(Ui& ui, const DataTable& table, std::size_t row_count, const RowFunction& row) {
  Context& ctx = ui.ctx();
  const Theme theme = theme::for_ui(ui);
  const Id table_key = ui.id().with(table.id);
  const float header = header_height(theme.comfortable_density);
  const float height = row_height(table.row_height, theme.comfortable_density);
  DataTableResponse response;

  const Painter& painter = ui.painter();
  // Slots reserved before the content keep the shadow and fill beneath it, though their shapes are
  // filled in at the end. The shadow comes first and so lies under the fill.
  const PaintSlot shadow_slot = painter.reserve_slot();
  const PaintSlot fill_slot = painter.reserve_slot();
  const Rect available = ui.available_rect();
  Ui content = ui.new_child(UiBuilder{}
                                .with_id_salt(content_salt(table.id))
                                .with_max_rect(Rect{available.min + Vec2{1.0f, 1.0f}, available.max - Vec2{1.0f, 1.0f}})
                                .with_direction(Direction::top_down));
  // The header cells and the rows are reported inside the table's own node.
  if (AccessNode* node = ctx.access_node(table_key, ui.access_parent())) {
    node->role = AccessRole::group;
    if (!table.label.empty()) node->label = std::string(table.label);
  }
  // Uses the same key as the node above, which is what places the header cells and rows inside it.
  content.set_access_parent(table_key);
  const float width = table_width(content.available_size().x, ui.direction() != Direction::top_down);
  content.set_width(width);
  content.set_item_spacing({content.item_spacing().x, 0.0f});
  const float columns_width = available_column_width(width, table.solid_scroll_bar);
  // Not const, since show_header takes the vector by reference and can change it; body reads it
  // afterwards, so the rows use the header's widths in the same frame.
  std::vector<float> widths = resolve_column_widths(ctx, table_key, table.columns, columns_width);
  show_header(content, table_key, theme, table.columns, widths, table.sort, width, columns_width, header, response);
  const Rect divider = content.allocate_exact_size({width, 1.0f}, Sense::hover()).rect;
  content.painter().line_segment({divider.left(), divider.center().y}, {divider.right(), divider.center().y},
                                 Stroke{1.0f, theme.border});
  if (row_count > 0) {
    body(content, table, table_key, theme, widths, row_count, height, width, row, response);
  } else {
    // The follow option is stored for an empty table too, so the state is kept up to date while
    // body does not run.
    store_auto_follow(ctx, table_key.with("auto-follow"), table.auto_follow);
    empty_state(content, width, table.empty_title, table.empty_description, theme);
  }

  // Undoes the inset of 1 given to the content, which leaves room for the border around it.
  const Rect outer = content.min_rect().expand(1.0f);
  const CornerRadius radius = CornerRadius::same(kCornerRadius);
  painter.fill_slot(fill_slot, RectShape{outer, radius, theme.surface_raised, Stroke{}, StrokeKind::inside});
  if (const auto shadow = card::shadow(true, theme.dark)) painter.fill_slot(shadow_slot, shadow_shape(*shadow, outer, radius));
  ui.advance_cursor_after_rect(outer);
  // The bounds are filled in only now that the outer rectangle is known.
  if (AccessNode* node = ctx.find_access_node(table_key)) node->bounds = outer;
  if (ui.clip_rect().intersects(outer)) {
    const Color edge = color::lerp(theme.surface_raised, theme.border, theme.dark ? 0.44f : 0.36f);
    // Drawn after the content so that row fills reaching the edge do not cover the border.
    painter.rect_stroke(outer, radius, Stroke{1.0f, edge}, StrokeKind::inside);
  }
  return response;
}

}  // namespace korvane::orvex::data_table
