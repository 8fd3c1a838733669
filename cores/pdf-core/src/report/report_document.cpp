/*
 * Collects report items as cleaned text and renders them into PDF bytes. Text passes through
 * sanitize_text when it is added, so the character scan and the layout see the same strings.
 * render() then gathers the characters, prepares fonts for them, lays out pages, assembles the
 * objects, adds the information dictionary and serialises. The first step that reports an error
 * ends the run, and that error is returned.
 */
#include "report/report_document.hpp"

#include <algorithm>

#include "report/code_points.hpp"
#include "report/font/prepare_fonts.hpp"
#include "report/renderer/assembly.hpp"
#include "report/renderer/layout.hpp"

namespace korvane::pdf::report {
namespace {

void gather(std::vector<char32_t>& characters, std::string_view text) {
  const std::u32string code_points = to_code_points(text);
  characters.insert(characters.end(), code_points.begin(), code_points.end());
}

// Sorting must come first, because std::unique removes only neighbouring duplicates: b, a, b
// becomes a, b, b and then a, b.
void sort_unique(std::vector<char32_t>& characters) {
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
}

// Every character the document will draw, ascending, without line feeds.
std::vector<char32_t> document_characters(const ReportDocument& document) {
  // The branches below mirror those of draw_item. An item kind added there must be added here too,
  // or its characters never reach font preparation.
  std::vector<char32_t> characters = collect_characters(document.title());
  // A space is included even when no text contains one.
  characters.push_back(U' ');
  for (const auto& item : document.items()) {
    if (const auto* heading = std::get_if<ReportItem::Heading>(&item.value)) {
      gather(characters, heading->text);
    } else if (const auto* paragraph = std::get_if<ReportItem::Paragraph>(&item.value)) {
      gather(characters, paragraph->text);
    } else if (const auto* table = std::get_if<ReportItem::Table>(&item.value)) {
      for (const auto& header : table->headers) gather(characters, header);
      for (const auto& row : table->rows) {
        for (const auto& cell : row) gather(characters, cell);
      }
    } else if (const auto* pairs = std::get_if<ReportItem::KeyValues>(&item.value)) {
      for (const auto& [key, value] : pairs->pairs) {
        gather(characters, key);
        gather(characters, value);
      }
    }
  }
  sort_unique(characters);
  std::erase(characters, U'\n');
  return characters;
}

}  // namespace

// Drops carriage returns, so CRLF becomes a plain line feed, and turns tabs and other control
// characters into one space each. "a\r\nb\tc" becomes "a\nb c". Line feeds are kept.
std::string sanitize_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : to_code_points(text)) {
    if (c == U'\r') continue;
    if (c == U'\t' || (c < 0x20 && c != U'\n') || (c >= 0x7F && c <= 0x9F)) {
      out.push_back(' ');
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

std::vector<char32_t> collect_characters(std::string_view text) {
  std::vector<char32_t> characters;
  gather(characters, text);
  sort_unique(characters);
  return characters;
}

ReportDocument::ReportDocument(std::string_view title) : title_(sanitize_text(title)) {}

// Each item is made in place in the list: moving a finished item in made GCC 12 warn, falsely,
// about the fields of the variant's other alternatives once the moves were inlined.
void ReportDocument::heading(std::string_view text, std::uint8_t level) {
  // Keeps the level within 1 to 6: 0 is stored as 1 and 9 as 6.
  const std::uint8_t stored = std::clamp<std::uint8_t>(level, 1, 6);
  items_.emplace_back(ReportItem::Heading{sanitize_text(text), stored});
}

void ReportDocument::paragraph(std::string_view text) {
  items_.emplace_back(ReportItem::Paragraph{sanitize_text(text)});
}

void ReportDocument::key_values(const std::vector<std::pair<std::string, std::string>>& pairs) {
  ReportItem::KeyValues item;
  item.pairs.reserve(pairs.size());
  for (const auto& [key, value] : pairs) item.pairs.emplace_back(sanitize_text(key), sanitize_text(value));
  items_.emplace_back(std::move(item));
}

void ReportDocument::table(const std::vector<std::string>& headers,
                           const std::vector<std::vector<std::string>>& rows) {
  ReportItem::Table item;
  for (const auto& header : headers) item.headers.push_back(sanitize_text(header));
  // Rows keep their own lengths, which may differ from each other and from the headers; the layout
  // settles the column count.
  for (const auto& row : rows) {
    std::vector<std::string> cells;
    cells.reserve(row.size());
    for (const auto& cell : row) cells.push_back(sanitize_text(cell));
    item.rows.push_back(std::move(cells));
  }
  items_.emplace_back(std::move(item));
}

// Callable only on an rvalue, because it uses the document up: the items are cleared and the title
// is moved out.
PdfResult<std::string> ReportDocument::render() && {
  const std::vector<char32_t> characters = document_characters(*this);
  auto fonts = font::prepare_fonts(characters);
  if (!fonts.ok()) return fonts.error();

  const std::vector<renderer::Page> pages = renderer::lay_out(*this, *fonts);
  // The pages hold their own operations by now and no later step reads the items, so their memory
  // can go before the object graph is built.
  items_.clear();

  auto document = renderer::assemble_document(pages, *fonts);
  if (!document.ok()) return document.error();

  renderer::DocumentInfo info;
  // Moved only after layout, which still draws the title.
  info.title = std::move(title_);
  info.creator = "pdf-core";
  info.producer = "pdf-core report builder";
  if (auto r = renderer::set_info(*document, info); !r.ok()) return r.error();

  // Removal comes before renumbering, so that numbers are given just to the objects that stay.
  // Info is already set at this point, so the trailer refers to it when unreachable objects are
  // dropped.
  document->remove_unreachable();
  document->renumber();
  document->compress_streams();
  auto bytes = document->serialise();
  if (!bytes.ok()) return PdfCoreError::io(bytes.error_text());
  return std::move(*bytes);
}

}  // namespace korvane::pdf::report
