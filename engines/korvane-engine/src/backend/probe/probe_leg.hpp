#pragma once
// One live probe of one camera URL over one transport: URL checks, the control
// connection (following up to two redirects), the handshake, the capture window,
// TEARDOWN and the finished session.
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "backend/probe/leg_context.hpp"
#include "backend/probe/probe_network.hpp"
#include "backend/probe/probe_types.hpp"
#include "backend/shell/probe_request.hpp"

namespace korvane::backend::probe {

// A URL as it goes on the wire: the user information taken out, everything else (secret
// query values included) kept. Fails with the parser's text.
Result<std::string> wire_url(std::string_view text);

// A TCP connection to host:port (every address `resolver` gives, in turn) within the
// deadline; Stop abandons it, the name lookup included. Errors: "failed: <reason>" parts as the leg words them, or the texts
// "timed out" and "cancelled".
struct ConnectFailure {
  enum class Kind { Failed, TimedOut, Cancelled } kind = Kind::Failed;
  std::string reason;
};
asio::awaitable<std::variant<asio::ip::tcp::socket, ConnectFailure>> connect_control(
    std::string host, std::uint16_t port, SteadyClock::time_point deadline, const std::atomic<bool>& cancel,
    network::resolve::HostResolver resolver);

// Never throws; fails only for an unusable URL or a connection that cannot be made.
asio::awaitable<LegResult> probe_session(shell::ProbeRequest request, const std::atomic<bool>& cancel,
                                         ProgressReporter& progress, bool udp, ProbeNetwork network);

// With the default network settings. (Not a default argument: a coroutine's argument
// temporaries are better kept out of the caller's co_await expression.)
inline asio::awaitable<LegResult> probe_session(shell::ProbeRequest request, const std::atomic<bool>& cancel,
                                                ProgressReporter& progress, bool udp) {
  return probe_session(std::move(request), cancel, progress, udp, ProbeNetwork{});
}

// "live-" and a random version-4 UUID.
std::string new_live_session_id();

}  // namespace korvane::backend::probe
