#pragma once
// Turning laid-out pages and prepared fonts into a PDF 1.5 object graph, and the document
// information dictionary.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/font/report_font.hpp"
#include "report/object/pdf_document.hpp"
#include "report/pdf_result.hpp"
#include "report/renderer/layout.hpp"

namespace korvane::pdf::report::renderer {

struct DocumentInfo {
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> subject;
  std::optional<std::string> creator;
  std::optional<std::string> producer;
  std::optional<std::string> creation_date;
  std::optional<std::string> mod_date;
};

// Objects in order: page tree root (number reserved first), the font objects, one shared
// resources dictionary, per page its content stream and page dictionary, the page tree
// root, the catalog (the trailer's Root).
PdfResult<object::PdfDocument> assemble_document(const std::vector<Page>& pages,
                                                 const std::vector<font::ReportFont>& fonts);

// A copy of the trailer's Info dictionary (direct or referenced), or nothing.
PdfResult<std::optional<object::Dictionary>> find_info(const object::PdfDocument& document);

// Sets the key to the value as a PDF text string: literal when ASCII, else UTF-16BE with a
// byte-order mark. An absent value leaves the dictionary as it is.
void set_info_text(object::Dictionary& dictionary, std::string_view key,
                   const std::optional<std::string>& value);

// Merges the present fields into the Info dictionary and points the trailer at it.
PdfResult<void> set_info(object::PdfDocument& document, const DocumentInfo& info);

}  // namespace korvane::pdf::report::renderer
