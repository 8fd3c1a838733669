/*
 * Lays the title and items out from top to bottom, turning them into drawing operations on a
 * growing list of pages. LayoutState is shared by all the steps: cursor_y is the top of the free
 * space, falls as content is placed and returns to kContentTop on a new page. Text is wrapped
 * first, then placed line by line. Tables wrap a row into cells, decide on a page break, and draw
 * the row in one or more slices that each move the cursor down.
 */
#include "report/renderer/layout.hpp"

#include <algorithm>
#include <cmath>

#include "report/code_points.hpp"
#include "report/font/measure.hpp"
#include "report/invariant.hpp"

namespace korvane::pdf::report::renderer {
namespace {

using object::HexString;
using object::Object;
using object::Operation;
using object::name;

constexpr float kCellSize = 8.5f;
constexpr float kCellLeading = 12.5f;
constexpr float kCellPadding = 8;      // row height beyond its lines; also the wrap inset
constexpr float kCellTextInset = 4;
// Height of a one-line row, 12.5 + 8 = 20.5; draw_table uses it as the least room a header needs
// below it.
constexpr float kSingleLineRow = kCellLeading + kCellPadding;

struct HeadingStyle {
  float size;
  float leading;
  float space_before;
};

HeadingStyle heading_style(std::uint8_t level) {
  // Level 0 is drawn as level 1, and levels above 3 look like level 3.
  if (level <= 1) return {17, 21, 7};
  if (level == 2) return {13.5f, 17, 5};
  return {11.5f, 15, 4};
}

Operation op(std::string name, std::vector<Object> operands = {}) {
  return Operation{std::move(name), std::move(operands)};
}

// The tallest cell sets the row's line count; shorter cells leave blank space below their text.
std::size_t line_count(const WrappedRow& row) {
  std::size_t lines = 0;
  for (const auto& cell : row) lines = std::max(lines, cell.size());
  return lines;
}

float row_height(std::size_t lines) { return static_cast<float>(lines) * kCellLeading + kCellPadding; }

WrappedRow wrap_row(const LayoutState& state, const std::vector<std::string>& texts,
                    const std::vector<float>& widths) {
  WrappedRow row;
  // Runs over the columns, not the texts: missing cells are wrapped as empty text, and texts
  // beyond the last column are ignored.
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const std::u32string text = i < texts.size() ? to_code_points(texts[i]) : std::u32string();
    // The inset leaves room on both sides of the text. The floor of 1 keeps the wrap width
    // positive in very narrow columns.
    row.push_back(font::wrap_text(text, state.fonts, kCellSize, std::max(widths[i] - kCellPadding, 1.0f)));
  }
  return row;
}

// Inverse of row_height: at the top of a page (794 - 48 - 8) / 12.5 = 59.04, so 59 lines fit. A
// negative result is turned into 0 before the cast to an unsigned type.
std::size_t lines_that_fit(float cursor_y) {
  const float fit = std::floor((cursor_y - kBottomLimit - kCellPadding) / kCellLeading);
  return fit > 0 ? static_cast<std::size_t>(fit) : 0;
}

}  // namespace

Page& LayoutState::last_page() {
  if (pages.empty()) broken_invariant("renderer always has a page");
  return pages.back();
}

void LayoutState::new_page() {
  pages.emplace_back();
  cursor_y = kContentTop;
}

void LayoutState::fit(float height) {
  // With the cursor at 50, a height of 6 would reach 44, below the limit of 48, so a page starts
  // and the cursor ends at 794 - 6 = 788.
  if (cursor_y - height < kBottomLimit) new_page();
  cursor_y -= height;
}

void draw_text_line(LayoutState& state, std::u32string_view text, float x, float baseline, Style style,
                    float size) {
  Page& page = state.last_page();
  page.push_back(op("q"));
  page.push_back(op("rg", {Object(0), Object(0), Object(0)}));
  page.push_back(op("RG", {Object(0), Object(0), Object(0)}));
  // The stroke width grows with the type size, 0.4 at size 20. It shows just for bold, as mode 0
  // fills without stroking.
  page.push_back(op("w", {Object(0.02f * size)}));
  page.push_back(op("BT"));
  // Bold is made by filling and also stroking the glyphs (mode 2) rather than by another font.
  // This is why the stroke colour and width are set above.
  page.push_back(op("Tr", {Object(style == Style::Bold ? 2 : 0)}));
  page.push_back(op("Td", {Object(x), Object(baseline)}));
  // One line may need several fonts. Each run selects its own and shows its bytes, and the text
  // position carries on from the run before.
  for (auto& run : font::split_runs(state.fonts, text)) {
    page.push_back(op("Tf", {name(run.font), Object(size)}));
    page.push_back(op("Tj", {HexString{std::move(run.bytes)}}));
  }
  page.push_back(op("ET"));
  page.push_back(op("Q"));
}

