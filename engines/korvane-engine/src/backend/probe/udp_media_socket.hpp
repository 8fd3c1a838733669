#pragma once
// The receive side of the UDP sockets SETUP binds: room for a video stream's bursts, and
// the kernel's own count of datagrams it dropped because the socket was full, so a drop on
// this computer is told apart from loss on the network.
#include <asio/ip/udp.hpp>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane::backend::probe {

// A 1080p key frame at 8 Mbit/s arrives as a burst of a few hundred datagrams; the default
// receive buffer (about 200 KiB) overflows under it. FFmpeg asks for a large buffer too.
inline constexpr int kRtpReceiveBufferBytes = 4 * 1024 * 1024;

// Asks for `receive_buffer_bytes` (the system may grant less) when it is above 0, and for
// the drop count on every datagram. Failures are ignored: the socket works without them.
void prepare_media_socket(asio::ip::udp::socket& socket, int receive_buffer_bytes);

struct ReceivedDatagram {
  std::size_t size = 0;
  asio::ip::udp::endpoint sender;
};

// One datagram into `buffer` without waiting; none when nothing is ready or on an error.
// `kernel_drops` takes the socket's running count of overflow drops when the datagram
// carries it (the count then covers every drop before this datagram).
std::optional<ReceivedDatagram> receive_datagram(asio::ip::udp::socket& socket, std::span<std::uint8_t> buffer,
                                                 std::uint32_t& kernel_drops);

}  // namespace korvane::backend::probe
