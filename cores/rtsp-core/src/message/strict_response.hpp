#pragma once
// A strict reader of RTSP/1.0 responses by the grammar of RFC 2326: CR LF line ends, a
// status line of version, three-digit code and reason phrase, token header names, and a
// body of exactly Content-Length bytes. It accepts nothing the grammar does not allow;
// whatever it refuses is left to the lenient reading of parse_response.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "message/header_list.hpp"

namespace korvane::rtsp::message {

struct StrictResponse {
  std::uint16_t status = 0;
  std::string reason;
  // One entry per name, ascending by name without regard to ASCII case; the values of a
  // repeated name joined by ", " in their order of arrival, under its first spelling.
  HeaderList headers;
  std::vector<std::uint8_t> body;
};

// The complete response at the start of `bytes`, or nothing when the bytes are not one
// (malformed, incomplete, a request or an interleaved frame). Bytes behind the body are
// not examined.
std::optional<StrictResponse> parse_strict_response(std::span<const std::uint8_t> bytes);

}  // namespace korvane::rtsp::message
