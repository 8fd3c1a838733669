// Imports large synthetic captures end to end and times `tshark -q -z rtp,streams` on the same
// files, in one run: a small-packet capture with its RTP over UDP, and one with large packets
// interleaved on the RTSP connection. Each import runs in a child process so its peak memory is
// its own: it must not grow with the file. Each kind is measured at two sizes.
//
// Sizes in MiB come from KORVANE_BENCH_UDP_CAPTURE_MIB (default "105,420") and
// KORVANE_BENCH_CAPTURE_MIB (default "256,1024"); the files are written to /tmp and removed
// afterwards.
//
// `bench_capture_import --write udp|interleaved PATH MIB` only writes such a capture, to open it
// in other tools; `bench_capture_import --import PATH` only imports one, to profile the import.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"
#include "synthetic_capture.hpp"

extern char** environ;

namespace {

using korvane::bench::CaptureShape;
using korvane::bench::MediaTransport;

// A 720p camera's stream cut into small packets: about 200 bytes a record.
constexpr CaptureShape kSmallUdpPackets{MediaTransport::Udp, 4.0, 130};
constexpr CaptureShape kLargeInterleavedPackets{MediaTransport::Interleaved, 20.0, 1400};

struct ChildRun {
  double seconds = 0;
  // User and system time: on a loaded machine the wall-clock ratio moves with the load.
  double cpu_seconds = 0;
  double peak_mib = 0;
  bool ok = false;
};

double seconds_of(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ChildRun finish_child(pid_t pid, double started) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return ChildRun{now_seconds() - started, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime),
                  static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

ChildRun import_in_child(const std::string& path) {
  const double started = now_seconds();
  const pid_t pid = fork();
  if (pid == 0) {
    auto session = korvane::backend::replay::import_capture_file(path);
    _exit(session.ok() && session->rtp_packets.size() > 0 ? 0 : 1);
  }
  return finish_child(pid, started);
}

// tshark learns the RTP ports from the RTSP SETUP answer on port 554, as the import does.
ChildRun tshark_rtp_streams(const std::string& path) {
  std::vector<std::string> args = {"tshark", "-r", path, "-q", "-z", "rtp,streams", "-d", "tcp.port==554,rtsp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double started = now_seconds();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "tshark", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  return finish_child(pid, started);
}

void measure(benchmark::State& state, const CaptureShape& shape, const char* name) {
  const auto mib = static_cast<std::uint64_t>(state.range(0));
  const std::string path = "/tmp/korvane_bench_capture_" + std::to_string(getpid()) + "_" + name + "_" +
                           std::to_string(mib) + ".pcap";
  const auto capture = korvane::bench::write_synthetic_capture(path, mib * 1024 * 1024, shape);
  ChildRun import;
  for (auto _ : state) {
    import = import_in_child(path);
    state.SetIterationTime(import.seconds);
  }
  const ChildRun tshark = tshark_rtp_streams(path);
  std::remove(path.c_str());
  if (!import.ok) state.SkipWithError("import failed");
  if (!tshark.ok) state.SkipWithError("tshark failed");
  const auto packets = static_cast<double>(capture.rtp_packets);
  state.counters["file_MiB"] = static_cast<double>(capture.bytes) / (1024.0 * 1024.0);
  state.counters["stream_s"] = capture.seconds;
  state.counters["rtp_packets"] = packets;
  state.counters["import_s"] = import.seconds;
  state.counters["import_peak_MiB"] = import.peak_mib;
  state.counters["import_packets_per_s"] = import.seconds > 0 ? packets / import.seconds : 0;
  state.counters["tshark_s"] = tshark.seconds;
  state.counters["tshark_peak_MiB"] = tshark.peak_mib;
  state.counters["tshark_packets_per_s"] = tshark.seconds > 0 ? packets / tshark.seconds : 0;
  state.counters["speedup_vs_tshark"] = import.seconds > 0 ? tshark.seconds / import.seconds : 0;
  state.counters["import_cpu_s"] = import.cpu_seconds;
  state.counters["tshark_cpu_s"] = tshark.cpu_seconds;
  state.counters["cpu_speedup_vs_tshark"] = import.cpu_seconds > 0 ? tshark.cpu_seconds / import.cpu_seconds : 0;
}

void BM_SmallPacketUdpCaptureImport(benchmark::State& state) { measure(state, kSmallUdpPackets, "udp"); }
void BM_InterleavedCaptureImport(benchmark::State& state) { measure(state, kLargeInterleavedPackets, "interleaved"); }

void sizes_from(benchmark::internal::Benchmark* bench, const char* variable, const char* fallback) {
  const char* env = std::getenv(variable);
  std::stringstream list(env ? env : fallback);
  for (std::string item; std::getline(list, item, ',');) bench->Arg(std::stoll(item));
}

void udp_sizes(benchmark::internal::Benchmark* bench) { sizes_from(bench, "KORVANE_BENCH_UDP_CAPTURE_MIB", "105,420"); }
void interleaved_sizes(benchmark::internal::Benchmark* bench) {
  sizes_from(bench, "KORVANE_BENCH_CAPTURE_MIB", "256,1024");
}

int write_only(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[2], "udp") != 0 && std::strcmp(argv[2], "interleaved") != 0)) {
    std::fprintf(stderr, "usage: %s --write udp|interleaved PATH MIB\n", argv[0]);
    return 2;
  }
  const CaptureShape& shape = std::strcmp(argv[2], "udp") == 0 ? kSmallUdpPackets : kLargeInterleavedPackets;
  const auto written = korvane::bench::write_synthetic_capture(argv[3], std::stoull(argv[4]) * 1024 * 1024, shape);
  std::printf("%s: %llu bytes, %llu RTP packets\n", argv[3], static_cast<unsigned long long>(written.bytes),
              static_cast<unsigned long long>(written.rtp_packets));
  return 0;
}

int import_only(const char* path) {
  const double started = now_seconds();
  const auto session = korvane::backend::replay::import_capture_file(path);
  if (!session.ok()) {
    std::fprintf(stderr, "%s\n", session.error_text().c_str());
    return 1;
  }
  std::printf("%s: %.3f s, %zu RTP rows\n", path, now_seconds() - started, session->rtp_packets.size());
  return 0;
}

}  // namespace

BENCHMARK(BM_SmallPacketUdpCaptureImport)->Apply(udp_sizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_InterleavedCaptureImport)
    ->Apply(interleaved_sizes)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--write") == 0) return write_only(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--import") == 0) return import_only(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
