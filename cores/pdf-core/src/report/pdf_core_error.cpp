/*
 * Builds errors as a kind plus the payload that kind needs, and turns them into text only when
 * message() is called. The factories put the payload in text_, numbers_ or character_, and
 * message() reads back the slot that belongs to the kind. A change to what a factory stores
 * therefore needs the matching case in message() changed with it.
 */
#include "report/pdf_core_error.hpp"

#include <cstdio>

namespace korvane::pdf {

PdfCoreError PdfCoreError::backend(std::string error) {
  PdfCoreError e(Kind::Backend);
  e.text_ = std::move(error);
  return e;
}

PdfCoreError PdfCoreError::io(std::string error) {
  PdfCoreError e(Kind::Io);
  e.text_ = std::move(error);
  return e;
}

PdfCoreError PdfCoreError::invalid_page_number(std::uint32_t page, std::uint32_t count) {
  PdfCoreError e(Kind::InvalidPageNumber);
  e.numbers_[0] = page;
  e.numbers_[1] = count;
  return e;
}

PdfCoreError PdfCoreError::invalid_page_range(std::uint32_t first, std::uint32_t last,
                                              std::uint32_t count) {
  PdfCoreError e(Kind::InvalidPageRange);
  // The slots hold first, last and count in the order message() prints them: 5, 9 and 3 give
  // "invalid page range 5..=9; document has 3 pages".
  e.numbers_[0] = first;
  e.numbers_[1] = last;
  e.numbers_[2] = count;
  return e;
}

PdfCoreError PdfCoreError::no_pages() { return PdfCoreError(Kind::NoPages); }

PdfCoreError PdfCoreError::missing_structure(std::string_view what) {
  PdfCoreError e(Kind::MissingStructure);
  // The view is copied into an owned string, so the error may outlive the caller's text.
  e.text_ = std::string(what);
  return e;
}

PdfCoreError PdfCoreError::object_not_found(std::string what) {
  PdfCoreError e(Kind::ObjectNotFound);
  e.text_ = std::move(what);
  return e;
}

PdfCoreError PdfCoreError::form_field_not_found(std::string name) {
  PdfCoreError e(Kind::FormFieldNotFound);
  e.text_ = std::move(name);
  return e;
}

PdfCoreError PdfCoreError::unsupported(std::string_view what) {
  PdfCoreError e(Kind::Unsupported);
  e.text_ = std::string(what);
  return e;
}

PdfCoreError PdfCoreError::missing_glyph(char32_t character) {
  PdfCoreError e(Kind::MissingGlyph);
  e.character_ = character;
  return e;
}

std::string PdfCoreError::message() const {
  const auto n = [this](int i) { return std::to_string(numbers_[i]); };
  switch (kind_) {
    case Kind::Backend:
      return "PDF backend error: " + text_;
    case Kind::Io:
      return "I/O error: " + text_;
    case Kind::InvalidPageNumber:
      return "invalid page number " + n(0) + "; document has " + n(1) + " pages";
    case Kind::InvalidPageRange:
      return "invalid page range " + n(0) + "..=" + n(1) + "; document has " + n(2) + " pages";
    case Kind::NoPages:
      return "cannot build an output PDF without pages";
    case Kind::MissingStructure:
      return "required PDF structure is missing: " + text_;
    case Kind::ObjectNotFound:
      return "PDF object was not found: " + text_;
    case Kind::FormFieldNotFound:
      return "form field was not found: " + text_;
    case Kind::Unsupported:
      return "unsupported operation: " + text_;
    case Kind::MissingGlyph: {
      char code[16];
      // Pads to at least four hexadecimal digits, so 'A' gives U+0041 while U+1F600 keeps its
      // five. Sixteen bytes are enough for the eight digits of the largest 32-bit value and the
      // terminator.
      std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(character_));
      return std::string("report font does not contain U+") + code;
    }
  }
  // Reached when kind_ matches no case above; the message is then empty.
  return {};
}

}  // namespace korvane::pdf
