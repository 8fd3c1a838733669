/*
 * Checks the PDF report at three levels: the document model built from a session and an optional
 * baseline, the finding rows on their own, and the rendered bytes. Most tests build the model from
 * a sample or hand-made session, then reduce it to one line per item, pick the item behind a
 * heading, or join all its text for searches. Expected texts are often recomputed from the same
 * session through the diagnosis, comparison and recipe functions, so those tests check how the
 * report places and formats such results rather than the results themselves.
 */
#include "backend/export/pdf_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "backend/export/recipes.hpp"
#include "domain/compare/comparison.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/samples/sample_sessions.hpp"

namespace korvane::backend::exports {
namespace {

using domain::StreamSession;
using pdf::report::ReportDocument;
using pdf::report::ReportItem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;
using KeyValuePairs = std::vector<std::pair<std::string, std::string>>;

// One line per item, enough to compare a document's outline with the expected one.
std::vector<std::string> outline(const ReportDocument& doc) {
  // Headings and paragraphs keep their text, while key-value lists and tables shrink to their
  // size: "KV 8" is eight pairs and "T 4x3" is four columns by three rows. A change inside a cell
  // therefore does not show up here.
  std::vector<std::string> lines;
  for (const auto& item : doc.items()) {
    if (const auto* h = std::get_if<ReportItem::Heading>(&item.value)) {
      lines.push_back("H" + std::to_string(h->level) + " " + h->text);
    } else if (const auto* p = std::get_if<ReportItem::Paragraph>(&item.value)) {
      lines.push_back("P " + p->text);
    } else if (const auto* kv = std::get_if<ReportItem::KeyValues>(&item.value)) {
      lines.push_back("KV " + std::to_string(kv->pairs.size()));
    } else if (const auto* t = std::get_if<ReportItem::Table>(&item.value)) {
      lines.push_back("T " + std::to_string(t->headers.size()) + "x" + std::to_string(t->rows.size()));
    }
  }
  return lines;
}

// The item right after the heading with this text.
template <typename T>
const T& item_after(const ReportDocument& doc, std::string_view heading) {
  const auto& items = doc.items();
  // Stopping one short keeps the look at the following item in range, and i + 1 on the left side
  // means an empty document skips the loop instead of underflowing.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    const auto* h = std::get_if<ReportItem::Heading>(&items[i].value);
    if (h && h->text == heading) {
      const auto* found = std::get_if<T>(&items[i + 1].value);
      if (found) return *found;
      // The first heading with this text decides; if another kind of item follows it, the search
      // ends and the test fails.
      break;
    }
  }
  ADD_FAILURE() << "no such item after heading " << heading;
  // ADD_FAILURE does not leave the function, so something must still be returned. The static
  // object keeps the reference valid, but it is empty, which is why callers assert the size before
  // they index into the result.
  static const T none{};
  return none;
}

// Joins the title and every heading, paragraph, key, value and cell, each ended by a newline.
// Searches for text that must be absent depend on this being complete, and a leading "\n" in a
// search pins it to the start of a piece.
std::string every_text(const ReportDocument& doc) {
  std::string all = doc.title() + "\n";
  for (const auto& item : doc.items()) {
    std::visit(
        [&all](const auto& value) {
          using V = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<V, ReportItem::Heading> || std::is_same_v<V, ReportItem::Paragraph>) {
            all += value.text + "\n";
          } else if constexpr (std::is_same_v<V, ReportItem::KeyValues>) {
            for (const auto& [k, v] : value.pairs) all += k + "\n" + v + "\n";
          } else {
            // Whatever is neither text nor pairs is treated as a table, so a new item kind without
            // headers and rows stops the build here instead of being left out of the searches.
            for (const auto& h : value.headers) all += h + "\n";
            for (const auto& row : value.rows) {
              for (const auto& cell : row) all += cell + "\n";
            }
          }
        },
        item.value);
  }
  return all;
}

