// The kernel's count of datagrams it dropped on a full socket reaches the probe with the
// next datagram it does deliver.
#include "backend/probe/udp_media_socket.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/io_context.hpp>
#include <vector>

namespace korvane::backend::probe {
namespace {

using asio::ip::udp;

int drain(udp::socket& socket, std::uint32_t& drops) {
  std::vector<std::uint8_t> buffer(65'535);
  int received = 0;
  while (receive_datagram(socket, buffer, drops)) ++received;
  return received;
}

TEST(UdpMediaSocket, DatagramsDroppedOnAFullSocketAreCountedApart) {
  asio::io_context io;
  udp::socket receiver(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  prepare_media_socket(receiver, 0);
  const int tiny = 4096;  // the kernel keeps a minimum; a few datagrams fit
  ASSERT_EQ(::setsockopt(receiver.native_handle(), SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny), 0);
  udp::socket sender(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  const std::vector<std::uint8_t> datagram(1000, 0x80);
  constexpr int kSent = 200;
  for (int i = 0; i < kSent; ++i) sender.send_to(asio::buffer(datagram), receiver.local_endpoint());

  std::uint32_t drops = 0;
  const int received = drain(receiver, drops);
  EXPECT_GT(received, 0);
  EXPECT_LT(received, kSent);
  // The drops behind the last delivered datagram are told with the next one.
  sender.send_to(asio::buffer(datagram), receiver.local_endpoint());
  EXPECT_EQ(drain(receiver, drops), 1);
  EXPECT_EQ(received + static_cast<int>(drops), kSent);
}

TEST(UdpMediaSocket, TheReceiveBufferIsSizedForVideoBursts) {
  asio::io_context io;
  udp::socket socket(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  int before = 0;
  socklen_t length = sizeof before;
  ::getsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVBUF, &before, &length);
  prepare_media_socket(socket, kRtpReceiveBufferBytes);
  int after = 0;
  ::getsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVBUF, &after, &length);
  // The system caps the request at net.core.rmem_max; it never grants less than before.
  EXPECT_GE(after, before);
  EXPECT_GE(after, 400 * 1024);
}

}  // namespace
}  // namespace korvane::backend::probe
