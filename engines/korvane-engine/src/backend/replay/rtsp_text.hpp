#pragma once
// Reading the few things the capture replay needs from an RTSP message's raw bytes, and the
// session id made from a capture's file name.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane::backend::replay {

using ByteSpan = std::span<const std::uint8_t>;

// The trimmed value of the first header called `name` (ASCII case-insensitive); the first
// line takes part like any other.
std::optional<std::string> message_header_value(ByteSpan message, std::string_view name);

// The second word of the first line: a request's target.
std::optional<std::string> request_target(ByteSpan message);

// The first word of the first line: a request's method.
std::optional<std::string> request_method(ByteSpan message);

// Lower-case ASCII letters and digits, every other character one "-", outer "-" removed.
std::string session_slug(std::string_view file_name);

// Where a message's head ends: after the first "\r\n\r\n", else after the first "\n\n".
std::optional<std::size_t> head_end(ByteSpan bytes);

}  // namespace korvane::backend::replay