// Title, cause and fix are derived from the id, so a row can be traced to its finding and its
// cells told apart. They read f.id because the parameter has already been moved from.
domain::DiagnosticFinding finding(std::string id, domain::Severity severity, domain::FailureBoundary boundary) {
  domain::DiagnosticFinding f;
  f.id = std::move(id);
  f.severity = severity;
  f.boundary = boundary;
  f.confidence = 80;
  f.title = "Title of " + f.id;
  f.root_cause = "Cause of " + f.id;
  f.fix_action = "Fix for " + f.id;
  return f;
}

TEST(PdfReportDocument, FieldSampleWithBaselineHasEverySectionInOrder) {
  const StreamSession field = domain::samples::field_sample();
  const auto doc = pdf_report_document(field, domain::samples::baseline_sample());

  EXPECT_EQ(doc.title(), "Korvane Proof Report — " + field.source_label());
  // Diagnosed again from the same session, so the two verdict paragraphs are compared with the
  // texts the diagnosis gives now, not with a copy kept in the test.
  const auto diagnosis = domain::diagnosis::diagnose(field);
  // ElementsAre demands the full list in this order, so an added, missing or moved section fails.
  // The handshake table is expected to hold the session's steps up to a limit of 16.
  EXPECT_THAT(outline(doc),
              ElementsAre("H1 Executive Diagnostic Verdict", "KV 8", "P Root Cause: " + diagnosis.root_cause,
                          "P Recommended Next Action: " + diagnosis.next_action,
                          "H2 Dual-Transport Probe Matrix (TCP vs UDP)", "KV 4", "H2 Diagnostic Findings", "T 4x3",
                          "H2 RTSP Handshake Sequence",
                          "T 4x" + std::to_string(std::min<std::size_t>(field.handshake.size(), 16)),
                          "H2 A/B Comparison vs Baseline A", StartsWith("P "), "T 4x10",
                          "H2 Verification Repro Commands (Credential-Redacted)", StartsWith("P FFmpeg ("),
                          StartsWith("P FFprobe ("), StartsWith("P OpenCV ("), StartsWith("P GStreamer (")));
}

TEST(PdfReportDocument, VerdictPairsOfTheFieldSample) {
  const StreamSession field = domain::samples::field_sample();
  const auto doc = pdf_report_document(field, std::nullopt);
  const auto& verdict = item_after<ReportItem::KeyValues>(doc, "Executive Diagnostic Verdict");
  // Has to come before the iterator arithmetic and the indexes 6 and 7 below, which need eight
  // pairs.
  ASSERT_THAT(verdict.pairs, SizeIs(8));
  const KeyValuePairs expected_start = {
      {"Product", "Korvane v1.0.8"},
      {"Target (Redacted)", "rtsp://ipcam.example.com:554/Streaming/Channels/101"},
      {"Failure Boundary", "TRANSPORT"},
      {"Headline", "UDP media blocked — TCP interleaved succeeds"},
      {"Transport Mode", field.transport_used},
      {"Video Stream Spec", field.video_spec_summary()},
  };
  // The first six pairs are compared exactly; the telemetry and latency pairs after them are
  // matched only by shape, with their decimals and units. Their exact figures are covered by the
  // test with hand-set metrics.
  EXPECT_EQ(KeyValuePairs(verdict.pairs.begin(), verdict.pairs.begin() + 6), expected_start);
  EXPECT_EQ(verdict.pairs[6].first, "RTP Telemetry");
  EXPECT_THAT(verdict.pairs[6].second,
              testing::MatchesRegex("[0-9]+ pkts · [0-9]+ lost \\([0-9]+\\.[0-9]{2}%\\) · peak jitter "
                                    "[0-9]+\\.[0-9] ms · [0-9]+ kbps"));
  EXPECT_EQ(verdict.pairs[7].first, "Startup Latency");
  EXPECT_THAT(verdict.pairs[7].second,
              testing::MatchesRegex("First RTP [0-9]+ ms · First IDR [0-9]+ ms · Corrupted frames [0-9]+/[0-9]+"));

  const auto& dual = item_after<ReportItem::KeyValues>(doc, "Dual-Transport Probe Matrix (TCP vs UDP)");
  const auto& summary = *field.dual_transport;
  // The four values must be the summary's own strings, unchanged and in this order.
  EXPECT_EQ(dual.pairs, (KeyValuePairs{{"TCP Interleaved", summary.tcp_status},
                                       {"UDP Unicast", summary.udp_status},
                                       {"Recommended Winner", summary.winner},
                                       {"Guidance", summary.recommendation}}));
}

