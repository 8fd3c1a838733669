/*
 * Reads channel and port pairs out of a Transport header value. The public functions share one
 * lookup, which scans the semicolon-separated pieces for a named parameter and hands its value to
 * a pair parser, which in turn uses a digit parser; the template type sets the allowed range.
 * Nothing is kept between calls, and unusable input gives nullopt rather than an error text.
 */
#include "transport/transport_header.hpp"

#include <limits>

#include "common/ascii.hpp"

namespace korvane::rtsp::transport {
namespace {

using common::trim_ascii_whitespace;

// Decimal digits with an optional leading '+', within the range of T.
template <typename T>
std::optional<T> parse_unsigned(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Testing after each digit keeps value at 65535 * 10 + 9 at most, so the 32-bit arithmetic
    // cannot wrap.
    if (value > std::numeric_limits<T>::max()) return std::nullopt;
  }
  return static_cast<T>(value);
}

template <typename T>
std::optional<std::pair<T, T>> parse_pair_value(std::string_view value) {
  const auto dash = value.find('-');
  if (dash != std::string_view::npos) {
    auto first = parse_unsigned<T>(trim_ascii_whitespace(value.substr(0, dash)));
    auto second = parse_unsigned<T>(trim_ascii_whitespace(value.substr(dash + 1)));
    if (!first || !second) return std::nullopt;
    return std::pair<T, T>{*first, *second};
  }
  auto single = parse_unsigned<T>(value);
  if (!single) return std::nullopt;
  // A lone number stands for itself and its successor, so 5000 gives 5000 and 5001. The top of the
  // range is paired with itself, as 255 + 1 would wrap to 0.
  const T next = *single == std::numeric_limits<T>::max() ? *single : static_cast<T>(*single + 1);
  return std::pair<T, T>{*single, next};
}

template <typename T>
std::optional<std::pair<T, T>> find_pair_parameter(std::string_view header_value,
                                                   std::string_view name) {
  std::string_view rest = header_value;
  while (true) {
    const auto semicolon = rest.find(';');
    const std::string_view piece = trim_ascii_whitespace(rest.substr(0, semicolon));
    const auto equals = piece.find('=');
    if (equals != std::string_view::npos &&
        common::ascii_iequals(trim_ascii_whitespace(piece.substr(0, equals)), name)) {
      // A value that fails to parse does not end the search; a later piece with the same name can
      // still match.
      if (auto pair = parse_pair_value<T>(trim_ascii_whitespace(piece.substr(equals + 1)))) {
        return pair;
      }
    }
    if (semicolon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(semicolon + 1);
  }
}

}  // namespace

std::optional<ChannelPair> parse_interleaved_channels(std::string_view header_value) {
  return find_pair_parameter<std::uint8_t>(header_value, "interleaved");
}

std::optional<PortPair> parse_port_pair(std::string_view header_value, std::string_view name) {
  return find_pair_parameter<std::uint16_t>(header_value, name);
}

std::optional<TransportPorts> parse_udp_ports(std::string_view header_value) {
  if (common::ascii_ifind(header_value, "/tcp") != std::string_view::npos) return std::nullopt;
  auto client = parse_port_pair(header_value, "client_port");
  if (!client) return std::nullopt;
  // The client pair is required, while a lacking or malformed server pair just stays empty.
  return TransportPorts{*client, parse_port_pair(header_value, "server_port")};
}

}  // namespace korvane::rtsp::transport
