#pragma once
// Every wait of a probe ends at its deadline or soon after Stop, whichever comes first: the
// cancel flag is looked at every 100 ms while an operation runs.
#include <algorithm>
#include <asio/awaitable.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <chrono>
#include <utility>
#include <variant>

#include "backend/probe/leg_context.hpp"

namespace korvane::backend::probe {

inline constexpr std::chrono::milliseconds kCancelPollInterval{100};

enum class Interruption { TimedOut, Cancelled };

// Returns when the deadline passes or the flag is set (checked at once and every 100 ms).
inline asio::awaitable<Interruption> wait_for_interruption(SteadyClock::time_point deadline,
                                                           const std::atomic<bool>& cancel) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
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

// Runs `operation` until it completes, the deadline passes or the flag is set; the loser
// is cancelled through Asio's per-operation cancellation.
template <typename T>
asio::awaitable<std::variant<T, Interruption>> run_bounded(asio::awaitable<T> operation,
                                                          SteadyClock::time_point deadline,
                                                          const std::atomic<bool>& cancel) {
  using namespace asio::experimental::awaitable_operators;
  co_return co_await (std::move(operation) || wait_for_interruption(deadline, cancel));
}

}  // namespace korvane::backend::probe