void draw_text_block(LayoutState& state, std::u32string_view text, Style style, float size,
                     float leading, float space_after) {
  for (const auto& line : font::wrap_text(text, state.fonts, size, kContentWidth)) {
    // Checked for each line, so a long paragraph breaks between lines and goes on at the top of
    // the next page.
    if (state.cursor_y - leading < kBottomLimit) state.new_page();
    draw_text_line(state, line, kMargin, state.cursor_y - size, style, size);
    state.cursor_y -= leading;
  }
  state.fit(space_after);
}

void draw_item(LayoutState& state, const ReportItem& item) {
  if (const auto* heading = std::get_if<ReportItem::Heading>(&item.value)) {
    const HeadingStyle h = heading_style(heading->level);
    state.fit(h.space_before);
    draw_text_block(state, to_code_points(heading->text), Style::Bold, h.size, h.leading, 4);
  } else if (const auto* paragraph = std::get_if<ReportItem::Paragraph>(&item.value)) {
    draw_text_block(state, to_code_points(paragraph->text), Style::Regular, 10.5f, 14, 6);
  } else if (const auto* table = std::get_if<ReportItem::Table>(&item.value)) {
    draw_table_item(state, table->headers, table->rows);
  } else if (const auto* pairs = std::get_if<ReportItem::KeyValues>(&item.value)) {
    draw_key_values(state, pairs->pairs);
  }
}

void draw_table_item(LayoutState& state, const std::vector<std::string>& headers,
                     const std::vector<std::vector<std::string>>& rows) {
  // The widest row sets the column count, so no cell is dropped. The minimum of 1 avoids dividing
  // by zero when there are no headers and no cells.
  std::size_t columns = std::max<std::size_t>(headers.size(), 1);
  for (const auto& row : rows) columns = std::max(columns, row.size());
  draw_table(state, headers, rows, std::vector<float>(columns, 1.0f / static_cast<float>(columns)));
}

void draw_key_values(LayoutState& state, const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Returns before any gap is taken, so an empty list leaves the layout unchanged.
  if (pairs.empty()) return;
  state.fit(2);
  std::vector<std::vector<std::string>> rows;
  rows.reserve(pairs.size());
  for (const auto& [key, value] : pairs) rows.push_back({key, value});
  draw_table(state, {}, rows, {0.32f, 0.68f});
}

void draw_table(LayoutState& state, const std::vector<std::string>& headers,
                const std::vector<std::vector<std::string>>& rows, const std::vector<float>& fractions) {
  float sum = 0;
  for (const float f : fractions) sum += f;
  std::vector<float> widths;
  // Dividing by the sum makes the widths fill the content width even if the fractions do not add
  // up to 1. Fractions 0.32 and 0.68 give about 159.7 and 339.3.
  for (const float f : fractions) widths.push_back(f / sum * kContentWidth);

  state.fit(3);
  WrappedRow header;
  float header_height = 0;
  bool repeat_header = false;
  if (!headers.empty()) {
    header = wrap_row(state, headers, widths);
    header_height = row_height(line_count(header));
    // A header is kept with at least a one-line row below it: a one-line header asks for 20.5 +
    // 20.5 = 41. If the two exceed a full page, a new page would not help and none is started
    // here.
    const float needed = header_height + kSingleLineRow;
    if (needed <= kUsableHeight && state.cursor_y - needed < kBottomLimit) state.new_page();
    draw_row(state, header, widths, Style::Bold, nullptr);
    // Repeating the header is allowed only if a line still fits below it on a fresh page.
    // Otherwise draw_row would find no room after each header and never advance.
    repeat_header = needed <= kUsableHeight;
  }
  for (const auto& texts : rows) {
    const WrappedRow row = wrap_row(state, texts, widths);
    const float height = row_height(line_count(row));
    // A row too tall for the rest of this page moves whole to the next if it fits there below the
    // header. A taller one stays, and draw_row splits it from the current position.
    if (height > state.cursor_y - kBottomLimit && height <= kUsableHeight - header_height) {
      state.new_page();
      if (repeat_header) draw_row_slice(state, header, widths, Style::Bold, 0, line_count(header));
    }
    draw_row(state, row, widths, Style::Regular, repeat_header ? &header : nullptr);
  }
  state.fit(7);
}

