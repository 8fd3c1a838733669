// The wire lab with the largest session the engine keeps (25,000 RTP packet rows): building
// one frame headless with the real font atlas (the table lays out only the rows in view), and
// the shell's re-filter after one more typed character.
#include <benchmark/benchmark.h>

#include <string>

#include "domain/packets/packet_query.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "fonts/install.hpp"
#include "support/fixed_split.hpp"
#include "support/wire_catalog.hpp"
#include "theme/theme.hpp"
#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"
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
  orvex::Context ctx;
  orvex::fonts::FontAtlasOptions options;
  auto fonts = orvex::fonts::install(ctx, options);
  if (!fonts.ok()) {
    state.SkipWithError(fonts.error_text().c_str());
    return;
  }
  orvex::theme::install(orvex::Theme::dark_theme(), ctx);
  const domain::StreamSession session = largest_session();
  ui_wire::WireDraft draft;
  const domain::packets::RowPositions rows = domain::packets::filter_and_sort_rows(session.rtp_packets, draft.packet_query);
  orvex::InputFrame input;
  input.screen_size = {1400, 1000};
  input.delta_time = 1.0f / 60;
  double time = 1;
  for (auto _ : state) {
    input.time = time;
    time += 1.0 / 60;
    ui_wire::ActionList actions;
    ctx.run_frame(input, [&](orvex::Ui& ui) {
      const ui_wire::WireView view{session, rows, true, ui_wire::testing::wire_catalog()};
      ui_wire::show_page(ui, view, draft, actions, ui_wire::testing::fixed_split, nullptr);
    });
    benchmark::DoNotOptimize(actions);
  }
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