TEST(PdfReportDocument, FiguresAreFormattedWithTheirFixedDecimals) {
  StreamSession session = StreamSession::empty();
  domain::RtpStreamMetrics metrics;
  metrics.packet_count = 997;
  metrics.lost_packets = 3;
  // 12.25, 2047.5 and 180.5 are exact in binary, so they are true ties and show the rounding rule;
  // 421.7 is no tie and simply rounds up to 422. The loss of 3 prints as 0.30% whether it is
  // divided by 997 or by 1000, so this test does not settle which total is used.
  metrics.jitter_ms = 12.25;
  metrics.bitrate_kbps = 2047.5;
  session.rtp_metrics = {metrics};
  session.video_spec.time_to_first_rtp_ms = 180.5;
  session.video_spec.time_to_first_idr_ms = 421.7;
  session.video_spec.corrupted_frames = 2;
  session.video_spec.total_frames = 64;
  const auto doc = pdf_report_document(session, std::nullopt);
  const auto& verdict = item_after<ReportItem::KeyValues>(doc, "Executive Diagnostic Verdict");
  ASSERT_THAT(verdict.pairs, SizeIs(8));
  // Ties go to the even digit: 12.25 → 12.2, 2047.5 → 2048, 180.5 → 180.
  EXPECT_EQ(verdict.pairs[6].second, "997 pkts · 3 lost (0.30%) · peak jitter 12.2 ms · 2048 kbps");
  EXPECT_EQ(verdict.pairs[7].second, "First RTP 180 ms · First IDR 422 ms · Corrupted frames 2/64");
}

TEST(PdfReportDocument, EmptySessionGivesTheShortReport) {
  const StreamSession empty = StreamSession::empty();
  const auto doc = pdf_report_document(empty, std::nullopt);
  EXPECT_EQ(doc.title(), "Korvane Proof Report — Live Camera Monitor");
  const auto diagnosis = domain::diagnosis::diagnose(empty);
  // The verdict keeps its eight pairs, and the findings section stays with a sentence in place of
  // its table. The matrix, handshake and comparison sections drop out together with their
  // headings.
  EXPECT_THAT(outline(doc),
              ElementsAre("H1 Executive Diagnostic Verdict", "KV 8", "P Root Cause: " + diagnosis.root_cause,
                          "P Recommended Next Action: " + diagnosis.next_action, "H2 Diagnostic Findings",
                          "P No protocol, transport, network, or codec issues were detected.",
                          "H2 Verification Repro Commands (Credential-Redacted)", StartsWith("P FFmpeg ("),
                          StartsWith("P FFprobe ("), StartsWith("P OpenCV ("), StartsWith("P GStreamer (")));
  const auto& verdict = item_after<ReportItem::KeyValues>(doc, "Executive Diagnostic Verdict");
  ASSERT_THAT(verdict.pairs, SizeIs(8));
  EXPECT_EQ(verdict.pairs[0], (std::pair<std::string, std::string>{"Product", "Korvane v1.0.8"}));
  // No packets at all must still print a loss of 0.00%, not the result of dividing by zero.
  // Latencies that were never measured read n/a, which sets them apart from a real 0 ms.
  EXPECT_EQ(verdict.pairs[6].second, "0 pkts · 0 lost (0.00%) · peak jitter 0.0 ms · 0 kbps");
  EXPECT_EQ(verdict.pairs[7].second, "First RTP n/a · First IDR n/a · Corrupted frames 0/0");
}

