// Arbitrary text through every kind of report item and the whole render. A render either
// gives a PDF or one of the report builder's own errors: a missing glyph, or the font
// errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/report_document.hpp"

using korvane::pdf::PdfCoreError;
using korvane::pdf::report::ReportDocument;

namespace {

// Splits the input at 0x1E (record separator) into texts; the first byte picks a heading level.
std::vector<std::string> texts_of(std::string_view data) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  while (true) {
    const auto end = data.find('\x1E', start);
    texts.emplace_back(data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Large inputs only repeat what small ones reach, at the cost of subsetting the CJK font.
  if (size > 4096) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto texts = texts_of(input);
  const std::uint8_t level = size > 0 ? data[0] % 9 : 0;

  ReportDocument doc(texts[0]);
  for (std::size_t i = 1; i < texts.size(); ++i) {
    switch (i % 4) {
      case 0: doc.heading(texts[i], level); break;
      case 1: doc.paragraph(texts[i]); break;
      case 2: doc.key_values({{texts[i], texts[i - 1]}}); break;
      default: doc.table({texts[i]}, {{texts[i - 1], texts[i]}, {}, {texts[i], texts[i], texts[i]}}); break;
    }
  }
  const auto pdf = std::move(doc).render();
  if (pdf.ok()) {
    if (pdf->rfind("%PDF-1.5\n", 0) != 0) std::abort();
  } else if (pdf.error().kind() != PdfCoreError::Kind::MissingGlyph) {
    std::abort();  // the built-in fonts always parse and subset
  }
  return 0;
}
