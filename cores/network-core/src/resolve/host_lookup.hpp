#pragma once
// Host-name lookups that never hold up the asynchronous runtime that waits for them.
//
// getaddrinfo cannot be interrupted, and a runtime's own resolver keeps the runtime running
// until a lookup ends (ten seconds and more when a DNS server stays silent). A lookup here
// runs elsewhere and posts its answer back; the waiter gives up at its deadline or when its
// operation is cancelled, and a late answer then finds nobody and is dropped.
#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace korvane::network::resolve {

// The addresses of a name in the resolver's order, or the resolver's own error text.
using LookupResult = Result<std::vector<asio::ip::address>>;
// Takes the outcome once, from any thread, at any time (or never).
using LookupDone = std::function<void(LookupResult)>;
// Starts looking `host` up and returns at once.
using HostResolver = std::function<void(const std::string& host, LookupDone done)>;

// The system's resolver (getaddrinfo) on a thread of its own per lookup.
void resolve_with_system(const std::string& host, LookupDone done);

// The addresses of `host`: an address literal at once, a name through `resolver`. None
// when the deadline passed or the operation was cancelled first.
asio::awaitable<std::optional<LookupResult>> lookup(const HostResolver& resolver, std::string host,
                                                    std::chrono::steady_clock::time_point deadline);

}  // namespace korvane::network::resolve
