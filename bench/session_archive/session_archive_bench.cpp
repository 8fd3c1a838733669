// A session as the builder leaves it at its limits: 25,000 RTP rows, some hundreds of other
// records and 1 MiB of Annex-B.
#include <benchmark/benchmark.h>

#include <string>

#include "domain/session_archive/session_archive.hpp"

#ifdef KORVANE_BENCH_NLOHMANN
#include <nlohmann/json.hpp>
#endif

namespace {

using namespace korvane::domain;

StreamSession large_session() {
  StreamSession s;
  s.session_id = "live-0b7c6f0e-8a51-4d7e-9c1f-2f4b8e9d1a33";
  s.created_at = "2024-05-01T12:00:00.125Z";
  s.duration_ms = 30000.25;
  s.source.value = ProbeSource::LiveRtsp{"rtsp://192.0.2.10:554/stream1", TransportPreference::Tcp, "Korvane/1.0.8", {}};
  s.transport_used = "RTP/AVP/TCP;unicast;interleaved=0-1";
  // Thirty rows in a row share one timestamp (i / 30) and the last of them, i % 30 == 29, carries
  // the marker, so rows 0 to 29 form the first picture. Payload sizes run from 1,400 down to 1,201
  // and start over. The warning, on i = 0, 997, 1994 and so on, puts both a set and an empty
  // optional through the archive.
  for (std::uint64_t i = 0; i < kMaxRtpPacketRows; ++i) {
    s.rtp_packets.push_back(RtpPacketRecord{i, "rtp-" + std::to_string(i + 1), static_cast<double>(i) * 1.2003,
                                            0, "track-0", 0x1234abcd, 96, static_cast<std::uint16_t>(i),
                                            static_cast<std::uint32_t>(3000 * (i / 30)), i % 30 == 29,
                                            1400 - i % 200, i % 997 == 0 ? std::optional<std::string>("missing 1 packet")
                                                                         : std::nullopt});
  }
  for (std::uint64_t i = 0; i < 300; ++i) {
    s.rtcp_packets.push_back(RtcpPacketRecord{"rtcp-" + std::to_string(i), i * 100.5, 1, 200, "SR", 0x1234abcd, 6, {}});
    s.telemetry.push_back(TelemetryPoint{i * 100.0, 2048.375 + static_cast<double>(i), 1.25e-3 * static_cast<double>(i),
                                         0, static_cast<std::uint32_t>(i * 83)});
  }
  // 833 units of 30 packets name 24,990 ids, so the last ten of the 25,000 rows belong to no unit.
  for (std::uint64_t i = 0; i < 833; ++i) {
    AccessUnitFrame unit{i, static_cast<std::uint32_t>(3000 * i), i * 36.03, i % 50 == 0 ? FrameKind::KeyframeIdr
                                                                                         : FrameKind::PredictedP,
                         42000, 30, "non-IDR", false, false, false, false, {}, {}};
    // Ids count from 1 while rows count from 0. Unit 1 starts at rtp-31, which is row 30 with
    // timestamp 3000, the same as the unit's own, so the references stay consistent with the rows
    // above.
    for (std::uint64_t p = 0; p < 30; ++p) unit.packet_ids.push_back("rtp-" + std::to_string(i * 30 + p + 1));
    s.access_units.push_back(std::move(unit));
  }
  s.video_spec.codec = "h264";
  s.annex_b.assign(1 << 20, 0x5A);
  return s;
}

// Passed to the reader as its source of findings. It hands back what the session already holds, so
// no analysis is added to the measured read.
std::vector<DiagnosticFinding> keep_findings(const StreamSession& session) { return session.findings; }

// Built on the first call and then shared by reference, so the benchmarks work on one and the same
// session.
const StreamSession& session() {
  static const StreamSession s = large_session();
  return s;
}

// Written once from session() and kept. It is the input of the read benchmarks and the byte count
// behind each reported rate.
const std::string& archive_text() {
  static const std::string text = session_archive::write_archive(session());
  return text;
}

void BM_WriteArchive(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(session_archive::write_archive(session()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive_text().size()));
}
BENCHMARK(BM_WriteArchive)->Unit(benchmark::kMillisecond);

void BM_ReadArchive(benchmark::State& state) {
  for (auto _ : state) {
    auto read = session_archive::read_archive_text(archive_text(), "bench.kvsession", keep_findings);
    // A refused or shortened archive would read quickly and look like a good result, so it is
    // reported as an error. The ok() test comes first because the row count needs a value.
    if (!read.ok() || read->rtp_packets.size() != kMaxRtpPacketRows) state.SkipWithError("archive did not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive_text().size()));
}
BENCHMARK(BM_ReadArchive)->Unit(benchmark::kMillisecond);

#ifdef KORVANE_BENCH_NLOHMANN
// Baseline for BM_ReadArchive on the same text: it stops at a generic JSON tree and builds no
// session.
void BM_NlohmannParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(archive_text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive_text().size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump2(benchmark::State& state) {
  // Parsed ahead of the loop, so the loop times the dump alone.
  const nlohmann::json document = nlohmann::json::parse(archive_text());
  for (auto _ : state) benchmark::DoNotOptimize(document.dump(2));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive_text().size()));
}
BENCHMARK(BM_NlohmannDump2)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
