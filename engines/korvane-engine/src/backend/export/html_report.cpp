/*
 * Assembles the whole HTML report as one string. render_html_report redacts the session and any
 * baseline first, then derives the diagnosis, comparison, charts, transcript and prompt from those
 * copies. The helpers return finished markup fragments that are joined in page order, so free text
 * has to be escaped before it enters a fragment and a fragment must not be escaped again. The
 * style block supplies the CSS variables that the fragments and the SVG charts refer to.
 */
#include "backend/export/html_report.hpp"

#include <algorithm>

#include "backend/export/html_charts.hpp"
#include "backend/export/redaction.hpp"
#include "backend/export/summary_prompt.hpp"
#include "common/decimal.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/session_archive/session_archive.hpp"

namespace korvane::backend::exports {
namespace {

// Bounds the page size for long sessions; transcript keeps the earliest messages, so one with 55
// shows the first 40.
constexpr std::size_t kMaxTranscriptMessages = 40;

// Both palettes define the same variable names, so toggling the `light` class on the root element
// recolours everything, charts included. A variable added to one palette needs its counterpart in
// the other. The minmax(0,1fr) columns may shrink below their content, which lets a wide `pre`
// scroll instead of stretching the page.
constexpr std::string_view kStyle = R"(  <style>
    :root{--bg:#0d1015;--card:#151a22;--panel:#0f141c;--border:#273040;--text:#eef2f7;--muted:#95a2b8;--accent:#38bdf8;--ok:#34d399;--warn:#fbbf24;--err:#f87171}
    :root.light{--bg:#f4f6fa;--card:#ffffff;--panel:#eef2f7;--border:#d4dce6;--text:#141a22;--muted:#5c6b7e;--accent:#0284c7;--ok:#059669;--warn:#d97706;--err:#dc2626}
    body{margin:0;padding:28px;background:var(--bg);color:var(--text);font:14px/1.55 Inter,-apple-system,Segoe UI,sans-serif}
    .wrap{max-width:1100px;margin:0 auto;display:grid;grid-template-columns:minmax(0,1fr);gap:18px}
    .card{background:var(--card);border:1px solid var(--border);border-radius:12px;padding:18px 22px}
    .top-row{display:flex;justify-content:space-between;align-items:center;gap:12px}
    button.btn{background:var(--panel);color:var(--text);border:1px solid var(--border);border-radius:8px;padding:6px 12px;cursor:pointer;font-size:12px}
    h1,h2{margin:0 0 10px;font-weight:600}
    .kpis{display:grid;grid-template-columns:repeat(4,minmax(0,1fr));gap:12px}
    .kpi{background:var(--panel);border:1px solid var(--border);border-radius:10px;padding:14px;min-width:0;overflow-wrap:anywhere}
    .kpi .lbl{color:var(--muted);font-size:11px;text-transform:uppercase;letter-spacing:.06em}
    .kpi .val{font-size:17px;font-weight:700;margin-top:4px;font-family:ui-monospace,SFMono-Regular,monospace}
    table{width:100%;border-collapse:collapse;margin-top:8px}
    th,td{text-align:left;padding:9px 11px;border-bottom:1px solid var(--border);vertical-align:top}
    th{color:var(--muted);font-size:12px;text-transform:uppercase}
    .badge{display:inline-block;padding:2px 8px;border-radius:999px;font-size:11px;font-weight:700}
    .badge.Error{background:rgba(248,113,113,.16);color:var(--err)}
    .badge.Warning{background:rgba(251,191,36,.16);color:var(--warn)}
    .badge.Ok,.badge.Info{background:rgba(56,189,248,.16);color:var(--accent)}
    details{border:1px solid var(--border);border-radius:8px;padding:8px 12px;margin-bottom:8px;background:var(--panel)}
    summary{cursor:pointer}
    pre{background:var(--bg);border:1px solid var(--border);padding:12px;border-radius:8px;overflow:auto;font-size:12px}
  </style>
)";

// A missing time is shown as a dash because 0 ms would read as a real measurement.
std::string ms_or_dash(std::optional<double> ms) { return ms ? common::fixed(*ms, 0) + " ms" : "—"; }

// Both arguments are inserted as they are, so the caller must escape any text that comes from a
// session.
std::string kpi(std::string_view label, std::string_view value) {
  return "      <div class=\"kpi\"><div class=\"lbl\">" + std::string(label) + "</div><div class=\"val\">" +
         std::string(value) + "</div></div>\n";
}

// The severity's display name doubles as a CSS class, so it has to match the .badge rules in
// kStyle to get its colour. Each row has four cells, matching the header written by
// render_html_report; the colspan of the empty case follows the same count.
std::string finding_rows(const domain::diagnosis::Diagnosis& diagnosis) {
  if (diagnosis.findings.empty()) {
    return "<tr><td colspan=\"4\">No protocol, transport, RTP, or codec faults detected.</td></tr>";
  }
  std::string rows;
  for (const auto& f : diagnosis.findings) {
    rows += "<tr><td><span class=\"badge " + std::string(domain::display_name(f.severity)) + "\">" +
            html_escape(domain::display_name(f.boundary)) + "</span></td><td><strong>" + html_escape(f.title) +
            "</strong><br><small>" + html_escape(f.detail) + "</small></td><td>" + html_escape(f.root_cause) +
            "</td><td>" + html_escape(f.fix_action) + "</td></tr>";
  }
  return rows;
}

// A session without handshake steps gives an empty string, leaving the table with its header
// alone. The four cells must stay in step with that header.
std::string handshake_rows(const domain::StreamSession& session) {
  std::string rows;
  for (const auto& step : session.handshake) {
    rows += "<tr><td>+" + common::fixed(step.offset_ms, 0) + " ms</td><td>" + html_escape(step.direction) +
            "</td><td><strong>" + html_escape(step.stage_label) + "</strong></td><td>" + html_escape(step.summary) +
            "</td></tr>";
  }
  return rows;
}

// Expects sessions that are already redacted, since it shows their values directly. The argument
// order fixes the column order: baseline is A, active is B.
std::string comparison_section(const domain::StreamSession& baseline, const domain::StreamSession& active) {
  const auto comparison = domain::compare::compare_sessions(baseline, active);
  std::string out = "<section class=\"card\"><h2>A/B Comparison vs Baseline A</h2><p>" +
                    html_escape(comparison.summary) +
                    "</p><table><thead><tr><th>Category</th><th>Metric</th><th>Baseline A</th><th>Active B</th>"
                    "<th>Delta</th></tr></thead><tbody>";
  for (const auto& row : comparison.rows) {
    out += "<tr><td>" + html_escape(row.category) + "</td><td>" + html_escape(row.metric) + "</td><td>" +
           html_escape(row.baseline) + "</td><td>" + html_escape(row.active) + "</td><td>" +
           std::string(domain::compare::to_text(row.delta)) + "</td></tr>";
  }
  return out + "</tbody></table></section>";
}

std::string transcript(const domain::StreamSession& session) {
  if (session.messages.empty()) return "<p style=\"color:var(--muted)\">No RTSP messages captured.</p>";
  std::string out;
  const std::size_t shown = std::min(session.messages.size(), kMaxTranscriptMessages);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& m = session.messages[i];
    // The text comes from the message's raw_redacted field and is escaped, so markup inside a
    // message shows as text. The `details` element keeps each message folded until it is opened.
    out += "<details><summary><code>+" + common::fixed(m.offset_ms, 0) + "ms</code> <strong>" +
           html_escape(m.direction) + "</strong> — " + html_escape(m.method_or_status) + "</summary><pre>" +
           html_escape(m.raw_redacted) + "</pre></details>";
  }
  return out;
}

}  // namespace

// Works in a single pass over the input and never looks at its own output, so "&lt;" becomes
// "&amp;lt;" and displays as it was written. Escaping both kinds of quote makes the result usable
// inside quoted attribute values too. The bytes of multi-byte UTF-8 characters match none of the
// cases and pass through unchanged.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string render_html_report(const domain::StreamSession& stored,
                               const std::optional<domain::StreamSession>& stored_baseline) {
  // Everything below must read `session`, not `stored`; a fragment built from `stored` would
  // bypass the redaction.
  const domain::StreamSession session = redacted_session(stored);
  const auto diagnosis = domain::diagnosis::diagnose(session);
  const auto& spec = session.video_spec;
  // Without a baseline this stays empty, and the page gets only a blank line in its place.
  const std::string ab =
      stored_baseline ? comparison_section(redacted_session(*stored_baseline), session) : std::string();

  std::string page;
  // Only a starting capacity to save early reallocations; longer reports grow past it.
  page.reserve(16 * 1024);
  // The charset has to be declared because the page contains non-ASCII characters such as the dash
  // in the title.
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n";
  page += "  <title>Korvane Report — " + html_escape(session.source_label()) + "</title>\n";
  page += kStyle;
  page += "</head>\n<body>\n  <div class=\"wrap\">\n";
  page += "    <section class=\"card\">\n      <div class=\"top-row\">\n";
  page += "        <div style=\"color:var(--accent);font-size:12px;font-weight:700;letter-spacing:.08em\">KORVANE v" +
          std::string(domain::session_archive::kProductVersion) + " · CREDENTIAL-REDACTED PROOF REPORT</div>\n";
  page += "        <button class=\"btn\" onclick=\"document.documentElement.classList.toggle('light')\">"
          "Toggle Light / Dark</button>\n      </div>\n";
  page += "      <h1 style=\"margin-top:6px\">" + html_escape(diagnosis.headline) + "</h1>\n";
  page += "      <p style=\"color:var(--muted);margin:6px 0 0\">" + html_escape(diagnosis.root_cause) + "</p>\n";
  page += "      <p style=\"margin:10px 0 0\"><strong>Recommended Action:</strong> " +
          html_escape(diagnosis.next_action) + "</p>\n    </section>\n";
  page += "    <section class=\"kpis\">\n";
  page += kpi("Video Spec", html_escape(session.video_spec_summary()));
  page += kpi("Transport", html_escape(session.transport_used));
  // A loss of 0.5 and a jitter of 12.34 read "0.50% · 12.3 ms". These are formatted numbers, so
  // they need no escaping.
  page += kpi("RTP Loss / Jitter", common::fixed(session.loss_ratio_pct(), 2) + "% · " +
                                       common::fixed(session.peak_jitter_ms(), 1) + " ms");
  page += kpi("Startup TTFF / IDR", ms_or_dash(spec.time_to_first_rtp_ms) + " / " + ms_or_dash(spec.time_to_first_idr_ms));
  page += "    </section>\n";
  // The charts are already markup and go in as they are; escaping them would show the SVG source
  // as text.
  page += "    <section class=\"card\"><h2>Bitrate &amp; Jitter Telemetry Scope</h2>" + telemetry_chart(session.telemetry) +
          "</section>\n";
  page += "    <section class=\"card\"><h2>GOP &amp; Access-Unit X-Ray</h2>" + gop_chart(session.access_units) +
          "</section>\n";
  // These four headings set the column order that finding_rows must follow.
  page += "    <section class=\"card\"><h2>Diagnostic Findings</h2><table><thead><tr><th>Boundary</th><th>Finding</th>"
          "<th>Root Cause</th><th>Recommended Fix</th></tr></thead><tbody>" +
          finding_rows(diagnosis) + "</tbody></table></section>\n";
  page += "    <section class=\"card\"><h2>RTSP Handshake Sequence</h2><table><thead><tr><th>Offset</th><th>Direction</th>"
          "<th>Stage</th><th>Summary</th></tr></thead><tbody>" +
          handshake_rows(session) + "</tbody></table></section>\n";
  page += "    " + ab + "\n";
  page += "    <section class=\"card\"><h2>Redacted RTSP Wire Transcript</h2>" + transcript(session) + "</section>\n";
  // The prompt is Markdown, not HTML, so it is escaped whole and placed in a `pre`, which
  // preserves its line breaks.
  page += "    <section class=\"card\">\n      <details><summary><strong>Structured Diagnostic Summary (Markdown)"
          "</strong></summary><pre>" +
          html_escape(ai_context_prompt(session)) + "</pre></details>\n    </section>\n";
  page += "  </div>\n</body>\n</html>";
  return page;
}

}  // namespace korvane::backend::exports