TEST(PdfReportDocument, RecipeParagraphsNameToolTitleAndCommandAndLeaveOutGo2rtc) {
  const StreamSession field = domain::samples::field_sample();
  const auto doc = pdf_report_document(field, std::nullopt);
  const auto recipes = verification_recipes(field);
  // Guards the indexes below and fixes the number of recipes: of the five, the first four are
  // expected in the report.
  ASSERT_THAT(recipes, SizeIs(5));
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 4; ++i) {
    expected.push_back("P " + std::string(recipes[i].tool) + " (" + recipes[i].title + "): " + recipes[i].command);
  }
  const auto lines = outline(doc);
  // Comparing the last four lines also shows that nothing follows the recipes. The outline needs
  // at least four lines for this.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), expected);
  // Each piece of text starts after a newline, so this looks for a paragraph that begins with the
  // tool's name; a mention in the middle of a sentence would not count.
  EXPECT_THAT(every_text(doc), Not(HasSubstr("\ngo2rtc (")));
}

TEST(PdfReportDocument, TablesStopAtTheirRowLimits) {
  StreamSession session = domain::samples::field_sample();
  // The sample's own findings and steps are removed so that the rows come from the loop below,
  // where the numbers tell which step a row shows.
  session.findings.clear();
  session.handshake.clear();
  for (int i = 0; i < 20; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    session.findings.push_back(finding("test-finding-" + n, domain::Severity::Warning, domain::FailureBoundary::Network));
    domain::HandshakeStep step;
    step.id = "step-" + n;
    step.direction = "client -> server";
    step.stage_label = "OPTIONS";
    step.summary = "Summary " + n;
    step.offset_ms = 10.5 * i;
    session.handshake.push_back(step);
  }
  // The limit of 12 is only put to the test if the diagnosis passes on more findings than that, so
  // this checks the setup first.
  ASSERT_GE(domain::diagnosis::diagnose(session).findings.size(), 20u);
  const auto doc = pdf_report_document(session, std::nullopt);
  EXPECT_THAT(item_after<ReportItem::Table>(doc, "Diagnostic Findings").rows, SizeIs(12));
  const auto& handshake = item_after<ReportItem::Table>(doc, "RTSP Handshake Sequence");
  EXPECT_EQ(handshake.headers, (std::vector<std::string>{"Offset", "Direction", "Stage", "Summary"}));
  ASSERT_THAT(handshake.rows, SizeIs(16));
  // Step 0 in the first row, and steps 3 and 5 in theirs, show that the table keeps the earliest
  // steps in order when it cuts 20 down to 16.
  EXPECT_EQ(handshake.rows[0], (std::vector<std::string>{"+0 ms", "client -> server", "OPTIONS", "Summary 00"}));
  // 10.5 × 3 = 31.5 rounds to the even 32; 10.5 × 5 = 52.5 to 52.
  EXPECT_EQ(handshake.rows[3][0], "+32 ms");
  EXPECT_EQ(handshake.rows[5][0], "+52 ms");
}

TEST(PdfReportRows, FindingRowsShowSeverityAndBoundaryThenTitleCauseAndFix) {
  struct Case {
    domain::Severity severity;
    domain::FailureBoundary boundary;
    std::string first_cell;
  };
  const std::vector<Case> cases = {
      {domain::Severity::Warning, domain::FailureBoundary::Network, "Warning / NETWORK"},
      {domain::Severity::Error, domain::FailureBoundary::Auth, "Error / AUTH"},
      {domain::Severity::Info, domain::FailureBoundary::Codec, "Info / CODEC"},
      {domain::Severity::Ok, domain::FailureBoundary::Healthy, "Ok / HEALTHY"},
  };
  for (const auto& c : cases) {
    PdfTableRows rows;
    // The function appends to the rows it is handed, so each case starts with an empty list and
    // expects exactly one row.
    push_pdf_finding_rows(rows, finding("x", c.severity, c.boundary));
    EXPECT_THAT(rows, ElementsAre(ElementsAre(c.first_cell, "Title of x", "Cause of x", "Fix for x")));
  }
  const std::vector<domain::DiagnosticFinding> three(3, finding("y", domain::Severity::Error, domain::FailureBoundary::Control));
  // The second argument is an upper limit: 2 cuts three findings to two, while 12 leaves all three
  // and adds no filler rows.
  EXPECT_THAT(pdf_finding_rows(three, 2), SizeIs(2));
  EXPECT_THAT(pdf_finding_rows(three, 12), SizeIs(3));
}

