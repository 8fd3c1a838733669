#pragma once
// The report builder's one error type: a kind with its payload, shown as one English sentence.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::pdf {

class PdfCoreError {
 public:
  enum class Kind {
    Backend,
    Io,
    InvalidPageNumber,
    InvalidPageRange,
    NoPages,
    MissingStructure,
    ObjectNotFound,
    FormFieldNotFound,
    Unsupported,
    MissingGlyph,
  };

  static PdfCoreError backend(std::string error);
  static PdfCoreError io(std::string error);
  static PdfCoreError invalid_page_number(std::uint32_t page, std::uint32_t count);
  static PdfCoreError invalid_page_range(std::uint32_t first, std::uint32_t last, std::uint32_t count);
  static PdfCoreError no_pages();
  static PdfCoreError missing_structure(std::string_view what);
  static PdfCoreError object_not_found(std::string what);
  static PdfCoreError form_field_not_found(std::string name);
  static PdfCoreError unsupported(std::string_view what);
  static PdfCoreError missing_glyph(char32_t character);

  Kind kind() const { return kind_; }
  // The payload text (library error, missing structure, unsupported operation, name).
  const std::string& detail() const { return text_; }
  char32_t character() const { return character_; }

  // The error as its message, e.g. "report font does not contain U+1F600".
  std::string message() const;

 private:
  explicit PdfCoreError(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string text_;
  std::uint32_t numbers_[3] = {0, 0, 0};
  char32_t character_ = 0;
};

}  // namespace korvane::pdf
