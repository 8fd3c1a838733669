/*
 * Finds ONVIF cameras by sending a Probe over UDP and collecting the answers until a time window
 * closes. One socket both sends and receives, so replies addressed to the Probe's source port
 * arrive on it. The loop alternates between a receive with a time-out and a look at the clock,
 * which decides the single resend and the end of the window. Each answer received goes through
 * parse_probe_match and, if it yields a camera, into a map by host, which becomes the returned
 * list.
 */
#include "backend/discovery/discover.hpp"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backend/discovery/probe_match.hpp"
#include "common/unique_fd.hpp"
#include "common/utf8.hpp"
#include "domain/uuid.hpp"

namespace korvane::backend::discovery {
namespace {

using Clock = std::chrono::steady_clock;

std::string open_error(int error) { return "open UDP discovery socket failed: " + std::string(std::strerror(error)); }
std::string bind_error(int error) { return "bind UDP discovery socket failed: " + std::string(std::strerror(error)); }

void send_probe(const common::UniqueFd& socket, const std::string& probe, const sockaddr_in& target) {
  // A failed send only means fewer answers.
  (void)::sendto(socket.get(), probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                 sizeof target);
}

// One datagram decoded as text with its sender, or nothing after a time-out, an error, or
// a datagram larger than the buffer (which is dropped rather than read cut short).
std::optional<std::pair<std::string, std::string>> receive_answer(const common::UniqueFd& socket, std::vector<char>& buffer) {
  sockaddr_in sender{};
  socklen_t sender_size = sizeof sender;
  // With MSG_TRUNC Linux returns the datagram's real length even when it exceeds the buffer, so a
  // length above buffer.size() reveals one that was cut.
  const ssize_t length = ::recvfrom(socket.get(), buffer.data(), buffer.size(), MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&sender), &sender_size);
  if (length < 0 || static_cast<std::size_t>(length) > buffer.size()) return std::nullopt;
  char address[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &sender.sin_addr, address, sizeof address) == nullptr) return std::nullopt;
  return std::pair{common::decode_utf8_lossy(std::string_view(buffer.data(), static_cast<std::size_t>(length))),
                   std::string(address)};
}

}  // namespace

Result<std::vector<DiscoveredCamera>> discover_onvif_cameras(std::uint64_t window_ms,
                                                             const DiscoveryEndpoints& endpoints) {
  common::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return fail(open_error(errno));
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr = endpoints.bind_address;
  // Port 0 lets the system pick a free port, so several searches can run side by side.
  local.sin_port = 0;
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return fail(bind_error(errno));
  // Failing options only change how far the Probe reaches or how late the deadline is seen.
  const unsigned char ttl = kMulticastTtl;
  (void)::setsockopt(socket.get(), IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  // The product goes into the microseconds field, which must stay below 1,000,000, so
  // kReceiveTimeoutMs has to be under 1000.
  const timeval timeout{0, kReceiveTimeoutMs * 1000};
  (void)::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr = endpoints.target_address;
  target.sin_port = htons(endpoints.target_port);
  const std::string probe = build_probe_message("uuid:" + domain::random_uuid_v4());
  send_probe(socket, probe, target);

  const auto window = std::chrono::milliseconds(std::clamp(window_ms, kMinWindowMs, kMaxWindowMs));
  const auto start = Clock::now();
  const auto deadline = start + window;
  const auto resend_when_left = window / 2;
  bool resent = false;
  std::vector<char> buffer(kReceiveBufferBytes);
  std::map<std::string, DiscoveredCamera> by_host;  // ordered by host bytes, first answer kept

  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    // One repeat makes up for a lost datagram: a window clamped to 4000 ms sends it once less than
    // 2000 ms remain. Its text, uuid included, is the same as the first.
    if (!resent && deadline - now < resend_when_left) {
      send_probe(socket, probe, target);
      resent = true;
    }
    const auto answer = receive_answer(socket, buffer);
    // Time-outs, errors and oversized datagrams alike just start the next round; none of them ends
    // the search early.
    if (!answer) continue;
    if (auto camera = parse_probe_match(answer->first, answer->second)) {
      by_host.try_emplace(camera->host, std::move(*camera));
    }
  }

  std::vector<DiscoveredCamera> cameras;
  cameras.reserve(by_host.size());
  for (auto& [host, camera] : by_host) cameras.push_back(std::move(camera));
  // Silence is not an error: with no usable answer the list is empty.
  return cameras;
}

}  // namespace korvane::backend::discovery
