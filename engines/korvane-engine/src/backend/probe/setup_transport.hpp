#pragma once
// The Transport of each SETUP: a pair of consecutive UDP client ports (with one NAT check
// through STUN per handshake when the camera is on a public address) or a pair of
// interleaved channels; and the registration of what the camera granted.
#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/udp.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "backend/probe/leg_context.hpp"
#include "common/result.hpp"
#include "message/header_list.hpp"

namespace korvane::backend::probe {

struct SocketPair {
  asio::ip::udp::socket rtp;
  asio::ip::udp::socket rtcp;
};

// Two UDP sockets on ports p and p+1 of `local_ip`, p picked by the system (odd or even; 65535,
// which has no p+1, is passed over), within 64 attempts. Fails at once with "UDP RTP bind
// failed: …" or "UDP RTP local addr failed: …" when the first socket of an attempt cannot be
// bound or its port read, and with "could not allocate consecutive UDP RTP/RTCP client ports"
// when no attempt got the second socket.
asio::awaitable<Result<SocketPair>> bind_port_pair(asio::ip::address local_ip);

// False for loopback, private, link-local, shared, multicast, unspecified and broadcast
// addresses; true for everything else.
bool is_public_ip(const asio::ip::address& address);

// The "udp.stun" text and whether the mapping differs from the local address and port.
struct NatFacts {
  std::string stun;
  bool nat = false;
};
NatFacts nat_facts(const asio::ip::address& local_ip, std::uint16_t rtp_port,
                   const asio::ip::udp::endpoint& mapped);

struct PreparedTransport {
  std::string transport;             // the Transport request text
  std::optional<SocketPair> sockets; // UDP only
};

// Per handshake: whether the NAT check has run.
struct NatCheckState {
  bool done = false;
};

// Binds the track's sockets on UDP (and may run the NAT check); on TCP asks for the
// channels 2i and 2i+1. Errors are reported with the boundary "transport".
asio::awaitable<Result<PreparedTransport>> prepare_transport(LegContext& leg, std::uint8_t track_index, bool udp,
                                                             const asio::ip::address& local_ip,
                                                             NatCheckState& nat_check);

// Records the channels the SETUP reply granted (or those requested) and moves the UDP
// sockets into the leg; returns the track's channel.
std::uint8_t register_transport(LegContext& leg, const rtsp::wire::HeaderList& reply_headers,
                                std::uint8_t track_index, std::optional<SocketPair> sockets);

// The "source" parameter of a Transport header as an address, when it is one.
std::optional<asio::ip::address> transport_source(std::string_view transport);

}  // namespace korvane::backend::probe
