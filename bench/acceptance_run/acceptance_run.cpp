// The headless acceptance run end to end (two samples built, five exports and the report
// written to a temporary folder), and its slowest piece, the PDF of the field sample, alone.
// Run it pinned to one core, e.g. `taskset -c 2 bench_acceptance_run`.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "backend/acceptance/acceptance_smoke.hpp"
#include "backend/export/pdf_report.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "testing/temp_folder.hpp"

namespace {

void BM_AcceptanceRun(benchmark::State& state) {
  const korvane::testing::TempFolder folder("korvane-bench-acceptance");
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    auto report = korvane::backend::acceptance::run_acceptance_smoke(folder.path());
    if (!report.ok()) {
      state.SkipWithError(report.error_text().c_str());
      return;
    }
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_AcceptanceRun)->Unit(benchmark::kMillisecond);

void BM_FieldSamplePdf(benchmark::State& state) {
  const auto field = korvane::domain::samples::field_sample();
  const std::optional<korvane::domain::StreamSession> baseline = korvane::domain::samples::baseline_sample();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = korvane::backend::exports::build_pdf_report(field, baseline);
    if (!pdf.ok()) {
      state.SkipWithError(pdf.error_text().c_str());
      return;
    }
    bytes = pdf->size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FieldSamplePdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
