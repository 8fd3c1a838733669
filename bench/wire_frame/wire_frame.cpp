// The wire lab with the largest session the engine keeps (25,000 RTP packet rows): building
// one frame headless with the real font atlas (the table lays out only the rows in view), and
// the shell's re-filter after one more typed character.
#include <benchmark/benchmark.h>

#include <string>

#include "services/i18n/app_catalog.hpp"
#include "domain/packets/packet_query.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "support/fixed_split.hpp"
#include "support/page_frames.hpp"
#include "ui/wire/wire_page.hpp"

namespace {

using namespace korvane;

domain::StreamSession largest_session() {
  domain::StreamSession s = domain::samples::field_sample();
  const auto packet = s.rtp_packets.front();
  s.rtp_packets.clear();
  for (std::size_t i = 0; i < domain::kMaxRtpPacketRows; ++i) {
    auto p = packet;
    p.seq_index = i;
    p.id = "rtp-" + std::to_string(i);
    p.sequence = std::uint16_t(i * 7);
    p.rtp_timestamp = std::uint32_t(i * 3000);
    p.offset_ms = double(i) * 1.3;
    p.payload_size = 200 + (i * 7919) % 1300;
    p.marker = i % 9 == 0;
    if (i % 500 == 7) p.warning = "gap before seq " + std::to_string(p.sequence) + " (1 lost)";
    s.rtp_packets.push_back(std::move(p));
  }
  return s;
}

void BM_WireFrame(benchmark::State& state) {
  const domain::StreamSession session = largest_session();
  ui::wire::WireDraft draft;
  const domain::packets::RowPositions rows = domain::packets::filter_and_sort_rows(session.rtp_packets, draft.packet_query);
  ui::overview::testing::time_page_frames(state, [&](orvex::Ui& ui) {
    ui::wire::ActionList actions;
    const ui::wire::WireView view{session, rows, true, services::i18n::app_catalog(orvex::i18n::Language::English)};
    ui::wire::show_page(ui, view, draft, actions, ui::wire::testing::fixed_split, nullptr);
    benchmark::DoNotOptimize(actions);
  });
  state.counters["packet_rows"] = double(rows.size());
}
BENCHMARK(BM_WireFrame)->Unit(benchmark::kMillisecond);

// "warn" typed to "warni": the filter and sort the shell runs after the pass.
void BM_WireRefilterOneCharacter(benchmark::State& state) {
  const domain::StreamSession session = largest_session();
  domain::packets::PacketTableQuery query;
  query.query = "warni";
  query.sort_column = domain::packets::PacketSortColumn::Size;
  for (auto _ : state) {
    auto rows = domain::packets::filter_and_sort_rows(session.rtp_packets, query);
    auto selected = domain::packets::resolve_selection(session.rtp_packets, rows, std::string("rtp-7"));
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(selected);
  }
}
BENCHMARK(BM_WireRefilterOneCharacter)->Unit(benchmark::kMillisecond);

// A digit typed into the query: every row's numbers are searched.
void BM_WireRefilterDigit(benchmark::State& state) {
  const domain::StreamSession session = largest_session();
  domain::packets::PacketTableQuery query;
  query.query = "12";
  for (auto _ : state) {
    auto rows = domain::packets::filter_and_sort_rows(session.rtp_packets, query);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_WireRefilterDigit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
