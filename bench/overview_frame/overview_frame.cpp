// Building one frame of the diagnosis overview, headless with the real font atlas, for the
// largest session the engine keeps: 25,000 RTP packet rows, 601 telemetry points, 360 access
// units, a long handshake and transcript, seven findings and the five recipes.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "backend/export/recipes.hpp"
#include "backend/session_build/session_builder.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "support/page_frames.hpp"
#include "support/view_fixture.hpp"
#include "ui/gop/gop_chart.hpp"
#include "ui/overview/overview_page.hpp"

namespace {

using namespace korvane;

// Starts from the field sample and raises its lists to the engine's limits. The sample must hold
// at least one RTP packet, one access unit and one finding, because front() is called on each
// list.
domain::StreamSession largest_session() {
  domain::StreamSession s = domain::samples::field_sample();
  // Copied out first: assign() may not be given a reference to an element of the vector it is
  // replacing.
  const auto packet = s.rtp_packets.front();
  s.rtp_packets.assign(domain::kMaxRtpPacketRows, packet);
  s.telemetry.clear();
  for (std::size_t i = 0; i < backend::session_build::kMaxTelemetryPoints; ++i) {
    // Rows step by 50, so 601 points run from 0 to 30000. The remainders make the curves vary in
    // the same way on every run.
    s.telemetry.push_back({double(i) * 50, 800.0 + double(i % 37) * 20, 2.0 + double(i % 11), std::uint32_t(i % 29 == 0), 40});
  }
  const auto unit = s.access_units.front();
  s.access_units.clear();
  for (std::size_t i = 0; i < backend::session_build::kMaxAccessUnits; ++i) {
    auto u = unit;
    u.index = i;
    u.kind = i % 25 == 0 ? domain::FrameKind::KeyframeIdr : domain::FrameKind::PredictedP;
    // 7919 shares no factor with 30000, so no size repeats within 360 units: unit 1 gets 9919
    // bytes, unit 4 gets 3676.
    u.total_bytes = 2000 + (i * 7919) % 30000;
    // Marks units 5, 102, 199 and 296 of 360, none of them a keyframe.
    u.local_loss = i % 97 == 5;
    s.access_units.push_back(u);
  }
  while (s.findings.size() < 7) s.findings.push_back(s.findings.front());
  return s;
}

void BM_OverviewFrame(benchmark::State& state) {
  ui::overview::testing::ViewFixture fixture(largest_session());
  fixture.set_baseline(domain::samples::baseline_sample());
  const domain::StreamSession& session = fixture.session;
  ui::overview::OverviewDraft draft;
  // The draft outlives the frames as it would in the program, while the action list starts empty
  // in each one.
  ui::overview::testing::time_page_frames(state, [&](orvex::Ui& ui) {
    ui::overview::ActionList actions;
    ui::overview::show_page(ui, fixture.overview_view(), draft, actions, nullptr, ui::gop::paint_gop_chart);
    benchmark::DoNotOptimize(actions);
  });
  // Printed beside the time, so a changed limit shows up with the figure it affects.
  state.counters["packet_rows"] = double(session.rtp_packets.size());
  state.counters["telemetry"] = double(session.telemetry.size());
  state.counters["access_units"] = double(session.access_units.size());
}
BENCHMARK(BM_OverviewFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
