#pragma once
// The small text rules of the session builder: fmtp parameters, keyframe labels and status
// codes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::backend::session_build {

// The value of one parameter of an SDP fmtp text; names compared ASCII case-insensitively.
std::optional<std::string> fmtp_param(const std::optional<std::string>& fmtp, std::string_view name);

// "idr", "IDR" and "idr/cra" are keyframe labels; "non-idr" and "trail" are not.
bool is_keyframe_label(std::string_view label);

// A decimal u16 with an optional leading "+"; none for anything else.
std::optional<std::uint16_t> parse_decimal_u16(std::string_view word);

// A Transport header value with its lower transport named: RTSP's grammar makes
// "RTP/AVP;unicast;…" UDP, which becomes "RTP/AVP/UDP;unicast;…". Anything else is kept as is.
std::string with_lower_transport(std::string_view transport);

// The first white-space-separated word of a status text read as a u16.
std::optional<std::uint16_t> status_code_of(std::string_view method_or_status);

// The value when it is finite, else the fallback: no NaN or infinity reaches a session.
inline double finite_or(double value, double fallback) {
  return value - value == 0 ? value : fallback;
}

}  // namespace korvane::backend::session_build
