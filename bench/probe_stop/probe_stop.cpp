// Prints, for each moment Stop is set, how long the probe took from Stop to its return.
// The scripted server answers DESCRIBE with a body of the largest allowed size (16 MiB) sent as
// fast as loopback takes it. Moments: 300 ms and 1 s after the DESCRIBE request arrived, and
// when a quarter, half and all of the body had been handed to the connection.
// Usage: bench_probe_stop [ROUNDS]
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include "backend/probe/probe_leg.hpp"
#include "backend/worker/progress_route.hpp"
#include "scripted_server.hpp"
#include "transport/frame_types.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using korvane::testing::ScriptedConnection;
using korvane::testing::ScriptedServer;

// Each entry in main's table sets one of the two optionals: a delay starts a timer thread, a
// fraction is checked in the send loop.
struct Moment {
  const char* name;
  std::optional<std::chrono::milliseconds> after_request;
  std::optional<double> body_fraction;
};

// State of one measurement, shared by the server's handler, the timer thread and the probe, hence
// the atomics.
struct Run {
  std::atomic<bool> cancel{false};
  std::atomic<std::int64_t> stop_ns{0};

  void stop() {
    // The first call wins. The send loop calls stop() again after each later chunk, and those
    // calls must not move the recorded time.
    if (cancel.exchange(true)) return;
    stop_ns = Clock::now().time_since_epoch().count();
  }
};

// Answers OPTIONS as often as asked, then serves a single DESCRIBE and returns. Any other method
// ends the connection's script.
void answer(ScriptedConnection& connection, const Moment& moment, Run& run) {
  while (auto request = connection.read_request()) {
    if (request->method == "OPTIONS") {
      connection.reply(*request, "200 OK", "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n");
      continue;
    }
    if (request->method != "DESCRIBE") return;
    const auto requested = Clock::now();
    std::thread timer;
    if (moment.after_request) {
      // Sleeps until a fixed point counted from the request's arrival, so the time taken to start
      // the thread or send the header adds nothing to the delay.
      timer = std::thread([&run, at = requested + *moment.after_request] {
        std::this_thread::sleep_until(at);
        run.stop();
      });
    }
    const std::uint64_t body = korvane::rtsp::transport::kProbeMaxBodyBytes;
    connection.send("RTSP/1.0 200 OK\r\nCSeq: " + request->cseq() +
                    "\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(body) + "\r\n\r\n");
    std::string chunk = "v=0\r\n";
    chunk.resize(64 * 1024, 'x');
    // A quarter of 16 MiB gives 4194304 bytes. Without a fraction the mark is body + 1, which sent
    // can't reach, so the timer alone sets Stop.
    const std::uint64_t stop_at =
        moment.body_fraction ? static_cast<std::uint64_t>(*moment.body_fraction * static_cast<double>(body)) : body + 1;
    std::uint64_t sent = 0;
    while (sent < body) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), body - sent));
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; the SIGPIPE it
      // would otherwise raise ends the process by default. After a short send the next one starts
      // at the head of the chunk again, as just the byte count matters.
      const ssize_t n = ::send(connection.fd(), chunk.data(), want, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::uint64_t>(n);
      // Counts bytes the kernel has accepted, some of which the probe may not have read yet.
      if (sent >= stop_at) run.stop();
    }
    connection.wait_for_close(std::chrono::seconds(30));
    // Needed on the early exit from the send loop too: destroying a thread that is still joinable
    // terminates the program.
    if (timer.joinable()) timer.join();
    return;
  }
}

double stop_to_return_ms(const Moment& moment) {
  Run run;
  // Declared after run, so it is destroyed before the Run its handler refers to.
  ScriptedServer server([&](ScriptedConnection& connection, int) { answer(connection, moment, run); });
  korvane::backend::shell::ProbeRequest request;
  request.url = server.url();
  request.connect_timeout_ms = 30000;
  request.probe_duration_secs = 1;
  request.transport = korvane::backend::shell::TransportPreference::Tcp;
  auto [sender, receiver] = korvane::backend::worker::make_channel<korvane::backend::worker::WorkerEvent>(100000);
  korvane::backend::worker::ProgressRoute progress(sender, nullptr, korvane::backend::worker::JobTicket{});

  asio::io_context runtime(1);
  std::int64_t returned_ns = 0;
  asio::co_spawn(runtime, [&]() -> asio::awaitable<void> {
    (void)co_await korvane::backend::probe::probe_session(request, run.cancel, progress, false);
    // Taken inside the coroutine, right after the probe returns, so work the io_context still has
    // to finish is left out of the figure.
    returned_ns = Clock::now().time_since_epoch().count();
  }, asio::detached);
  // Runs the probe on this thread and returns when no work is left, so the locals captured by
  // reference outlive the coroutine.
  runtime.run();
  if (!run.cancel) return -1.0;  // the probe ended before Stop was set
  return static_cast<double>(returned_ns - run.stop_ns.load()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // At least one round, also when the argument isn't a number (atoi gives 0), because
  // figures.back() needs an element.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  using std::chrono::milliseconds;
  const Moment moments[] = {
      {"300 ms after DESCRIBE", milliseconds(300), std::nullopt},
      {"1 s after DESCRIBE", milliseconds(1000), std::nullopt},
      {"25 % of the body sent", std::nullopt, 0.25},
      {"50 % of the body sent", std::nullopt, 0.5},
      {"whole body sent", std::nullopt, 1.0},
  };
  double worst = 0.0;
  for (const auto& moment : moments) {
    std::vector<double> figures;
    for (int i = 0; i < rounds; ++i) figures.push_back(stop_to_return_ms(moment));
    std::sort(figures.begin(), figures.end());
    std::printf("%-24s Stop answered in ms:", moment.name);
    for (const double f : figures) std::printf(" %.1f", f);
    // With 5 rounds the median is figures[2]; with an even number it is the upper of the two
    // middle values.
    std::printf("  (median %.1f, max %.1f)\n", figures[figures.size() / 2], figures.back());
    worst = std::max(worst, figures.back());
  }
  std::printf("worst: %.1f ms\n", worst);
  return 0;
}
