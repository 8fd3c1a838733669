#include "stun/client/query.hpp"

#include <sys/socket.h>
#include <netinet/in.h>

#include <utility>

#include <asio/buffer.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <openssl/rand.h>

#include "stun/codec/address_attribute.hpp"

namespace korvane::network::stun {
namespace {

using asio::ip::udp;
namespace xp = asio::experimental;

constexpr auto kNoThrow = xp::as_tuple(asio::use_awaitable);

asio::awaitable<bool> caller_cancelled() {
  const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

// The addresses of one server, looked up within the lookup limit; nothing when its name does
// not resolve in time. A late lookup holds nothing of the runtime.
asio::awaitable<std::vector<udp::endpoint>> server_endpoints(const resolve::HostResolver& resolver,
                                                             const StunServer& server) {
  auto found = co_await resolve::lookup(resolver, server.host, std::chrono::steady_clock::now() + kLookupLimit);
  std::vector<udp::endpoint> endpoints;
  if (!found || !found->ok()) co_return endpoints;
  for (const auto& address : found->value()) endpoints.emplace_back(address, server.port);
  co_return endpoints;
}

// Exact source match; for IPv6 the flow information counts too (the scope id is part of
// asio's address comparison).
bool same_source(const udp::endpoint& sender, const udp::endpoint& candidate) {
  if (!(sender == candidate)) return false;
  if (!candidate.address().is_v6()) return true;
  const auto* a = reinterpret_cast<const sockaddr_in6*>(sender.data());
  const auto* b = reinterpret_cast<const sockaddr_in6*>(candidate.data());
  return a->sin6_flowinfo == b->sin6_flowinfo;
}

// One request to one candidate and the answers to it, all within the exchange limit.
asio::awaitable<std::optional<udp::endpoint>> exchange(udp::socket& socket, const udp::endpoint& candidate) {
  const auto request = build_binding_request();
  if (!request) co_return std::nullopt;
  asio::steady_timer deadline(socket.get_executor(), kExchangeLimit);

  const auto [send_error, sent] =
      co_await socket.async_send_to(asio::buffer(request->bytes), candidate, kNoThrow);
  if (send_error) co_return std::nullopt;

  std::array<std::uint8_t, kReceiveBufferBytes> buffer{};
  udp::endpoint sender;
  while (true) {
    // MSG_TRUNC makes the kernel report a datagram's full size, so one larger than the
    // buffer is recognised instead of being read as its first 1024 bytes.
    const auto [order, wait_error, receive_error, received] =
        co_await xp::make_parallel_group(
            deadline.async_wait(xp::deferred),
            socket.async_receive_from(asio::buffer(buffer), sender, MSG_TRUNC, xp::deferred))
            .async_wait(xp::wait_for_one(), asio::use_awaitable);
    if (order[0] == 0 || receive_error) co_return std::nullopt;
    if (received > buffer.size() || !same_source(sender, candidate)) continue;
    if (auto mapped = parse_binding_response(std::span(buffer.data(), received), request->transaction_id)) {
      co_return mapped;
    }
  }
}

}  // namespace

std::vector<StunServer> default_servers() {
  return {
      {"stun.l.google.com", 19302},
      {"stun1.l.google.com", 19302},
      {"stun.cloudflare.com", 3478},
      {"global.stun.twilio.com", 3478},
  };
}

asio::ip::udp::endpoint default_fallback() {
  return {asio::ip::make_address_v4("74.125.250.129"), 19302};
}

std::optional<BindingRequest> build_binding_request() {
  BindingRequest request;
  if (RAND_bytes(request.transaction_id.data(), static_cast<int>(request.transaction_id.size())) != 1) {
    return std::nullopt;
  }
  request.bytes = stun::encode(stun::Message{stun::kBindingRequest, request.transaction_id, {}});
  return request;
}

std::optional<udp::endpoint> parse_binding_response(std::span<const std::uint8_t> datagram,
                                                    const stun::TransactionId& transaction_id) {
  const auto message = stun::decode(datagram);
  if (!message || message->type != stun::kBindingSuccessResponse) return std::nullopt;
  if (message->transaction_id != transaction_id) return std::nullopt;
  for (const auto& attribute : message->attributes) {
    if (attribute.type != stun::kAttributeXorMappedAddress) continue;
    if (auto mapped = stun::decode_xor_mapped_address(attribute.value, transaction_id)) return mapped;
  }
  for (const auto& attribute : message->attributes) {
    if (attribute.type != stun::kAttributeMappedAddress) continue;
    if (auto mapped = stun::decode_mapped_address(attribute.value)) return mapped;
  }
  return std::nullopt;
}

asio::awaitable<std::optional<udp::endpoint>> query_mapped_address(udp::socket& socket, QueryConfig config) {
  // Abandonment is noticed by the checks below rather than by exceptions.
  co_await asio::this_coro::throw_if_cancelled(false);

  std::vector<udp::endpoint> candidates;
  for (const auto& server : config.servers) {
    const auto found = co_await server_endpoints(config.resolve, server);
    if (co_await caller_cancelled()) co_return std::nullopt;
    candidates.insert(candidates.end(), found.begin(), found.end());
  }
  if (candidates.empty() && config.fallback) candidates.push_back(*config.fallback);

  for (const auto& candidate : candidates) {
    if (auto mapped = co_await exchange(socket, candidate)) co_return mapped;
    if (co_await caller_cancelled()) co_return std::nullopt;
  }
  co_return std::nullopt;
}

}  // namespace korvane::network::stun
