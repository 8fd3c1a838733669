#pragma once
// The data table: a rounded, shadowed frame with a header row of column titles and, under it, a
// scrolling body that lays out only the rows in view. The caller owns the rows, the sort order
// and the selection; the table reports what the user asked for (a clicked row, a sort request,
// a need for more rows) and the caller applies it and hands the result back next frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/theme.hpp"
#include "toolkit/ui.hpp"

namespace korvane::orvex {

enum class ColumnAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

enum class SortDirection : std::uint8_t { Ascending = 0, Descending = 1 };

// How a column's width is found: a fixed width, or a share of the spare width by weight on top
// of a minimum.
struct ColumnWidth {
  enum class Kind : std::uint32_t { Fixed = 0, Flexible = 1 };
  Kind kind = Kind::Fixed;
  float width = 0.0f;      // Fixed
  float weight = 0.0f;     // Flexible
  float min_width = 0.0f;  // Flexible

  static constexpr ColumnWidth fixed(float width) { return {Kind::Fixed, width, 0.0f, 0.0f}; }
  static constexpr ColumnWidth flexible(float weight, float min_width) { return {Kind::Flexible, 0.0f, weight, min_width}; }
  constexpr bool is_flexible() const { return kind == Kind::Flexible; }
};

struct DataTableColumn {
  std::string_view title{};
  ColumnWidth width{};
  bool sortable = false;
  ColumnAlign align = ColumnAlign::Left;
};

struct ColumnSort {
  std::size_t column = 0;
  SortDirection direction = SortDirection::Ascending;
  friend bool operator==(const ColumnSort&, const ColumnSort&) = default;
};

struct DataTable {
  std::optional<std::size_t> selected_row{};
  // The number of rows that exist in all when more exist than are handed in.
  std::optional<std::size_t> total_rows{};
  // Absent: 34 at comfortable density, 28 at compact density.
  std::optional<float> row_height{};
  std::optional<ColumnSort> sort{};
  Id id{};
  std::vector<DataTableColumn> columns{};
  std::string_view empty_title{};
  std::string_view empty_description{};
  // How many rows before the end of the handed-in rows the table asks for more.
  std::size_t load_more_threshold = 0;
  // Accessible label of a row; absent: "Row {n}" with the 1-based row number.
  std::function<std::string(std::size_t)> row_label{};
  // Maximum height of the scrolling body.
  float height = 320.0f;
  bool striped = false;
  // The body follows the last row while the user stays at the bottom.
  bool auto_follow = false;
  // A solid, always visible scroll bar, for which the columns leave room.
  bool solid_scroll_bar = false;
  // Accessible name of the table, whose node holds its header cells and rows.
  std::string_view label{};
};

struct DataTableResponse {
  std::optional<std::size_t> clicked_row;
  std::optional<std::size_t> double_clicked_row;
  std::optional<ColumnSort> sort_request;
  std::size_t first_visible_row = 0;
  std::size_t end_visible_row = 0;
  bool needs_more_rows = false;
};

// One column's stretch of a row, in absolute x.
struct CellSpan {
  float left = 0.0f;
  float right = 0.0f;
  ColumnAlign align = ColumnAlign::Left;
  friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// The cursor the row function fills its cells with, left to right.
struct TableRow {
  Ui& region;
  std::vector<CellSpan> spans;
  Rect rect;
  std::size_t next = 0;
  Theme theme;
};

using RowFunction = std::function<void(TableRow& row, std::size_t index)>;

namespace data_table {

// Calls `row` for each row laid out this frame, in increasing index order.
DataTableResponse show(Ui& ui, const DataTable& table, std::size_t row_count, const RowFunction& row);

float header_height(bool comfortable);
float row_height(std::optional<float> wanted, bool comfortable);
// The table's width from the width available to it; a row of widgets gets at most 640.
float table_width(float available, bool in_a_row);
// The width the columns share: less the solid scroll bar's 13 points, at least 120.
float available_column_width(float table_width, bool solid_scroll_bar);

}  // namespace data_table
}  // namespace korvane::orvex
