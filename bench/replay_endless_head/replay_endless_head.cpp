// Replays a capture whose one TCP direction repeats "PLAY \r\n" and never ends a head: every
// marker opens a message that is given up after 64 KiB. The time per byte must not depend on
// the size (1, 10 and 100 MiB are measured); segments of 1,400 bytes, built in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/replay/capture_replay.hpp"

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> endless_head_capture(std::uint64_t target_bytes) {
  std::vector<std::uint8_t> file;
  file.reserve(target_bytes + target_bytes / 10 + 64);
  put32(file, 0xA1B2C3D4);
  file.insert(file.end(), {2, 0, 4, 0});
  put32(file, 0);
  put32(file, 0);
  put32(file, 65535);
  put32(file, 1);
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "PLAY \r\n";
  std::uint32_t sequence = 1;
  for (std::uint32_t n = 0; file.size() < target_bytes; ++n) {
    const std::uint32_t length = 14 + 20 + 20 + static_cast<std::uint32_t>(lines.size());
    put32(file, 1'700'000'000 + n / 1000);
    put32(file, n % 1000 * 1000);
    put32(file, length);
    put32(file, length);
    const std::uint16_t ip_total = static_cast<std::uint16_t>(length - 14);
    const std::uint8_t frame[54] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x00,
        0x45, 0, static_cast<std::uint8_t>(ip_total >> 8), static_cast<std::uint8_t>(ip_total), 0, 0, 0x40, 0, 64, 6,
        0, 0, 127, 0, 0, 1, 127, 0, 0, 1,
        0xC3, 0x50, 0x02, 0x2A, static_cast<std::uint8_t>(sequence >> 24), static_cast<std::uint8_t>(sequence >> 16),
        static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence), 0, 0, 0, 0, 0x50, 0x18, 0xFF,
        0xFF, 0, 0, 0, 0};
    file.insert(file.end(), std::begin(frame), std::end(frame));
    file.insert(file.end(), lines.begin(), lines.end());
    sequence += static_cast<std::uint32_t>(lines.size());
  }
  return file;
}

void BM_ReplayEndlessHead(benchmark::State& state) {
  const auto file = endless_head_capture(static_cast<std::uint64_t>(state.range(0)) << 20);
  for (auto _ : state) {
    auto session = korvane::backend::replay::replay_capture("endless.pcap", file);
    benchmark::DoNotOptimize(session);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

}  // namespace

BENCHMARK(BM_ReplayEndlessHead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
