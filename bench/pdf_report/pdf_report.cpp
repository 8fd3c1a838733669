// Rendering a report of several pages on one core: headings, paragraphs, key/value lists and
// a long table, once with Latin text only and once with CJK text (which subsets the large
// CJK font as well).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "report/report_document.hpp"

namespace {

using korvane::pdf::report::ReportDocument;

// with_cjk changes just the title and the finding paragraphs. The key/value list and the table are
// the same in both forms, so a difference in time comes from those texts and the font they need.
ReportDocument several_pages(bool with_cjk, int table_rows) {
  ReportDocument doc(with_cjk ? "Camera report \xE2\x80\x94 \xE5\x89\x8D\xE9\x97\xA8" : "Camera report \xE2\x80\x94 front door");
  doc.heading("Verdict", 1);
  doc.paragraph("The stream plays, but RTP packet loss on the UDP transport is above the warning threshold. "
                "Interleaved TCP delivered every packet during the comparison run.");
  // The resolution is written as two adjacent literals because a hex escape takes in every hex
  // digit after it: joined, the digits of 1080 would become part of \x97.
  doc.key_values({{"Source", "rtsp://192.0.2.10/stream1"},
                  {"Received RTP packets", "48213"},
                  {"Lost packets", "121 (0.25 %)"},
                  {"Resolution", "1920\xC3\x97" "1080"}});
  doc.heading("Findings", 2);
  for (int i = 0; i < 12; ++i) {
    doc.heading("Finding " + std::to_string(i + 1), 3);
    doc.paragraph(with_cjk ? "\xE4\xB8\xA2\xE5\x8C\x85\xE7\x8E\x87\xE8\xB6\x85\xE8\xBF\x87\xE9\x98\x88\xE5\x80\xBC "
                             "packet loss above threshold \xC2\xB7 jitter 12.5 ms"
                           : "Packet loss above threshold \xC2\xB7 jitter 12.5 ms \xC2\xB7 next: try TCP");
  }
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < table_rows; ++i) {
    // The largest RTP time, at 600 rows, is 90000 + 599 * 3000 = 1887000, well within int. Every
    // seventh row from row 0 has the long note, which makes 22 of 150.
    rows.push_back({std::to_string(i), "video", "H.264", std::to_string(90000 + i * 3000),
                    i % 7 == 0 ? "marker set, end of access unit" : "-"});
  }
  doc.table({"#", "Media", "Codec", "RTP time", "Note"}, rows);
  return doc;
}

void BM_RenderLatinReport(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Building the document is timed together with rendering it, since both happen inside the
    // loop.
    auto pdf = several_pages(false, static_cast<int>(state.range(0))).render();
    if (!pdf.ok()) state.SkipWithError(pdf.error_text().c_str());
    // The result may be dereferenced just when ok() holds; a failed render counts as 0 bytes.
    bytes = pdf.ok() ? pdf->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
// The argument is the number of table rows. Everything else stays the same, so the difference
// between the two runs is the cost of 450 more rows.
BENCHMARK(BM_RenderLatinReport)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_RenderReportWithCjk(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = several_pages(true, static_cast<int>(state.range(0))).render();
    if (!pdf.ok()) state.SkipWithError(pdf.error_text().c_str());
    bytes = pdf.ok() ? pdf->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
// Uses 150 rows, to be set beside the Latin run with the same argument.
BENCHMARK(BM_RenderReportWithCjk)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
