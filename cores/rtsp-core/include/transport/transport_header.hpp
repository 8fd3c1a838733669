#pragma once
// Reads the numbers of an RTSP Transport header (RFC 2326 section 12.39): the interleaved
// channel pair of RTP over the control connection, and the client and server UDP port pairs.
// A malformed header yields nothing; the caller then goes on without the numbers.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace korvane::rtsp::transport {

// (RTP channel, RTCP channel).
using ChannelPair = std::pair<std::uint8_t, std::uint8_t>;
// (RTP port, RTCP port).
using PortPair = std::pair<std::uint16_t, std::uint16_t>;

struct TransportPorts {
  PortPair client;
  std::optional<PortPair> server;

  friend bool operator==(const TransportPorts&, const TransportPorts&) = default;
};

std::optional<ChannelPair> parse_interleaved_channels(std::string_view header_value);

// The first `name` parameter (ASCII case-insensitive) that holds "a-b" or a single "a";
// a single number a stands for (a, a + 1), held at 65535.
std::optional<PortPair> parse_port_pair(std::string_view header_value, std::string_view name);

// Nothing for a TCP transport or without a client_port parameter.
std::optional<TransportPorts> parse_udp_ports(std::string_view header_value);

}  // namespace korvane::rtsp::transport
