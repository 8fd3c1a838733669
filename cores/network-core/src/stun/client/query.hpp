#pragma once
// Asks STUN servers (RFC 5389 Binding) how the outside sees a UDP socket: one request per
// server address, tried strictly in turn, first accepted answer wins. Failures of any kind
// only mean "no address"; the caller bounds the whole query with its own time-out and may
// abandon it at any moment.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/udp.hpp>

#include "resolve/host_lookup.hpp"
#include "stun/codec/message.hpp"

namespace korvane::network::stun {

struct StunServer {
  std::string host;
  std::uint16_t port = 0;
};

// Public STUN services, tried in this order: the default setting.
std::vector<StunServer> default_servers();
// Used alone when no server name resolves: the default setting.
asio::ip::udp::endpoint default_fallback();

inline constexpr std::chrono::milliseconds kLookupLimit{300};
inline constexpr std::chrono::milliseconds kExchangeLimit{300};
inline constexpr std::size_t kReceiveBufferBytes = 1024;

// Which servers a query asks, and how their names are looked up. A setting of the caller.
struct QueryConfig {
  std::vector<StunServer> servers = default_servers();
  // Asked alone when no server name resolves; none: then nothing is asked.
  std::optional<asio::ip::udp::endpoint> fallback = default_fallback();
  resolve::HostResolver resolve = resolve::resolve_with_system;
};

struct BindingRequest {
  std::vector<std::uint8_t> bytes;  // the 20-byte header, no attributes
  stun::TransactionId transaction_id{};
};

// A Binding Request with a fresh random transaction id; none only if randomness fails.
std::optional<BindingRequest> build_binding_request();

// The mapped address of a Binding success response to `transaction_id`:
// XOR-MAPPED-ADDRESS when valid, else MAPPED-ADDRESS, else none.
std::optional<asio::ip::udp::endpoint> parse_binding_response(std::span<const std::uint8_t> datagram,
                                                              const stun::TransactionId& transaction_id);

// The server-reflexive address of `socket` (borrowed until the query ends), or none.
asio::awaitable<std::optional<asio::ip::udp::endpoint>> query_mapped_address(asio::ip::udp::socket& socket,
                                                                            QueryConfig config = {});

}  // namespace korvane::network::stun