void draw_row(LayoutState& state, const WrappedRow& row, const std::vector<float>& widths, Style style,
              const WrappedRow* header) {
  const std::size_t lines = line_count(row);
  std::size_t start = 0;
  // Each pass draws as many lines as fit. A 100-line row without a header, begun at the top of a
  // page, gives 59 lines there and 41 on the next.
  while (true) {
    std::size_t fit = lines_that_fit(state.cursor_y);
    if (fit == 0) {
      state.new_page();
      if (header != nullptr) draw_row_slice(state, *header, widths, Style::Bold, 0, line_count(*header));
      // Measured again because the new page and the repeated header have moved the cursor.
      fit = lines_that_fit(state.cursor_y);
    }
    const std::size_t end = std::min(start + fit, lines);
    draw_row_slice(state, row, widths, style, start, end);
    if (start + fit >= lines) return;
    start = end;
  }
}

void draw_row_box(Page& page, float bottom, float height) {
  page.push_back(op("q"));
  page.push_back(op("G", {Object(0.74f)}));
  page.push_back(op("w", {Object(0.5f)}));
  page.push_back(op("re", {Object(kMargin), Object(bottom), Object(kContentWidth), Object(height)}));
  page.push_back(op("S"));
  page.push_back(op("Q"));
}

void draw_row_slice(LayoutState& state, const WrappedRow& row, const std::vector<float>& widths,
                    Style style, std::size_t first_line, std::size_t end_line) {
  const float height = row_height(end_line - first_line);
  const float top = state.cursor_y;
  const float bottom = top - height;
  // This reference stays valid through the slice, because nothing called below adds a page.
  Page& page = state.last_page();
  // The background goes first, since later operations paint over earlier ones; the outline and
  // text must end up on top.
  if (style == Style::Bold) {
    page.push_back(op("q"));
    page.push_back(op("rg", {Object(0.93f), Object(0.95f), Object(0.98f)}));
    page.push_back(op("re", {Object(kMargin), Object(bottom), Object(kContentWidth), Object(height)}));
    page.push_back(op("f"));
    page.push_back(op("Q"));
  }
  draw_row_box(page, bottom, height);
  float x = kMargin;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) {
      page.push_back(op("q"));
      page.push_back(op("G", {Object(0.82f)}));
      page.push_back(op("w", {Object(0.5f)}));
      page.push_back(op("m", {Object(x), Object(bottom)}));
      page.push_back(op("l", {Object(x), Object(top)}));
      page.push_back(op("S"));
      page.push_back(op("Q"));
    }
    const auto& cell = row[i];
    // A cell with fewer lines than the slice stops early, and one that ended in an earlier slice
    // draws nothing.
    for (std::size_t k = first_line; k < std::min(end_line, cell.size()); ++k) {
      // Counted from the slice's first line, so a continued row starts again at the top of its
      // box.
      const float baseline = top - kCellLeading - kCellLeading * static_cast<float>(k - first_line);
      draw_text_line(state, cell[k], x + kCellTextInset, baseline, style, kCellSize);
    }
    x += widths[i];
  }
  // The next row starts exactly at this edge, so rows join without a gap.
  state.cursor_y = bottom;
}

std::vector<Page> lay_out(const ReportDocument& document, const std::vector<font::ReportFont>& fonts) {
  LayoutState state(fonts);
  draw_text_block(state, to_code_points(document.title()), Style::Bold, 20, 24, 8);
  for (const auto& item : document.items()) draw_item(state, item);
  // The explicit move is needed: a member of a local object would otherwise be copied on return.
  return std::move(state.pages);
}

}  // namespace korvane::pdf::report::renderer
