// The transcript record of a DESCRIBE answer whose body is just under the probe's 16 MiB
// limit: short lines (the worst case per byte) and SDP-like lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "message/transcript.hpp"

namespace {

std::string describe_answer(std::string_view line) {
  // 16,777,215 bytes, one below 16 MiB.
  constexpr std::size_t kBodyBytes = 16 * 1024 * 1024 - 1;
  std::string body;
  body.reserve(kBodyBytes);
  while (body.size() + line.size() <= kBodyBytes) body += line;
  // Fills the rest that no whole line fits into, so both kinds of line give a body of the same
  // size. The 3-byte line divides it exactly, into 5,592,405 lines; the 56-byte line leaves 7
  // bytes of 'x'.
  body.resize(kBodyBytes, 'x');
  return "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Type: application/sdp\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

void run(benchmark::State& state, std::string_view line) {
  const std::string message = describe_answer(line);
  // A view into message, not a copy; message has to outlive the loop.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  for (auto _ : state) {
    auto record = korvane::rtsp::message::build_exchange_record("rtsp-4", "server -> client", bytes, "DESCRIBE", "2");
    benchmark::DoNotOptimize(record);
  }
  // The rate counts the header bytes along with the body.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
}

void BM_ShortLines(benchmark::State& state) { run(state, "a\r\n"); }
void BM_SdpLines(benchmark::State& state) { run(state, "a=fmtp:96 packetization-mode=1;profile-level-id=42e01f\r\n"); }

BENCHMARK(BM_ShortLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdpLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
