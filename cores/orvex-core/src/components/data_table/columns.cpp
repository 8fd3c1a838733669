/*
 * Computes the column widths of a data table and runs its header, with sorting and resize handles.
 * Widths come from the column specs until the user drags a handle; from then on they are kept in
 * the context under the table key. Callers get them from resolve_column_widths and pass them to
 * show_header, which changes the same vector in place and stores or forgets the result. The last
 * flexible column takes up the difference when another column or the available width changes.
 * Sorting itself is left to the caller, who finds the wish in the response.
 */
#include "components/data_table/columns.hpp"

#include <algorithm>
#include <cmath>

#include "components/accessibility/widget_access.hpp"
#include "components/fade/linear_fade.hpp"
#include "components/state/widget_state.hpp"
#include "icons/paint.hpp"

namespace korvane::orvex::data_table {
namespace {

constexpr IconId kChevronUp = 4;
constexpr IconId kChevronDown = 5;
constexpr IconId kSortableMarker = 92;
constexpr float kHandleHalfWidth = 4.0f;

Id widths_id(Id table_key) { return table_key.with("col-widths"); }

// The width a column claims before spare room is shared out: the minimum of a flexible column, the
// set width of a fixed one, and at least 24 for both.
float base_width(const DataTableColumn& column) {
  return column.width.is_flexible() ? nan_max(column.width.min_width, 24.0f) : nan_max(column.width.width, 24.0f);
}

// The narrowest a flexible column gets when widths are moved by hand.
float flexible_floor(const DataTableColumn& column) { return nan_max(column.width.min_width, kMinDraggedWidth); }

// A positive change narrows the column and a negative one widens it. With a floor of 60, a width
// of 120 and a change of 50 give 70, and a change of 80 stops at 60. A NaN result falls back to
// the floor.
float give_back(float width, const DataTableColumn& column, float change) {
  const float floor = flexible_floor(column);
  const float moved = width - change;
  return std::isnan(moved) ? floor : std::max(floor, moved);
}

// Header cell and resize handle of one column.
struct ColumnEdges {
  // The full edges of the column, not those of the cell, which is trimmed for the handles.
  float left;
  float right;
};

void paint_title(const Ui& ui, const Theme& theme, const DataTableColumn& column, const ColumnEdges& x, float width,
                 float centre_y, bool sorted, std::optional<SortDirection> direction, bool arrow, bool hover_marker) {
  const float arrow_space = arrow ? 14.0f : 0.0f;
  const FontBook& fonts = ui.ctx().fonts();
  const FontId font = FontId::proportional(11.5f);
  // Takes off 8 of padding on each side and the arrow's space: a column of 100 with an arrow
  // leaves 70 for the title.
  const std::string title = fonts.elide_single_line(column.title, font, std::max(width - 16.0f - arrow_space, 8.0f));
  const Galley galley = fonts.layout_single_line(title, font);
  const float text_width = galley.size.x;
  float text_x = x.left + 8.0f;
  // Title and arrow are centred together: between 0 and 100, a text of 40 with 14 for the arrow
  // starts at 23.
  if (column.align == ColumnAlign::Center) text_x = (x.left + x.right - (text_width + arrow_space)) * 0.5f;
  // The left padding is the limit, so a long title does not slide out of its column.
  if (column.align == ColumnAlign::Right) text_x = std::max(x.left + 8.0f, x.right - 8.0f - arrow_space - text_width);
  if (!title.empty()) {
    ui.painter().galley({text_x, centre_y - galley.size.y * 0.5f}, galley, sorted ? theme.text : theme.text_muted);
  }
  if (!arrow) return;
  // The arrow follows the text, but its 12 wide box stays 1 inside the right edge.
  const float arrow_x = std::min(x.right - 7.0f, text_x + text_width + 8.0f);
  const Rect box = Rect::from_center_size({arrow_x, centre_y}, {12.0f, 12.0f});
  // On the sorted column the direction arrow takes precedence over the hover marker.
  if (sorted && direction) {
    icons::paint(*direction == SortDirection::Ascending ? kChevronUp : kChevronDown, ui.painter(), box, theme.accent_strong);
  } else if (hover_marker) {
    icons::paint(kSortableMarker, ui.painter(), box, theme.text_muted);
  }
}

// The pointer's horizontal move since the handle's last frame of this drag.
float drag_delta(Context& ctx, Id handle, const Response& response) {
  const Id last_x_id = handle.with("drag-x");
  const auto pointer = ctx.input().pointer_position();
  if (!response.dragged || !pointer) {
    // Forgetting the position when the drag ends lets the next drag start from its own press
    // point.
    ctx.memory().remove<float>(last_x_id);
    return 0.0f;
  }
  // The first frame of a drag measures from where the button went down, so movement before the
  // drag was recognised is not lost. Pressed at 200 and first seen at 206 gives 6; 209 on the next
  // frame gives 3.
  const float start = ctx.input().press_origin().value_or(*pointer).x;
  const float last = ctx.memory().get_or(last_x_id, start);
  ctx.memory().insert(last_x_id, pointer->x);
  return pointer->x - last;
}

}  // namespace

// Shares the spare room among flexible columns by weight. With 400 available, a fixed 100 and two
// flexible columns of minimum 50 with weights 1 and 3, the spare 200 splits into 50 and 150,
// giving 100, 100 and 200. With flexible columns present the weights must not sum to zero, as they
// are divided by; computed_widths checks this.
std::vector<float> widths_from_specs(const std::vector<DataTableColumn>& columns, float available) {
  float base_sum = 0.0f;
  float weights = 0.0f;
  for (const DataTableColumn& c : columns) {
    base_sum += base_width(c);
    if (c.width.is_flexible()) weights += nan_max(c.width.weight, 0.0f);
  }
  std::vector<float> widths;
  widths.reserve(columns.size());
  for (const DataTableColumn& c : columns) {
    if (c.width.is_flexible()) {
      widths.push_back(nan_max(c.width.weight, 0.0f) / weights * (available - base_sum) + base_width(c));
    } else {
      widths.push_back(base_width(c));
    }
  }
  return widths;
}

// Shrinks all columns by one factor when they do not fit: a base sum of 500 in 250 halves each,
// even below its minimum. The factor stops at 1, so columns that do fit are not stretched and the
// rest stays empty.
std::vector<float> scaled_widths(const std::vector<DataTableColumn>& columns, float available) {
  float base_sum = 0.0f;
  for (const DataTableColumn& c : columns) base_sum += base_width(c);
  const float scale = std::min(available / std::max(base_sum, 1.0f), 1.0f);
  std::vector<float> widths;
  widths.reserve(columns.size());
  for (const DataTableColumn& c : columns) widths.push_back(base_width(c) * scale);
  return widths;
}

std::vector<float> computed_widths(const std::vector<DataTableColumn>& columns, float available) {
  float base_sum = 0.0f;
  float weights = 0.0f;
  for (const DataTableColumn& c : columns) {
    base_sum += base_width(c);
    if (c.width.is_flexible()) weights += nan_max(c.width.weight, 0.0f);
  }
  // Sharing needs both spare room and a positive weight to divide by; every other case goes to
  // scaling.
  return available > base_sum && weights > 0.0f ? widths_from_specs(columns, available) : scaled_widths(columns, available);
}

std::optional<std::size_t> last_flexible(const std::vector<DataTableColumn>& columns, std::optional<std::size_t> except) {
  // The index is tested before it is decremented, which lets an unsigned counter run down to 0 and
  // handles an empty list.
  for (std::size_t i = columns.size(); i-- > 0;) {
    // An empty except compares unequal to every index, so then no column is left out.
    if (columns[i].width.is_flexible() && i != except) return i;
  }
  return std::nullopt;
}

void absorb_width_change(std::vector<float>& widths, const std::vector<DataTableColumn>& columns, float delta) {
  // The sign is turned because give_back subtracts: more room must widen the column. Without a
  // flexible column the widths stay as they are.
  if (const auto flexible = last_flexible(columns)) widths[*flexible] = give_back(widths[*flexible], columns[*flexible], -delta);
}

// The flexible column gives up what the dragged one gains. Within the limits, 100 dragged by 30
// becomes 130 and a flexible 200 becomes 170, so the total stays the same. Without another
// flexible column the total changes.
void drag_column(std::vector<float>& widths, const std::vector<DataTableColumn>& columns, std::size_t column, float delta) {
  const float old_width = widths[column];
  const float new_width = std::min(kMaxDraggedWidth, nan_max(old_width + delta, kMinDraggedWidth));
  widths[column] = new_width;
  if (const auto other = last_flexible(columns, column)) {
    // Passes on the change left after clamping and not the raw pointer move, so a column held at
    // its limit takes nothing more from the other.
    widths[*other] = give_back(widths[*other], columns[*other], new_width - old_width);
  }
}

// A click on the sorted column flips its direction; a different column starts ascending.
ColumnSort sort_request_for(std::size_t column, std::optional<ColumnSort> current) {
  if (current && current->column == column) {
    return {column, current->direction == SortDirection::Ascending ? SortDirection::Descending : SortDirection::Ascending};
  }
  return {column, SortDirection::Ascending};
}

std::vector<float> resolve_column_widths(Context& ctx, Id table_key, const std::vector<DataTableColumn>& columns,
                                         float available) {
  if (columns.empty()) return {};
  const Id stored_id = widths_id(table_key);
  // Stored widths fit only the same number of columns. After one is added or removed, the widths
  // are computed from the specs again.
  if (auto stored = load_column_widths(ctx, stored_id); stored && stored->widths.size() == columns.size()) {
    // Differences up to half a pixel leave the stored width untouched, so small steps add up until
    // they cross the limit and are then applied together.
    if (std::abs(available - stored->available) > 0.5f) {
      absorb_width_change(stored->widths, columns, available - stored->available);
      stored->available = available;
      store_column_widths_with_width(ctx, stored_id, *stored);
    }
    return stored->widths;
  }
  // Nothing is stored here, so a table nobody has dragged keeps following its specs.
  return computed_widths(columns, available);
}

void show_header(Ui& ui, Id table_key, const Theme& theme, const std::vector<DataTableColumn>& columns,
                 std::vector<float>& widths, std::optional<ColumnSort> sort, float table_width, float available,
                 float height, DataTableResponse& response) {
  Context& ctx = ui.ctx();
  const Rect header = ui.allocate_exact_size({table_width, height}, Sense::hover()).rect;
  const float top = header.top();
  const float bottom = header.bottom();
  const float centre_y = header.center().y;
  const bool enabled = ui.is_enabled();
  const Painter& painter = ui.painter();
  if (ui.clip_rect().intersects(header)) {
    painter.rect_filled(header, CornerRadius{10.0f, 10.0f, 0.0f, 0.0f}, theme.surface);
    painter.line_segment({header.left(), bottom - 0.5f}, {header.right(), bottom - 0.5f}, Stroke{1.0f, theme.border});
  }
  bool reset = false;
  bool changed = false;
  // Guards against a widths vector that does not match the columns; extra entries on either side
  // are skipped.
  const std::size_t count = std::min(columns.size(), widths.size());
  float x_left = header.left();
  for (std::size_t i = 0; i < count; ++i) {
    const DataTableColumn& column = columns[i];
    const float x_right = x_left + widths[i];
    const bool last = i + 1 == count;

    // The last column has no handle, and this default response is still read below.
    Response handle;
    if (!last) {
      const Id handle_id = table_key.with("col-resize", i);
      handle = ui.interact(Rect{{x_right - kHandleHalfWidth, top}, {x_right + kHandleHalfWidth, bottom}}, handle_id,
                           Sense::pointer_click_and_drag());
      if (enabled && (handle.hovered || handle.dragged)) ctx.set_cursor(CursorIcon::resize_horizontal);
      if (enabled) {
        // Called on every enabled frame, dragging or not, because it also clears the position kept
        // from a finished drag.
        const float delta = drag_delta(ctx, handle_id, handle);
        if (handle.clicked() && handle.double_clicked) {
          reset = true;
        } else if (handle.dragged && std::abs(delta) > 0.01f) {
          // Changes the shared vector in the middle of the loop, while x_right keeps its value
          // from before. The complete new layout appears on the next frame.
          drag_column(widths, columns, i, delta);
          changed = true;
        }
      }
    }

    // Cells give up the strip covered by a handle, so a press there resizes and does not sort. A
    // middle column from 100 to 200 gets a cell from 104 to 196; the table's outer edges are not
    // trimmed.
    const float cell_left = i == 0 ? x_left : std::min(x_right, x_left + kHandleHalfWidth);
    const float cell_right = last ? x_right : std::max(x_left, x_right - kHandleHalfWidth);
    const Rect cell_rect{{cell_left, top}, {cell_right, bottom}};
    const bool clickable = column.sortable && enabled;
    const Response cell = ui.interact(cell_rect, table_key.with("hdr", i), clickable ? Sense::click_sense() : Sense::hover());
    cell.widget_info([&] { return describe::header_cell(column.title, column.sortable, enabled); });
    const bool sorted = sort && sort->column == i;
    // Only records the request, and only when no drag is going on at the cell's own handle.
    if (clickable && cell.clicked() && !handle.dragged) response.sort_request = sort_request_for(i, sort);

    if (ui.clip_rect().intersects(cell_rect)) {
      const bool hovering = column.sortable && cell.hovered && !handle.hovered;
      if (hovering && enabled) {
        painter.rect_filled(Rect{{x_left + 2.0f, top + 2.0f}, {x_right - 2.0f, bottom - 2.0f}}, CornerRadius::same(5.0f),
                            color::linear_multiply(theme.accent_subtle, 0.55f));
        ctx.set_cursor(CursorIcon::pointing_hand);
      }
      const bool arrow = column.sortable && (sorted || hovering);
      paint_title(ui, theme, column, {x_left, x_right}, widths[i], centre_y, sorted,
                  sorted ? std::optional(sort->direction) : std::nullopt, arrow, hovering);
      if (!last) {
        if (handle.hovered || handle.dragged) {
          painter.line_segment({x_right, top + 4.0f}, {x_right, bottom - 4.0f}, Stroke{2.0f, theme.accent});
        } else {
          painter.line_segment({x_right, top + 7.0f}, {x_right, bottom - 7.0f},
                               Stroke{1.0f, color::linear_multiply(theme.border, 0.65f)});
        }
      }
    }
    x_left = x_right;
  }
  if (reset) {
    // A reset wins over a drag in the same frame. The stored entry is removed and not overwritten,
    // so later changes of the available width go by the specs again.
    widths = computed_widths(columns, available);
    forget_column_widths(ctx, widths_id(table_key));
  } else if (changed) {
    // The available width is stored too, as resolve_column_widths needs it to tell how much the
    // room has changed since.
    store_column_widths(ctx, widths_id(table_key), widths, available);
  }
}

}  // namespace korvane::orvex::data_table
