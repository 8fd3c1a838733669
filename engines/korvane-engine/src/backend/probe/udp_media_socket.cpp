/*
 * Sets up UDP media sockets and reads them through the system calls directly, because the kernel's
 * drop count arrives as control data beside the datagram. receive_datagram finds that count only
 * on sockets that went through prepare_media_socket first.
 */
#include "backend/probe/udp_media_socket.hpp"

#include <sys/socket.h>

#include <cstring>

namespace korvane::backend::probe {

void prepare_media_socket(asio::ip::udp::socket& socket, int receive_buffer_bytes) {
  const int fd = socket.native_handle();
  if (receive_buffer_bytes > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer_bytes, sizeof receive_buffer_bytes);
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
}

std::optional<ReceivedDatagram> receive_datagram(asio::ip::udp::socket& socket, std::span<std::uint8_t> buffer,
                                                 std::uint32_t& kernel_drops) {
  sockaddr_storage sender{};
  iovec data{buffer.data(), buffer.size()};
  // Room for exactly one 32-bit count with its header, aligned because the kernel writes cmsghdr
  // structures into it.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t))];
  msghdr message{};
  message.msg_name = &sender;
  message.msg_namelen = sizeof sender;
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t size = ::recvmsg(socket.native_handle(), &message, MSG_DONTWAIT);
  if (size < 0) return std::nullopt;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SO_RXQ_OVFL) {
      // Without this control message the caller's value stays as it was, so it must be initialised
      // before the first call.
      std::memcpy(&kernel_drops, CMSG_DATA(header), sizeof kernel_drops);
    }
  }
  ReceivedDatagram received;
  // An empty datagram is still a result, with size 0; only a negative return gives none.
  received.size = static_cast<std::size_t>(size);
  if (message.msg_namelen <= received.sender.capacity()) {
    std::memcpy(received.sender.data(), &sender, message.msg_namelen);
    received.sender.resize(message.msg_namelen);
  }
  return received;
}

}  // namespace korvane::backend::probe
