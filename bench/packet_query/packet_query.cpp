// The packet table's query runs inside a UI frame whenever the session or the query changes,
// over up to 25,000 rows; it has to stay a small part of a 16 ms frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "domain/packets/packet_query.hpp"
#include "domain/stream_session.hpp"

namespace {

using korvane::domain::RtpPacketRecord;
using namespace korvane::domain::packets;

// A full table: three SSRCs, wrapping sequence numbers, a warning on every 97th row.
std::vector<RtpPacketRecord> full_table() {
  std::vector<RtpPacketRecord> rows;
  rows.reserve(korvane::domain::kMaxRtpPacketRows);
  for (std::size_t i = 0; i < korvane::domain::kMaxRtpPacketRows; ++i) {
    RtpPacketRecord r;
    r.seq_index = i + 1;
    // Ids count from 1 while i counts from 0, so "rtp-24999" is the row at i = 24998.
    r.id = "rtp-" + std::to_string(i + 1);
    r.offset_ms = static_cast<double>(i) * 1.37;
    // The SSRC ending in 7a falls on the rows with i % 3 == 2, the same rows that get payload type
    // 8 below.
    r.ssrc = 0x12345678u + static_cast<std::uint32_t>(i % 3);
    r.payload_type = i % 3 == 2 ? 8 : 96;
    // The cast wraps at 16 bits: row i = 5535 has 65535 and row 5536 has 0. Sorting by sequence
    // therefore gives another order than sorting by offset.
    r.sequence = static_cast<std::uint16_t>(60000 + i);
    // Three neighbouring rows share one timestamp, so a sort on this column meets ties: rows 0 to
    // 2 have 90000, rows 3 to 5 have 93600.
    r.rtp_timestamp = static_cast<std::uint32_t>(90000 + (i / 3) * 3600);
    r.marker = i % 3 == 0;
    // Sizes lie between 0 and 1459 and repeat after 1460 rows, so each occurs about 17 times in
    // 25,000 rows and ties are common here too.
    r.payload_size = (i * 7919) % 1460;
    if (i % 97 == 0) r.warning = "sequence gap: expected " + std::to_string(i) + ", got " + std::to_string(i + 3);
    rows.push_back(std::move(r));
  }
  return rows;
}

// The table is built once, outside the timed loop. Each iteration times the filter, the sort and
// the lookup of the selected row together.
void run(benchmark::State& state, PacketTableQuery query) {
  const auto rows = full_table();
  std::size_t visible = 0;
  for (auto _ : state) {
    const RowPositions positions = filter_and_sort_rows(rows, query);
    visible = positions.size();
    // The wanted id belongs to the next to last row of a 25,000-row table, so a search from the
    // front would pass nearly all of it.
    benchmark::DoNotOptimize(resolve_selection(rows, positions, std::string("rtp-24999")));
  }
  state.counters["visible"] = static_cast<double>(visible);
}

void BM_AllByIndex(benchmark::State& state) { run(state, {}); }
void BM_AllBySizeDescending(benchmark::State& state) { run(state, {"", true, PacketFilter::All, PacketSortColumn::Size}); }
void BM_AllByOffset(benchmark::State& state) { run(state, {"", false, PacketFilter::All, PacketSortColumn::Offset}); }
// No generated id or warning contains this text, so no row can end the search early and nothing is
// left to sort.
void BM_SearchNoMatch(benchmark::State& state) { run(state, {"  ZZZ-nothing ", false, PacketFilter::All, PacketSortColumn::Sequence}); }
// Matches the third SSRC, which a third of the rows carry: 8333 of 25,000.
void BM_SearchSsrcBySequence(benchmark::State& state) {
  run(state, {"0x1234567a", false, PacketFilter::All, PacketSortColumn::Sequence});
}
void BM_WarningsSearchGap(benchmark::State& state) {
  run(state, {"GAP", true, PacketFilter::Warnings, PacketSortColumn::RtpTimestamp});
}
void BM_LargeSearchDigits(benchmark::State& state) { run(state, {"12", false, PacketFilter::Large, PacketSortColumn::Size}); }

BENCHMARK(BM_AllByIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllBySizeDescending)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllByOffset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchNoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchSsrcBySequence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarningsSearchGap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeSearchDigits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
