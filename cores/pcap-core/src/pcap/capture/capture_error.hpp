#pragma once
// The failure of reading a capture file, and the value-or-failure type of the readers.
#include <string>
#include <utility>
#include <variant>

namespace korvane::pcap {

enum class CaptureErrorKind {
  Unsupported,  // recognised as a file this reader does not read
  Malformed,    // anything else: too short, truncated, inconsistent lengths ...
};

struct CaptureError {
  CaptureErrorKind kind;
  std::string message;
};

inline CaptureError unsupported(std::string message) {
  return CaptureError{CaptureErrorKind::Unsupported, std::move(message)};
}
inline CaptureError malformed(std::string message) {
  return CaptureError{CaptureErrorKind::Malformed, std::move(message)};
}

// Like korvane::Result, but the failure keeps its kind for the callers inside this library.
template <typename T>
class [[nodiscard]] CaptureResult {
 public:
  CaptureResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  CaptureResult(CaptureError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const CaptureError& error() const { return std::get<1>(state_); }
  const std::string& error_text() const { return error().message; }

 private:
  std::variant<T, CaptureError> state_;
};

}  // namespace korvane::pcap
