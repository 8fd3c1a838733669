#include "resolve/host_lookup.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace korvane::network::resolve {
namespace {

// Shared by the waiter and the lookup. The executor is present while someone waits; the
// wake-up timer and the result belong to the waiter's executor alone.
struct Pending {
  std::mutex mutex;
  std::optional<asio::any_io_executor> executor;
  asio::steady_timer* wake = nullptr;
  std::optional<LookupResult> result;
};

std::optional<asio::ip::address> address_literal(const std::string& host) {
  std::string text = host;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  std::error_code error;
  const auto address = asio::ip::make_address(text, error);
  if (error) return std::nullopt;
  return address;
}

}  // namespace

void resolve_with_system(const std::string& host, LookupDone done) {
  // Kept here as well: if the thread cannot be started, the answer is given from here.
  auto shared_done = std::make_shared<LookupDone>(std::move(done));
  try {
    std::thread([host, shared_done] {
      // A runtime of the thread's own only for the resolver object: the lookup itself is a
      // plain blocking getaddrinfo, whose error texts are the runtime's usual ones.
      asio::io_context own;
      asio::ip::tcp::resolver resolver(own);
      std::error_code error;
      const auto results = resolver.resolve(host, "", error);
      if (error) {
        (*shared_done)(fail(error.message()));
        return;
      }
      std::vector<asio::ip::address> addresses;
      for (const auto& entry : results) addresses.push_back(entry.endpoint().address());
      (*shared_done)(std::move(addresses));
    }).detach();
  } catch (const std::system_error& error) {
    (*shared_done)(fail(std::string("could not start a name lookup: ") + error.what()));
  }
}

asio::awaitable<std::optional<LookupResult>> lookup(const HostResolver& resolver, std::string host,
                                                    std::chrono::steady_clock::time_point deadline) {
  if (auto literal = address_literal(host)) co_return LookupResult(std::vector<asio::ip::address>{*literal});

  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer wake(executor, deadline);
  auto pending = std::make_shared<Pending>();
  pending->executor = executor;
  pending->wake = &wake;
  resolver(host, [pending](LookupResult result) {
    std::lock_guard lock(pending->mutex);
    if (!pending->executor) return;  // the waiter gave up
    asio::post(*pending->executor, [pending, result = std::move(result)]() mutable {
      if (!pending->wake) return;  // gave up after this was posted
      pending->result = std::move(result);
      pending->wake->cancel();
    });
  });

  // Ends when the answer cancels the timer, at the deadline, or when the caller cancels.
  co_await wake.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
  pending->wake = nullptr;
  {
    std::lock_guard lock(pending->mutex);
    pending->executor.reset();
  }
  co_return std::move(pending->result);
}

}  // namespace korvane::network::resolve
