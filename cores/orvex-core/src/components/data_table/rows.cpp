/*
 * Lays out, paints and reports the visible slice of a data table's rows. visible_range picks the
 * slice from the clip rectangle, and show_rows walks it, giving each row an interaction, a
 * background and a TableRow cursor for the caller's row function. The cell functions take one
 * column span each from that cursor, so the order of calls decides the column. show_rows also
 * writes the visible range, clicks and load request into the response, and returns the row
 * rectangles and the focused row for the keyboard handling. empty_state draws an icon and two
 * texts for a table without rows.
 */
#include "components/data_table/rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include "components/accessibility/widget_access.hpp"
#include "components/badge/badge.hpp"
#include "components/fade/linear_fade.hpp"
#include "components/label/label.hpp"
#include "icons/paint.hpp"
#include "theme/color_mix.hpp"

namespace korvane::orvex::data_table {
namespace {

constexpr IconId kEmptyStateIcon = 91;
constexpr float kCellInset = 8.0f;
constexpr float kSolidBarSpace = 13.0f;

// Hands out the next column and moves the cursor on. Calls beyond the last column get nothing, so
// a row function that draws too many cells paints none of the extra ones.
std::optional<CellSpan> take_span(TableRow& row) {
  if (row.next >= row.spans.size()) return std::nullopt;
  return row.spans[row.next++];
}

}  // namespace

WidgetAccessInfo row_access_info(const DataTable& table, std::size_t index, bool enabled) {
  std::string label = table.row_label ? table.row_label(index) : "Row " + std::to_string(index + 1);
  // An empty selected_row compares unequal to every index, so without a selection no row is
  // reported as selected.
  return describe::option(std::move(label), enabled, table.selected_row == index);
}

void text_cell(TableRow& row, std::string_view text) { paint_text_cell(row, text, false, row.theme.text); }

void mono_cell(TableRow& row, std::string_view text) { paint_text_cell(row, text, true, row.theme.text); }

void muted_cell(TableRow& row, std::string_view text) { paint_text_cell(row, text, false, row.theme.text_muted); }

// The span is taken before any early return, so a cell too narrow or out of view still uses up its
// column and the next cell lands in the right one.
void paint_text_cell(TableRow& row, std::string_view text, bool monospace, Color color) {
  const std::optional<CellSpan> span = take_span(row);
  if (!span) return;
  const float left = std::min(span->left + kCellInset, span->right);
  const float right = std::max(left, span->right - kCellInset);
  // A 20 wide column leaves 4 between the insets and is painted; an 18 wide one leaves 2 and stays
  // blank.
  if (right - left <= 2.0f) return;
  const Ui& ui = row.region;
  if (!ui.clip_rect().intersects(row.rect)) return;
  const FontId font = monospace ? FontId::monospace(12.0f) : FontId::proportional(12.5f);
  const FontBook& fonts = ui.ctx().fonts();
  const float inner = right - left;
  const Galley galley = fonts.layout_single_line(fonts.elide_single_line(text, font, inner), font);
  if (galley.text.empty()) return;
  float x = left;
  if (span->align == ColumnAlign::Center) x = left + std::max((inner - galley.size.x) * 0.5f, 0.0f);
  if (span->align == ColumnAlign::Right) x = std::max(left, right - galley.size.x);
  const Painter painter = ui.painter().with_clip_rect(Rect{{left, row.rect.top()}, {right, row.rect.bottom()}});
  painter.galley({x, row.rect.center().y - galley.size.y * 0.5f}, galley, color);
}

bool custom_cell(TableRow& row, const std::function<void(Ui&)>& content) {
  // Read before take_span moves the cursor on, so the id salt names this cell's own column: the
  // first one gets cell-1.
  const std::size_t column = row.next;
  const std::optional<CellSpan> span = take_span(row);
  if (!span) return false;
  const float left = std::min(span->left + kCellInset, span->right);
  const float right = std::max(span->left, span->right - kCellInset);
  // False tells the caller that content did not run, although the column is used up.
  if (right - left <= 1.0f) return false;
  const Rect cell{{left, row.rect.top()}, {right, row.rect.bottom()}};
  UiBuilder builder;
  builder.with_id_salt("cell-" + std::to_string(column + 1)).with_max_rect(cell).with_clip_rect(cell);
  switch (span->align) {
    case ColumnAlign::Left: builder.with_direction(Direction::left_to_right).with_placement(ItemPlacement::cross_centered); break;
    case ColumnAlign::Right: builder.with_direction(Direction::right_to_left).with_placement(ItemPlacement::cross_centered); break;
    case ColumnAlign::Center: builder.with_direction(Direction::top_down).with_placement(ItemPlacement::centered); break;
  }
  Ui cell_ui = row.region.new_child(builder);
  content(cell_ui);
  return true;
}

void badge_cell(TableRow& row, std::string_view text, Tone tone) {
  custom_cell(row, [&](Ui& ui) { badge::show(ui, text, tone); });
}

// Running sums turn widths into edges: left 10 with widths 100 and 50 gives 10 to 110 and 110 to
// 160. The shorter of the two vectors sets the count, so neither is read past its end.
std::vector<CellSpan> cell_spans(float left, const std::vector<float>& widths, const std::vector<DataTableColumn>& columns) {
  const std::size_t count = std::min(widths.size(), columns.size());
  std::vector<CellSpan> spans;
  spans.reserve(count);
  float x = left;
  for (std::size_t i = 0; i < count; ++i) {
    spans.push_back({x, x + widths[i], columns[i].align});
    x += widths[i];
  }
  return spans;
}

std::optional<Color> row_fill(const Theme& theme, std::size_t index, bool selected, bool hovered, bool striped,
                              bool enabled) {
  // The first match wins: selection hides hover, and hover hides the stripe. Stripes fall on odd
  // indices, so the second row is the first tinted one.
  if (selected) return theme.accent_subtle.scaled(theme.dark ? 0.85f : 0.92f);
  if (hovered && enabled) return color::linear_multiply(theme.accent_subtle, 0.45f);
  if (striped && index % 2 == 1) return color::lerp(theme.background, theme.surface, 0.45f);
  return std::nullopt;
}

// Later shapes lie over earlier ones: the fill, the accent bar of a selected row, the separator,
// then the focus ring. The ring is drawn inside the shrunken rectangle, so it stays within its own
// row.
void paint_row_background(const Painter& painter, const Rect& rect, std::size_t index, std::size_t row_count,
                          bool selected, bool hovered, bool focused, bool striped, bool enabled, const Theme& theme) {
  if (const auto fill = row_fill(theme, index, selected, hovered, striped, enabled)) {
    painter.rect_filled(rect, CornerRadius{}, *fill);
  }
  if (selected) {
    painter.rect_filled(Rect{{rect.left(), rect.top() + 3.0f}, {rect.left() + 2.5f, rect.bottom() - 3.0f}},
                        CornerRadius::same(1.0f), theme.accent);
  }
  if (index + 1 < row_count) {
    painter.line_segment({rect.left(), rect.bottom() - 0.5f}, {rect.right(), rect.bottom() - 0.5f},
                         Stroke{1.0f, color::linear_multiply(theme.border, 0.44f)});
  }
  if (focused) painter.rect_stroke(rect.shrink(1.0f), CornerRadius::same(3.0f), Stroke{1.25f, theme.accent}, StrokeKind::inside);
}

RowRange visible_range(float content_top, const Rect& clip, float stride, std::size_t row_count) {
  if (!(stride > 0.0f) || row_count == 0) return {};
  // With content at 100, stride 28 and a clip from 156 to 300, top is floor(56 / 28) = 2 and
  // bottom is ceil(200 / 28) + 1 = 9, so rows 2 to 8 are laid out, one of them spare.
  const double top = std::floor(double(clip.top() - content_top) / stride);
  const double bottom = std::ceil(double(clip.bottom() - content_top) / stride) + 1.0;
  // The range checks come before the cast because converting a negative, NaN or too large double
  // to size_t is undefined. NaN fails v > 0 and becomes 0.
  auto clamp = [row_count](double v) {
    if (!(v > 0.0)) return std::size_t(0);
    return v >= double(row_count) ? row_count : std::size_t(v);
  };
  const std::size_t first = clamp(top);
  return {first, std::max(first, clamp(bottom))};
}

float content_height(std::size_t row_count, float stride) {
  // One pixel less than the full strides, as the last row has no separator: 10 rows at 28 measure
  // 279.
  return row_count == 0 ? 0.0f : std::max(float(row_count) * stride - 1.0f, 0.0f);
}

bool needs_more_rows(std::size_t row_count, std::optional<std::size_t> total_rows, std::size_t end, std::size_t threshold) {
  if (!total_rows || *total_rows <= row_count) return false;
  // The sum saturates instead of wrapping round. With 100 of 500 rows loaded and a threshold of
  // 20, an end of 80 reaches 100 and asks for more, while 79 does not.
  const std::size_t reach = end > SIZE_MAX - threshold ? SIZE_MAX : end + threshold;
  return reach >= row_count;
}

RowsShown show_rows(Ui& ui, const RowsContext& rows, RowRange range, DataTableResponse& response) {
  const DataTable& table = *rows.table;
  const std::vector<float>& widths = *rows.widths;
  response.first_visible_row = range.first;
  response.end_visible_row = range.end;
  response.needs_more_rows = needs_more_rows(rows.row_count, table.total_rows, range.end, table.load_more_threshold);
  ui.set_item_spacing({ui.item_spacing().x, 0.0f});
  const float h = rows.row_height;
  const float column_sum = std::accumulate(widths.begin(), widths.end(), 0.0f);
  const float bar_space = table.solid_scroll_bar ? kSolidBarSpace : 0.0f;
  // A row is at least as wide as its columns, so they fit when their sum exceeds the table, and
  // otherwise fills the space beside the bar, so the background and click area reach past the last
  // column.
  const float row_width = std::max({column_sum, ui.available_size().x, rows.table_width - bar_space - 2.0f, 120.0f});
  const bool enabled = ui.is_enabled();
  RowsShown shown;
  shown.rects.reserve(range.end - range.first);
  for (std::size_t i = range.first; i < range.end; ++i) {
    const Rect rect = Rect::from_min_size(ui.cursor(), {row_width, h});
    // The last row has no separator line (the table's border is that line), so it takes one
    // pixel less of the content: the rows measure exactly `content_height`. Measured one pixel
    // taller, the scroll area's floored content extent would scroll them by a pixel.
    ui.advance_cursor_after_rect(i + 1 == rows.row_count ? Rect{rect.min, {rect.max.x, rect.max.y - 1.0f}} : rect);
    shown.rects.push_back(rect);
    // body builds the same id from the table key and index to request focus and to place the Tab
    // stop, so both must agree. Tab passes these rows by; body adds the single stop afterwards.
    const Response row = ui.interact(rect, rows.table_key.with("row", i), Sense::click_sense().passed_by_tab());
    const bool selected = table.selected_row == i;
    row.widget_info([&] { return row_access_info(table, i, enabled); });
    if (row.has_focus) shown.focused = i;
    if (enabled && row.clicked()) {
      // A pointer click replaces the row that body may have put here for a key press.
      response.clicked_row = i;
      if (row.double_clicked) response.double_clicked_row = i;
    }
    if (ui.clip_rect().intersects(rect)) {
      paint_row_background(ui.painter(), rect, i, rows.row_count, selected, row.hovered, row.has_focus, table.striped,
                           enabled, rows.theme);
    }
    Ui region = ui.new_child(UiBuilder{}.with_id_salt("row-" + std::to_string(i)).with_max_rect(rect));
    // The spans are made afresh with the cursor at 0 for each row, so cells left out by one row do
    // not shift the next.
    TableRow cursor{region, cell_spans(rect.left(), widths, table.columns), rect, 0, rows.theme};
    (*rows.row_function)(cursor, i);
  }
  return shown;
}

void empty_state(Ui& ui, float table_width, std::string_view title, std::string_view description, const Theme& theme) {
  const Rect available = ui.available_rect();
  const float width = std::max(table_width - 40.0f, 80.0f);
  const Vec2 margin{20.0f, 26.0f};
  // The height is unbounded because the texts decide it; min_rect then gives the extent really
  // used.
  Ui column = ui.new_child(UiBuilder{}
                               .with_max_rect(Rect::from_min_size(available.min + margin, {width, INFINITY}))
                               .with_direction(Direction::top_down)
                               .with_placement(ItemPlacement::cross_centered));
  column.set_width(width);
  column.set_item_spacing({column.item_spacing().x, 4.0f});
  const Response box = column.allocate_exact_size({22.0f, 22.0f}, Sense::hover());
  icons::paint(kEmptyStateIcon, column.painter(), box.rect, theme.text_muted);
  label::show(column, title, FontId::proportional(13.0f), theme.text);
  label::show(column, description, FontId::proportional(12.0f), theme.text_muted);
  const Rect used = column.min_rect();
  // Adding the margin back on each side counts the space around the content as used, so what
  // follows starts 26 below the description.
  ui.advance_cursor_after_rect(Rect{used.min - margin, used.max + margin});
}

}  // namespace korvane::orvex::data_table
