/*
 * Holds a value or an error in one variant, whose index decides ok(): 0 is the value, 1 the error.
 * Callers test ok() before reading either side. The void form stores just an optional error, and
 * an empty one means success.
 */
#pragma once
// A value or a PdfCoreError: like korvane::Result, but keeping the error's kind and payload
// so callers and tests can tell the variants apart.
#include <optional>
#include <utility>
#include <variant>

#include "report/pdf_core_error.hpp"

namespace korvane::pdf {

template <typename T>
class [[nodiscard]] PdfResult {
 public:
  // Neither constructor is explicit, so a function can return a plain T or a PdfCoreError
  // directly.
  PdfResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  PdfResult(PdfCoreError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Throws std::bad_variant_access when the result holds an error.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const PdfCoreError& error() const { return std::get<1>(state_); }
  std::string error_text() const { return error().message(); }

 private:
  std::variant<T, PdfCoreError> state_;
};

template <>
class [[nodiscard]] PdfResult<void> {
 public:
  PdfResult() = default;
  PdfResult(PdfCoreError error) : error_(std::in_place, std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Requires !ok(): unlike the general template, which throws, dereferencing an empty optional is
  // undefined.
  const PdfCoreError& error() const { return *error_; }
  std::string error_text() const { return error_->message(); }

 private:
  std::optional<PdfCoreError> error_;
};

}  // namespace korvane::pdf
