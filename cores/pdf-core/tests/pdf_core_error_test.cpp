/*
 * Checks the messages that PdfCoreError builds from its named constructors and the values it keeps
 * for callers. The messages are compared in full, so a changed wording fails here.
 */
#include "report/pdf_core_error.hpp"

#include <gtest/gtest.h>

namespace korvane::pdf {
namespace {

// Page errors take the requested page or range first and the document's page count last.
// Characters are shown as uppercase hex with at least four digits, so a tab becomes U+0009 while
// U+1F600 keeps its five.
TEST(PdfCoreError, EachVariantShowsItsMessage) {
  const struct {
    PdfCoreError error;
    const char* message;
  } cases[] = {
      {PdfCoreError::backend("bad operand"), "PDF backend error: bad operand"},
      {PdfCoreError::io("No space left on device"), "I/O error: No space left on device"},
      {PdfCoreError::invalid_page_number(7, 3), "invalid page number 7; document has 3 pages"},
      {PdfCoreError::invalid_page_range(2, 9, 4), "invalid page range 2..=9; document has 4 pages"},
      {PdfCoreError::no_pages(), "cannot build an output PDF without pages"},
      {PdfCoreError::missing_structure("subset CFF program"),
       "required PDF structure is missing: subset CFF program"},
      {PdfCoreError::object_not_found("12 0 R"), "PDF object was not found: 12 0 R"},
      {PdfCoreError::form_field_not_found("name"), "form field was not found: name"},
      {PdfCoreError::unsupported("too many distinct report characters"),
       "unsupported operation: too many distinct report characters"},
      {PdfCoreError::missing_glyph(U'\U0001F600'), "report font does not contain U+1F600"},
      {PdfCoreError::missing_glyph(U'\u00E9'), "report font does not contain U+00E9"},
      {PdfCoreError::missing_glyph(U'\t'), "report font does not contain U+0009"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

// Callers can branch on the kind and read the character or detail directly, without parsing the
// message.
TEST(PdfCoreError, KeepsItsKindAndPayload) {
  const auto e = PdfCoreError::missing_glyph(U'\U0001F600');
  EXPECT_EQ(e.kind(), PdfCoreError::Kind::MissingGlyph);
  EXPECT_EQ(e.character(), U'\U0001F600');
  EXPECT_EQ(PdfCoreError::unsupported("x").detail(), "x");
}

}  // namespace
}  // namespace korvane::pdf
