#pragma once
// The failure of reading a capture file, and the value-or-failure type of the readers.
#include <string>
#include <utility>

#include "common/result.hpp"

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

inline const std::string& error_message(const CaptureError& error) { return error.message; }

// The failure keeps its kind for the callers inside this library.
template <typename T>
using CaptureResult = korvane::Result<T, CaptureError>;

}  // namespace korvane::pcap