TEST(PdfReportDocument, ComparisonTableHasEveryRowWithoutTheCategory) {
  const StreamSession field = domain::samples::field_sample();
  const StreamSession baseline = domain::samples::baseline_sample();
  // The baseline comes first here but second in pdf_report_document; swapping the two would turn
  // the deltas around.
  const auto comparison = domain::compare::compare_sessions(baseline, field);
  const auto doc = pdf_report_document(field, baseline);

  const auto lines = outline(doc);
  EXPECT_THAT(lines, testing::Contains("P " + comparison.summary));
  EXPECT_EQ(comparison.summary, "6 metric(s) regressed compared to Baseline A.");
  const auto& items = doc.items();
  // The summary paragraph stands between the section heading and the table, so item_after cannot
  // reach it. The table is found by its first header instead, and a null result is caught by the
  // assertion below.
  const auto* found = [&]() -> const ReportItem::Table* {
    for (const auto& item : items) {
      const auto* t = std::get_if<ReportItem::Table>(&item.value);
      if (t && t->headers.front() == "Metric") return t;
    }
    return nullptr;
  }();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->headers, (std::vector<std::string>{"Metric", "Baseline A", "Active B", "Delta"}));
  // Equal sizes are asserted first because the loop indexes both lists with the same i.
  ASSERT_EQ(found->rows.size(), comparison.rows.size());
  for (std::size_t i = 0; i < comparison.rows.size(); ++i) {
    const auto& row = comparison.rows[i];
    EXPECT_EQ(found->rows[i], (std::vector<std::string>{row.metric, row.baseline, row.active,
                                                        std::string(domain::compare::to_text(row.delta))}));
  }
}

TEST(PdfReportDocument, WithoutBaselineThereIsNoComparisonAndWithoutDualSummaryNoMatrix) {
  StreamSession field = domain::samples::field_sample();
  // The sample comes with a dual-transport summary, so it has to be cleared for the matrix to
  // disappear.
  field.dual_transport.reset();
  const auto text = every_text(pdf_report_document(field, std::nullopt));
  EXPECT_THAT(text, Not(HasSubstr("A/B Comparison")));
  EXPECT_THAT(text, Not(HasSubstr("Dual-Transport Probe Matrix")));
}

TEST(PdfReportDocument, SecretsInAStoredSessionNeverReachTheReport) {
  constexpr std::string_view kCanary = "Canary-Pw-7731";
  StreamSession session = domain::samples::field_sample();
  // The marker sits in the URL twice, as the password and as a query value, so both places must be
  // redacted.
  session.source.value = domain::ProbeSource::LiveRtsp{
      "rtsp://admin:" + std::string(kCanary) + "@192.0.2.10:554/live?token=" + std::string(kCanary),
      domain::TransportPreference::Tcp, "Korvane/1.0.8", std::nullopt};
  // Passing the session as its own baseline brings the comparison section into the search as well.
  const auto doc = pdf_report_document(session, session);
  EXPECT_THAT(every_text(doc), Not(HasSubstr(kCanary)));
  // The host must still appear, which shows that the title was built from this URL and the marker
  // is not absent merely because the source was ignored.
  EXPECT_THAT(doc.title(), HasSubstr("192.0.2.10"));
}

TEST(BuildPdfReport, RendersAPdfFile) {
  const auto bytes = build_pdf_report(domain::samples::field_sample(), domain::samples::baseline_sample());
  ASSERT_TRUE(bytes.ok()) << bytes.error_text();
  // Only the file signature is checked; the content is covered by the document tests above.
  EXPECT_THAT(*bytes, StartsWith("%PDF-1.5"));
}

TEST(BuildPdfReport, ABuilderErrorIsWrappedAndNothingElseComesBack) {
  StreamSession session = domain::samples::field_sample();
  // No report font has emoji.
  session.transport_used = "RTP/AVP/TCP \xF0\x9F\x98\x80";
  const auto bytes = build_pdf_report(session, std::nullopt);
  ASSERT_FALSE(bytes.ok());
  // The builder's own message must survive behind the "generate PDF report: " prefix.
  EXPECT_EQ(bytes.error_text(), "generate PDF report: report font does not contain U+1F600");
}

}  // namespace
}  // namespace korvane::backend::exports
