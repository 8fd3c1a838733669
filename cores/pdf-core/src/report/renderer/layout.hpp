#pragma once
// Placing the title and items on A4 pages, top to bottom in one column, as content-stream
// operations. One pass: before each element the fit rule decides whether a new page starts.
#include <string>
#include <string_view>
#include <vector>

#include "report/font/report_font.hpp"
#include "report/object/syntax.hpp"
#include "report/report_document.hpp"

namespace korvane::pdf::report::renderer {

inline constexpr float kPageWidth = 595;
inline constexpr float kPageHeight = 842;
inline constexpr float kMargin = 48;
inline constexpr float kContentWidth = 499;
inline constexpr float kContentTop = 794;
inline constexpr float kBottomLimit = 48;
inline constexpr float kUsableHeight = 746;

enum class Style { Regular, Bold };  // "F1" and "F2"

using Page = std::vector<object::Operation>;
using WrappedCell = std::vector<std::u32string>;
using WrappedRow = std::vector<WrappedCell>;

struct LayoutState {
  explicit LayoutState(const std::vector<font::ReportFont>& report_fonts)
      : pages(1), fonts(report_fonts) {}

  std::vector<Page> pages;  // never empty; drawing goes to the last page
  float cursor_y = kContentTop;
  const std::vector<font::ReportFont>& fonts;

  Page& last_page();
  void new_page();
  // Starts a new page when a gap or element of height h does not fit, then takes h.
  void fit(float height);
};

void draw_text_block(LayoutState& state, std::u32string_view text, Style style, float size,
                     float leading, float space_after);
void draw_text_line(LayoutState& state, std::u32string_view text, float x, float baseline, Style style,
                    float size);
void draw_item(LayoutState& state, const ReportItem& item);
void draw_table_item(LayoutState& state, const std::vector<std::string>& headers,
                     const std::vector<std::vector<std::string>>& rows);
void draw_key_values(LayoutState& state, const std::vector<std::pair<std::string, std::string>>& pairs);
void draw_table(LayoutState& state, const std::vector<std::string>& headers,
                const std::vector<std::vector<std::string>>& rows, const std::vector<float>& fractions);
void draw_row(LayoutState& state, const WrappedRow& row, const std::vector<float>& widths, Style style,
              const WrappedRow* header);
void draw_row_slice(LayoutState& state, const WrappedRow& row, const std::vector<float>& widths,
                    Style style, std::size_t first_line, std::size_t end_line);
void draw_row_box(Page& page, float bottom, float height);

// The title block and every item, in order, on pages of their own operations.
std::vector<Page> lay_out(const ReportDocument& document, const std::vector<font::ReportFont>& fonts);

}  // namespace korvane::pdf::report::renderer
