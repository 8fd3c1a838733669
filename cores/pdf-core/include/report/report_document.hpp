#pragma once
// The report builder's document: a title and an ordered list of items, rendered into a
// complete A4 PDF held in memory. It knows nothing of camera sessions.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "report/pdf_result.hpp"

namespace korvane::pdf::report {

// Copies a text for the report: tabs and control characters become spaces, carriage returns
// go, line feeds stay (they break lines). Invalid UTF-8 becomes U+FFFD first.
std::string sanitize_text(std::string_view text);

// The distinct code points of `text` in ascending order.
std::vector<char32_t> collect_characters(std::string_view text);

struct ReportItem {
  struct Heading {
    std::string text;
    std::uint8_t level = 1;  // 1..6
  };
  struct Paragraph {
    std::string text;
  };
  struct Table {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;  // rows may differ in length
  };
  struct KeyValues {
    std::vector<std::pair<std::string, std::string>> pairs;
  };

  using Value = std::variant<Heading, Paragraph, Table, KeyValues>;
  Value value;

  explicit ReportItem(Value v);
  // Out of line for the same g++ 12 false warnings as with inlined variant moves.
  ReportItem(const ReportItem&);
  ReportItem(ReportItem&&) noexcept;
  ReportItem& operator=(const ReportItem&);
  ReportItem& operator=(ReportItem&&) noexcept;
  ~ReportItem();
};

class ReportDocument {
 public:
  explicit ReportDocument(std::string_view title);

  void heading(std::string_view text, std::uint8_t level);
  void paragraph(std::string_view text);
  void key_values(const std::vector<std::pair<std::string, std::string>>& pairs);
  void table(const std::vector<std::string>& headers,
             const std::vector<std::vector<std::string>>& rows);

  const std::string& title() const { return title_; }
  const std::vector<ReportItem>& items() const { return items_; }

  // The complete PDF 1.5 file, or the first error met.
  PdfResult<std::string> render() &&;

 private:
  std::string title_;
  std::vector<ReportItem> items_;
};

}  // namespace korvane::pdf::report
