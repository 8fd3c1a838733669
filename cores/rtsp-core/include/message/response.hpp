#pragma once
// Reading the bytes of one RTSP response.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "message/header_list.hpp"

namespace korvane::rtsp::message {

struct RtspResponse {
  std::string status_text;  // code and reason phrase, such as "200 OK"
  HeaderList headers;
  std::uint16_t status = 0;
  std::vector<std::uint8_t> body;
};

// A well-formed response is read strictly: headers ordered by name, a repeated name merged
// into one value joined by ", ", and Content-Length bytes of body. Anything else is read
// leniently: headers one per line in received order, the body everything behind the header
// block. Only what the lenient reading cannot take is an error.
Result<RtspResponse> parse_response(std::span<const std::uint8_t> bytes);

}  // namespace korvane::rtsp::message
