#pragma once
// The data table's rows: the loop over the rows in view with each row's allocation,
// accessibility node, clicks and background; the cell operations with which a row function
// fills a row left to right; and the empty state shown instead of the body.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "components/data_table/widget.hpp"
#include "theme/tone_colors.hpp"

namespace korvane::orvex::data_table {

// One line of text in the next column: proportional 12.5 points, monospace 12, or muted.
void text_cell(TableRow& row, std::string_view text);
void mono_cell(TableRow& row, std::string_view text);
void muted_cell(TableRow& row, std::string_view text);
void paint_text_cell(TableRow& row, std::string_view text, bool monospace, Color color);
// A status badge in the next column.
void badge_cell(TableRow& row, std::string_view text, Tone tone);
// The caller's content in the next column, laid out by the column's alignment and centred
// vertically; false when no column is left or the cell is too narrow to show anything.
bool custom_cell(TableRow& row, const std::function<void(Ui&)>& content);

// Spans edge to edge from `left`, one per column that has a width.
std::vector<CellSpan> cell_spans(float left, const std::vector<float>& widths, const std::vector<DataTableColumn>& columns);

// The fill of a row's background, when it has one.
std::optional<Color> row_fill(const Theme& theme, std::size_t index, bool selected, bool hovered, bool striped,
                              bool enabled);
void paint_row_background(const Painter& painter, const Rect& rect, std::size_t index, std::size_t row_count,
                          bool selected, bool hovered, bool focused, bool striped, bool enabled, const Theme& theme);

// Rows [first, end) of the content that a viewport shows: those that overlap the clip, plus one.
struct RowRange {
  std::size_t first = 0;
  std::size_t end = 0;
  friend bool operator==(const RowRange&, const RowRange&) = default;
};
RowRange visible_range(float content_top, const Rect& clip, float stride, std::size_t row_count);

// The height of the rows' content: each row's last pixel line is its separator, and the last
// row has none, since the table's own bottom border stands in for it; so n rows of `stride`
// need n × stride − 1.
float content_height(std::size_t row_count, float stride);

bool needs_more_rows(std::size_t row_count, std::optional<std::size_t> total_rows, std::size_t end, std::size_t threshold);

// A row's accessibility description: a selectable item labelled by the table's row label, else
// "Row {n}" with the 1-based row number.
WidgetAccessInfo row_access_info(const DataTable& table, std::size_t index, bool enabled);

// What the row loop needs of the table.
struct RowsContext {
  const DataTable* table = nullptr;
  Id table_key;
  Theme theme;
  const std::vector<float>* widths = nullptr;
  std::size_t row_count = 0;
  float row_height = 34.0f;
  float table_width = 0.0f;
  const RowFunction* row_function = nullptr;
};

// What the row loop laid out: the row's rectangles from `range.first` on, and the row among
// them that holds the keyboard focus.
struct RowsShown {
  std::vector<Rect> rects;
  std::optional<std::size_t> focused;
};

// Lays out rows [range.first, range.end). Every row takes the focus (a click, the arrow keys) but
// none is a Tab stop: the table is one, which it adds itself.
RowsShown show_rows(Ui& ui, const RowsContext& rows, RowRange range, DataTableResponse& response);

// The placeholder for a table without rows: icon, title and description, centred.
void empty_state(Ui& ui, float table_width, std::string_view title, std::string_view description, const Theme& theme);

}  // namespace korvane::orvex::data_table
