// Imports a large synthetic capture (RTP over TCP-interleaved RTSP) end to end, and times
// `tshark -r FILE -q -z rtp,streams` on the same file. Each import runs in a child process so
// its peak memory is its own: it must not grow with the file. Two sizes are measured.
//
// Sizes in MiB come from KORVANE_BENCH_CAPTURE_MIB (default "256,1024"); the files are written
// to /tmp and removed afterwards.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "backend/pcap/capture_replay.hpp"
#include "synthetic_capture.hpp"

extern char** environ;

namespace {

struct ChildRun {
  double seconds = 0;
  double peak_mib = 0;
  bool ok = false;
};

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ChildRun finish_child(pid_t pid, double started) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return ChildRun{now_seconds() - started, static_cast<double>(usage.ru_maxrss) / 1024.0,
                  WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

ChildRun import_in_child(const std::string& path) {
  const double started = now_seconds();
  const pid_t pid = fork();
  if (pid == 0) {
    auto session = korvane::backend::pcap::import_capture_file(path);
    _exit(session.ok() && session->rtp_packets.size() > 0 ? 0 : 1);
  }
  return finish_child(pid, started);
}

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

void BM_CaptureImport(benchmark::State& state) {
  const auto mib = static_cast<std::uint64_t>(state.range(0));
  const std::string path = "/tmp/korvane_bench_capture_" + std::to_string(getpid()) + "_" + std::to_string(mib) + ".pcap";
  const auto capture = korvane::bench::write_synthetic_capture(path, mib * 1024 * 1024, 20.0);
  ChildRun import;
  ChildRun tshark;
  for (auto _ : state) {
    import = import_in_child(path);
    state.SetIterationTime(import.seconds);
  }
  tshark = tshark_rtp_streams(path);
  std::remove(path.c_str());
  if (!import.ok) state.SkipWithError("import failed");
  state.counters["file_MiB"] = static_cast<double>(capture.bytes) / (1024.0 * 1024.0);
  state.counters["stream_s"] = capture.seconds;
  state.counters["rtp_packets"] = static_cast<double>(capture.rtp_packets);
  state.counters["import_s"] = import.seconds;
  state.counters["import_peak_MiB"] = import.peak_mib;
  state.counters["tshark_s"] = tshark.seconds;
  state.counters["tshark_peak_MiB"] = tshark.peak_mib;
  state.counters["speedup_vs_tshark"] = import.seconds > 0 ? tshark.seconds / import.seconds : 0;
}

void sizes(benchmark::internal::Benchmark* bench) {
  const char* env = std::getenv("KORVANE_BENCH_CAPTURE_MIB");
  std::stringstream list(env ? env : "256,1024");
  for (std::string item; std::getline(list, item, ',');) bench->Arg(std::stoll(item));
}

}  // namespace

BENCHMARK(BM_CaptureImport)->Apply(sizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
