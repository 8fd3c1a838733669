// Reading and decoding a large pcap of RTP over UDP through the memory-mapped visitor, on one
// core. The captures are generated into /tmp first and removed at the end. Besides MB/s and
// packets/s it reports the process's peak resident memory after each size: the figures of the
// small and the large file should be about the same, since only a window of the file is
// resident at any time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pcap/capture/capture.hpp"

namespace {

using korvane::pcap::PacketView;

constexpr std::uint64_t kMiB = 1u << 20;
const std::vector<std::uint64_t> kSizesMiB = {64, 512};

std::string capture_path(std::uint64_t size_mib) {
  return "/tmp/korvane-capture-read-" + std::to_string(::getpid()) + "-" + std::to_string(size_mib) +
         ".pcap";
}

void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_be16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_be16(out, static_cast<std::uint16_t>(v >> 16));
  put_be16(out, static_cast<std::uint16_t>(v));
}

// One pcap record: Ethernet, IPv4, UDP, RTP (H.264-sized payloads of 900 to 1,400 bytes).
void append_rtp_record(std::vector<std::uint8_t>& out, std::uint32_t n) {
  const std::uint16_t rtp_size = static_cast<std::uint16_t>(12 + 900 + (n * 37) % 501);
  const std::uint16_t udp_size = static_cast<std::uint16_t>(8 + rtp_size);
  const std::uint16_t ip_size = static_cast<std::uint16_t>(20 + udp_size);
  const std::uint32_t frame_size = 14u + ip_size;
  put_le32(out, 1700000000 + n / 1000);
  put_le32(out, (n % 1000) * 1000);
  put_le32(out, frame_size);
  put_le32(out, frame_size);
  for (int i = 0; i < 12; ++i) out.push_back(static_cast<std::uint8_t>(i));
  put_be16(out, 0x0800);
  out.insert(out.end(), {0x45, 0});
  put_be16(out, ip_size);
  out.insert(out.end(), {0, 0, 0x40, 0, 64, 17, 0, 0, 10, 0, 0, 1, 10, 0, 0, 2});
  put_be16(out, 6970);
  put_be16(out, 5000);
  put_be16(out, udp_size);
  put_be16(out, 0);
  out.insert(out.end(), {0x80, 0x60});
  put_be16(out, static_cast<std::uint16_t>(n));
  put_be32(out, n / 30 * 3000);
  put_be32(out, 0x11223344);
  out.resize(out.size() + rtp_size - 12, static_cast<std::uint8_t>(n));
}

bool write_capture(const std::string& path, std::uint64_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::vector<std::uint8_t> chunk;
  chunk.reserve(kMiB + 2048);
  put_le32(chunk, 0xA1B2C3D4);
  chunk.insert(chunk.end(), {2, 0, 4, 0});
  for (int i = 0; i < 8; ++i) chunk.push_back(0);
  put_le32(chunk, 262144);
  put_le32(chunk, 1);
  std::uint64_t written = 0;
  bool ok = true;
  for (std::uint32_t n = 0; ok && written + chunk.size() < size; ++n) {
    append_rtp_record(chunk, n);
    if (chunk.size() >= kMiB) {
      ok = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
      written += chunk.size();
      chunk.clear();
    }
  }
  ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
  return std::fclose(file) == 0 && ok;
}

double peak_rss_mib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void BM_VisitCaptureFile(benchmark::State& state) {
  const std::string path = capture_path(static_cast<std::uint64_t>(state.range(0)));
  std::uint64_t file_bytes = 0;
  std::uint64_t packets = 0;
  for (auto _ : state) {
    std::uint64_t sequence_sum = 0;
    std::uint64_t visited = 0;
    auto summary = korvane::pcap::capture::visit_capture_file(path, [&](const PacketView& packet) {
      // What the replay reads first: the RTP sequence number.
      sequence_sum += static_cast<std::uint64_t>(packet.payload[2]) << 8 | packet.payload[3];
      ++visited;
    });
    if (!summary) {
      state.SkipWithError(summary.error_text().c_str());
      return;
    }
    benchmark::DoNotOptimize(sequence_sum);
    packets += visited;
  }
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    file_bytes = static_cast<std::uint64_t>(std::ftell(f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(file_bytes * state.iterations()));
  state.SetItemsProcessed(static_cast<std::int64_t>(packets));
  state.counters["file_MB"] = static_cast<double>(file_bytes) / 1e6;
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}

// Smallest size first, so that the peak of the large run shows any growth with file size.
BENCHMARK(BM_VisitCaptureFile)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

struct RemoveCaptures {
  ~RemoveCaptures() {
    for (std::uint64_t size : kSizesMiB) std::remove(capture_path(size).c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  RemoveCaptures cleanup;
  for (std::uint64_t size : kSizesMiB) {
    if (!write_capture(capture_path(size), size * kMiB)) {
      std::fprintf(stderr, "cannot write %s\n", capture_path(size).c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "peak RSS after writing the captures: %.1f MiB\n", peak_rss_mib());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
