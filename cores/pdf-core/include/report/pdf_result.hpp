#pragma once
// A value or a PdfCoreError, keeping the error's kind and payload so callers and tests can
// tell the variants apart.
#include <string>

#include "common/result.hpp"
#include "report/pdf_core_error.hpp"

namespace korvane::pdf {

inline std::string error_message(const PdfCoreError& error) { return error.message(); }

template <typename T>
using PdfResult = korvane::Result<T, PdfCoreError>;

}  // namespace korvane::pdf
