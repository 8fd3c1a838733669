// Probes one RTSP URL over TCP for a given number of seconds and prints the CPU time the
// process used, so it can be set beside another client's figure for the same stream.
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/probe/probe_job.hpp"
#include "backend/worker/progress_route.hpp"

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RTSP_URL SECONDS\n", argv[0]);
    return 2;
  }
  using namespace korvane::backend;
  shell::ProbeRequest request;
  request.url = argv[1];
  request.probe_duration_secs = static_cast<std::uint16_t>(std::atoi(argv[2]));
  request.connect_timeout_ms = 5000;
  request.transport = shell::TransportPreference::Tcp;

  auto [sender, receiver] = worker::make_channel<worker::WorkerEvent>(64);
  worker::ProgressRoute progress(sender, nullptr, worker::JobTicket{});
  std::atomic<bool> cancel{false};
  auto outcome = probe::run_blocking(request, cancel, progress);
  if (!outcome.ok()) {
    std::fprintf(stderr, "probe failed: %s\n", outcome.error_text().c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("probe: %llu RTP packets, %zu access units, CPU %.3f s (user %.3f s, system %.3f s)\n",
              static_cast<unsigned long long>(outcome->primary.received_rtp_packets()),
              outcome->primary.access_units.size(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
              seconds(usage.ru_utime), seconds(usage.ru_stime));
  return 0;
}
