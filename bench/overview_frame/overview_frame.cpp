// Building one frame of the diagnosis overview, headless with the real font atlas, for the
// largest session the engine keeps: 25,000 RTP packet rows, 601 telemetry points, 360 access
// units, a long handshake and transcript, seven findings and the five recipes.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "backend/export/recipes.hpp"
#include "backend/session_build/session_builder.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "fonts/install.hpp"
#include "support/page_catalog.hpp"
#include "theme/theme.hpp"
#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"
#include "ui/overview/overview_page.hpp"

namespace {

using namespace korvane;

domain::StreamSession largest_session() {
  domain::StreamSession s = domain::samples::field_sample();
  const auto packet = s.rtp_packets.front();
  s.rtp_packets.assign(domain::kMaxRtpPacketRows, packet);
  s.telemetry.clear();
  for (std::size_t i = 0; i < backend::session_build::kMaxTelemetryPoints; ++i) {
    s.telemetry.push_back({double(i) * 50, 800.0 + double(i % 37) * 20, 2.0 + double(i % 11), std::uint32_t(i % 29 == 0), 40});
  }
  const auto unit = s.access_units.front();
  s.access_units.clear();
  for (std::size_t i = 0; i < backend::session_build::kMaxAccessUnits; ++i) {
    auto u = unit;
    u.index = i;
    u.kind = i % 25 == 0 ? domain::FrameKind::KeyframeIdr : domain::FrameKind::PredictedP;
    u.total_bytes = 2000 + (i * 7919) % 30000;
    u.local_loss = i % 97 == 5;
    s.access_units.push_back(u);
  }
  while (s.findings.size() < 7) s.findings.push_back(s.findings.front());
  return s;
}

void BM_OverviewFrame(benchmark::State& state) {
  orvex::Context ctx;
  orvex::fonts::FontAtlasOptions options;
  auto fonts = orvex::fonts::install(ctx, options);
  if (!fonts.ok()) {
    state.SkipWithError(fonts.error_text().c_str());
    return;
  }
  orvex::theme::install(orvex::Theme::dark_theme(), ctx);
  const domain::StreamSession session = largest_session();
  const domain::diagnosis::Diagnosis diagnosis = domain::diagnosis::diagnose(session);
  const auto recipes = backend::exports::verification_recipes(session);
  ui_overview::PageDraft draft;
  orvex::InputFrame input;
  input.screen_size = {1400, 1000};
  input.delta_time = 1.0f / 60;
  double time = 1;
  for (auto _ : state) {
    input.time = time;
    time += 1.0 / 60;
    ui_overview::ActionList actions;
    ctx.run_frame(input, [&](orvex::Ui& ui) {
      const ui_overview::PageView view{session, diagnosis, recipes, true, ui_overview::testing::page_catalog()};
      ui_overview::show_page(ui, view, draft, actions, nullptr);
    });
    benchmark::DoNotOptimize(actions);
  }
  state.counters["packet_rows"] = double(session.rtp_packets.size());
  state.counters["telemetry"] = double(session.telemetry.size());
  state.counters["access_units"] = double(session.access_units.size());
}
BENCHMARK(BM_OverviewFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
