/*
 * Fills a report document section by section and renders it to PDF bytes. Control starts in
 * build_pdf_report, which has pdf_report_document redact the sessions, diagnose the active one and
 * call the add_ helpers in page order. The helpers append to the same document, so their call
 * order is the order of the sections. Row builders turn records into table cells, and each table's
 * header is written apart from them, so the cell order in both places has to agree.
 */
#include "backend/export/pdf_report.hpp"

#include <algorithm>
#include <utility>

#include "backend/export/recipes.hpp"
#include "backend/export/redaction.hpp"
#include "common/decimal.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/enums.hpp"
#include "domain/session_archive/session_archive.hpp"

namespace korvane::backend::exports {
namespace {

using pdf::report::ReportDocument;
using KeyValuePairs = std::vector<std::pair<std::string, std::string>>;

// The go2rtc configuration is the fifth recipe; a printed page has no use for it.
constexpr std::size_t kPrintedRecipes = 4;

// A measured zero prints as "0 ms"; only a missing value prints as "n/a".
std::string milliseconds_or_na(const std::optional<double>& ms) {
  return ms ? common::fixed(*ms, 0) + " ms" : std::string("n/a");
}

// The counts print as whole numbers, loss with two decimals, jitter with one and bitrate with
// none, in the same form as the RTP line of the summary prompt.
std::string telemetry_text(const domain::StreamSession& session) {
  return std::to_string(session.received_rtp_packets()) + " pkts · " + std::to_string(session.total_lost_packets()) +
         " lost (" + common::fixed(session.loss_ratio_pct(), 2) + "%) · peak jitter " +
         common::fixed(session.peak_jitter_ms(), 1) + " ms · " + common::fixed(session.total_bitrate_kbps(), 0) +
         " kbps";
}

// Either time may be missing on its own, for example "First RTP 85 ms · First IDR n/a" when
// packets came but no key frame time was recorded.
std::string startup_text(const domain::VideoStreamSpec& spec) {
  return "First RTP " + milliseconds_or_na(spec.time_to_first_rtp_ms) + " · First IDR " +
         milliseconds_or_na(spec.time_to_first_idr_ms) + " · Corrupted frames " +
         std::to_string(spec.corrupted_frames) + "/" + std::to_string(spec.total_frames);
}

// Prints the session's texts as it gets them, so the caller has to pass the redacted copy,
// together with the diagnosis made from that same copy.
void add_verdict(ReportDocument& doc, const domain::StreamSession& session,
                 const domain::diagnosis::Diagnosis& diagnosis) {
  doc.heading("Executive Diagnostic Verdict", 1);
  doc.key_values(KeyValuePairs{
      {"Product", "Korvane v" + std::string(domain::session_archive::kProductVersion)},
      {"Target (Redacted)", session.display_target()},
      {"Failure Boundary", std::string(domain::display_name(diagnosis.boundary))},
      {"Headline", diagnosis.headline},
      {"Transport Mode", session.transport_used},
      {"Video Stream Spec", session.video_spec_summary()},
      {"RTP Telemetry", telemetry_text(session)},
      {"Startup Latency", startup_text(session.video_spec)},
  });
  doc.paragraph("Root Cause: " + diagnosis.root_cause);
  doc.paragraph("Recommended Next Action: " + diagnosis.next_action);
}

// Takes the summary by reference to the value, not the optional, so the caller checks that a dual
// probe exists before calling.
void add_dual_transport(ReportDocument& doc, const domain::DualTransportSummary& dual) {
  doc.heading("Dual-Transport Probe Matrix (TCP vs UDP)", 2);
  doc.key_values(KeyValuePairs{
      {"TCP Interleaved", dual.tcp_status},
      {"UDP Unicast", dual.udp_status},
      {"Recommended Winner", dual.winner},
      {"Guidance", dual.recommendation},
  });
}

void add_findings(ReportDocument& doc, const domain::diagnosis::Diagnosis& diagnosis) {
  doc.heading("Diagnostic Findings", 2);
  // An empty result gets a sentence in place of a table, so the reader can tell that the diagnosis
  // ran and had nothing to list.
  if (diagnosis.findings.empty()) {
    doc.paragraph("No protocol, transport, network, or codec issues were detected.");
    return;
  }
  doc.table({"Boundary", "Finding", "Root Cause", "Suggested Fix"},
            pdf_finding_rows(diagnosis.findings, kPdfFindingRowLimit));
}

void add_handshake(ReportDocument& doc, const domain::StreamSession& session) {
  // Unlike the findings, an empty handshake leaves out the whole section, heading included.
  if (session.handshake.empty()) return;
  doc.heading("RTSP Handshake Sequence", 2);
  doc.table({"Offset", "Direction", "Stage", "Summary"}, pdf_handshake_rows(session.handshake, kPdfHandshakeRowLimit));
}

// The order of the arguments matters: the baseline fills column A and the active session column B,
// and the delta is worked out in that direction.
void add_comparison(ReportDocument& doc, const domain::StreamSession& baseline, const domain::StreamSession& active) {
  const auto comparison = domain::compare::compare_sessions(baseline, active);
  doc.heading("A/B Comparison vs Baseline A", 2);
  doc.paragraph(comparison.summary);
  doc.table({"Metric", "Baseline A", "Active B", "Delta"}, pdf_comparison_rows(comparison));
}

void add_recipes(ReportDocument& doc, const domain::StreamSession& session) {
  doc.heading("Verification Repro Commands (Credential-Redacted)", 2);
  const auto recipes = verification_recipes(session);
  // The cut is by position, so it relies on verification_recipes putting go2rtc last: five recipes
  // give min(5, 4) = 4 printed ones. Reordering or inserting recipes there changes what is printed
  // here.
  const std::size_t printed = std::min(recipes.size(), kPrintedRecipes);
  for (std::size_t i = 0; i < printed; ++i) {
    const auto& recipe = recipes[i];
    doc.paragraph(std::string(recipe.tool) + " (" + recipe.title + "): " + recipe.command);
  }
}

}  // namespace

// The four cells follow the header in add_findings. Severity and boundary share the first cell,
// joined by " / ", which is why that header names only the boundary.
void push_pdf_finding_rows(PdfTableRows& rows, const domain::DiagnosticFinding& finding) {
  rows.push_back({std::string(domain::display_name(finding.severity)) + " / " +
                      std::string(domain::display_name(finding.boundary)),
                  finding.title, finding.root_cause, finding.fix_action});
}

// The cells follow the header in add_handshake. The plus sign marks the time as an offset, so 120
// prints as "+120 ms".
void push_pdf_handshake_rows(PdfTableRows& rows, const domain::HandshakeStep& step) {
  rows.push_back({"+" + common::fixed(step.offset_ms, 0) + " ms", step.direction, step.stage_label, step.summary});
}

PdfTableRows pdf_finding_rows(std::span<const domain::DiagnosticFinding> findings, std::size_t max_rows) {
  PdfTableRows rows;
  // The length is clamped first because first() on a span must not ask for more elements than
  // there are. With 20 findings and a limit of 12 the first 12 are kept in their order; with 3 all
  // 3 are.
  for (const auto& finding : findings.first(std::min(findings.size(), max_rows))) push_pdf_finding_rows(rows, finding);
  return rows;
}

PdfTableRows pdf_handshake_rows(std::span<const domain::HandshakeStep> steps, std::size_t max_rows) {
  PdfTableRows rows;
  for (const auto& step : steps.first(std::min(steps.size(), max_rows))) push_pdf_handshake_rows(rows, step);
  return rows;
}

// The row's category is dropped here, which leaves four cells to match the header in
// add_comparison; the Markdown table prints it as a fifth column.
PdfTableRows pdf_comparison_rows(const domain::compare::ComparisonReport& comparison) {
  PdfTableRows rows;
  rows.reserve(comparison.rows.size());
  for (const auto& row : comparison.rows) {
    rows.push_back({row.metric, row.baseline, row.active, std::string(domain::compare::to_text(row.delta))});
  }
  return rows;
}

ReportDocument pdf_report_document(const domain::StreamSession& stored,
                                   const std::optional<domain::StreamSession>& stored_baseline) {
  // Like every export, the report prints from copies redacted once more, in case a session
  // read from a file still holds a secret.
  const domain::StreamSession session = redacted_session(stored);
  // The diagnosis is made once, from the redacted copy, and shared by the verdict and the findings
  // so that the two sections agree.
  const auto diagnosis = domain::diagnosis::diagnose(session);

  ReportDocument doc("Korvane Proof Report — " + session.source_label());
  add_verdict(doc, session, diagnosis);
  if (session.dual_transport) add_dual_transport(doc, *session.dual_transport);
  add_findings(doc, diagnosis);
  add_handshake(doc, session);
  if (stored_baseline) add_comparison(doc, redacted_session(*stored_baseline), session);
  add_recipes(doc, session);
  return doc;
}

Result<std::string> build_pdf_report(const domain::StreamSession& session,
                                     const std::optional<domain::StreamSession>& baseline) {
  auto rendered = pdf_report_document(session, baseline).render();
  // The builder's error text is kept behind a prefix that names the failed step.
  if (!rendered.ok()) return fail("generate PDF report: " + rendered.error_text());
  // Moving the result lets the PDF bytes be moved out instead of copied.
  return std::move(rendered).value();
}

}  // namespace korvane::backend::exports
