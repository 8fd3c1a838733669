/*
 * Sleeps in short timer slices until the deadline passes or the cancel flag is set, and reports
 * which of the two it saw.
 */
#include "backend/probe/bounded_wait.hpp"

#include <algorithm>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace korvane::backend::probe {

asio::awaitable<Interruption> wait_for_interruption(SteadyClock::time_point deadline,
                                                    const std::atomic<bool>& cancel) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  // The flag is tested before the clock, so a wait that starts with its deadline already past
  // still reports Cancelled when Stop was set.
  while (!cancel.load()) {
    const auto now = SteadyClock::now();
    if (now >= deadline) co_return Interruption::TimedOut;
    timer.expires_at(std::min(deadline, now + kCancelPollInterval));
    auto [error] = co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
    // Aborted: the operation it raced has won and nobody reads this result.
    if (error) co_return Interruption::TimedOut;
  }
  co_return Interruption::Cancelled;
}

}  // namespace korvane::backend::probe
