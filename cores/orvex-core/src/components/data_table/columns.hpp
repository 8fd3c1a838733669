#pragma once
// The data table's column widths (computed from the column specs, or the user's own kept in
// per-id memory) and its header row: titles, sort arrows and clicks, and the resize handles
// between columns (drag to resize, double click to go back to the computed widths).
#include <optional>
#include <vector>

#include "components/data_table/widget.hpp"

namespace korvane::orvex::data_table {

inline constexpr float kMinDraggedWidth = 44.0f;
inline constexpr float kMaxDraggedWidth = 960.0f;

// Widths for the available column width: the user's stored widths when they fit the columns
// (a change of the available width goes to the last flexible column), else computed.
std::vector<float> resolve_column_widths(Context& ctx, Id table_key, const std::vector<DataTableColumn>& columns,
                                         float available);
// Fixed columns keep their width, flexible ones share the spare width by weight.
std::vector<float> widths_from_specs(const std::vector<DataTableColumn>& columns, float available);
// Every base width scaled down to fit (never stretched).
std::vector<float> scaled_widths(const std::vector<DataTableColumn>& columns, float available);
// widths_from_specs when there is spare width and a positive weight, else scaled_widths.
std::vector<float> computed_widths(const std::vector<DataTableColumn>& columns, float available);

// The last flexible column, searching from the right, other than `except`.
std::optional<std::size_t> last_flexible(const std::vector<DataTableColumn>& columns,
                                         std::optional<std::size_t> except = std::nullopt);
// Moves the stored widths to a new available width through the last flexible column.
void absorb_width_change(std::vector<float>& widths, const std::vector<DataTableColumn>& columns, float delta);
// One drag step of column i's handle by `delta` points; the last flexible column other than i
// gives the change back.
void drag_column(std::vector<float>& widths, const std::vector<DataTableColumn>& columns, std::size_t column, float delta);
// What a click on the header cell of `column` asks for.
ColumnSort sort_request_for(std::size_t column, std::optional<ColumnSort> current);

void show_header(Ui& ui, Id table_key, const Theme& theme, const std::vector<DataTableColumn>& columns,
                 std::vector<float>& widths, std::optional<ColumnSort> sort, float table_width, float available,
                 float height, DataTableResponse& response);

}  // namespace korvane::orvex::data_table
