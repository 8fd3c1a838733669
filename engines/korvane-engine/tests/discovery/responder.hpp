/*
 * Listens for datagrams on a background thread, keeps a timestamped copy of each one it receives,
 * and sends back whatever a function supplied by the test returns for it. A socket made by
 * udp_socket can be moved into the responder once local_port has read its port; the constructor
 * then starts the thread. The list of received datagrams is shared between that thread and the
 * test under a mutex, and the destructor raises a stop flag before it joins.
 */
#pragma once
// A WS-Discovery responder for tests: it receives Probes on one UDP socket and answers each
// from sockets of its own, all on loopback (or inside a network namespace the test made).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_fd.hpp"

namespace korvane::testing {

struct ReceivedProbe {
  std::chrono::steady_clock::time_point at;
  std::string text;
  int ttl = -1;  // the IP time-to-live it arrived with, when the socket could tell
};

inline common::UniqueFd udp_socket(const std::string& address, std::uint16_t port) {
  common::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
  // A failed bind closes the socket and hands the caller an empty descriptor. With port 0 the
  // kernel picks a free port, which local_port can then read back.
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) fd.reset();
  return fd;
}

inline std::uint16_t local_port(const common::UniqueFd& fd) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &size);
  return ntohs(local.sin_port);
}

class DiscoveryResponder {
 public:
  // For the n-th Probe (0-based), `answers(n)` gives (source address, datagram) pairs to send
  // back to the Probe's sender.
  using Answers = std::function<std::vector<std::pair<std::string, std::string>>(std::size_t)>;

  DiscoveryResponder(common::UniqueFd listener, Answers answers) : listener_(std::move(listener)), answers_(std::move(answers)) {
    const int on = 1;
    ::setsockopt(listener_.get(), IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    // Started in the constructor body, when every member that run() uses has already been
    // constructed.
    thread_ = std::thread([this] { run(); });
  }
  ~DiscoveryResponder() {
    stop_ = true;
    thread_.join();
  }

  std::vector<ReceivedProbe> probes() {
    std::lock_guard lock(mutex_);
    return probes_;
  }

 private:
  void run() {
    std::vector<char> buffer(65536);
    while (!stop_) {
      pollfd p{listener_.get(), POLLIN, 0};
      // The 20 ms limit bounds how long an idle loop takes to notice stop_, and so how long the
      // join in the destructor lasts.
      if (::poll(&p, 1, 20) <= 0) continue;
      sockaddr_in sender{};
      iovec io{buffer.data(), buffer.size()};
      alignas(cmsghdr) char control[64];
      msghdr message{};
      message.msg_name = &sender;
      message.msg_namelen = sizeof sender;
      message.msg_iov = &io;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      const ssize_t length = ::recvmsg(listener_.get(), &message, 0);
      if (length < 0) continue;
      ReceivedProbe probe{std::chrono::steady_clock::now(), std::string(buffer.data(), static_cast<std::size_t>(length))};
      for (auto* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) probe.ttl = *reinterpret_cast<int*>(CMSG_DATA(c));
      }
      std::size_t index = 0;
      {
        std::lock_guard lock(mutex_);
        // The size before the push is the 0-based number of this Probe. The lock ends before
        // answers_ runs, so that function may call probes() without a deadlock.
        index = probes_.size();
        probes_.push_back(std::move(probe));
      }
      for (const auto& [source, datagram] : answers_(index)) {
        // Binding to the given source makes the reply carry that address as its sender. Port 0
        // leaves the port to the kernel, so replies need not come from the listening port.
        const common::UniqueFd from = udp_socket(source, 0);
        ::sendto(from.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sender), sizeof sender);
      }
    }
  }

  common::UniqueFd listener_;
  Answers answers_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<ReceivedProbe> probes_;
  std::thread thread_;
};

}  // namespace korvane::testing
