#include "backend/export/html_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "backend/export/html_charts.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "hostile_session.hpp"

namespace korvane::backend::exports {
namespace {

using domain::StreamSession;
using ::testing::HasSubstr;
using ::testing::Not;

std::size_t count(const std::string& text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

std::vector<std::string> attribute_values(const std::string& text, const std::string& attribute) {
  std::vector<std::string> values;
  const std::regex pattern(" " + attribute + "=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

domain::TelemetryPoint point(double bitrate, double jitter, std::uint32_t lost = 0, double offset = 0) {
  domain::TelemetryPoint p;
  p.bitrate_kbps = bitrate;
  p.jitter_ms = jitter;
  p.lost_packets = lost;
  p.offset_ms = offset;
  return p;
}

domain::AccessUnitFrame unit(std::uint64_t index, std::uint64_t bytes, domain::FrameKind kind) {
  domain::AccessUnitFrame u;
  u.index = index;
  u.total_bytes = bytes;
  u.kind = kind;
  return u;
}

TEST(HtmlEscape, AmpersandFirstSoNothingIsEscapedTwice) {
  EXPECT_EQ(html_escape("<script>&\"'</script>&lt;"), "&lt;script&gt;&amp;&quot;&#39;&lt;/script&gt;&amp;lt;");
}

TEST(HtmlReport, EmptySessionIsACompletePage) {
  const std::string page = render_html_report(StreamSession::empty(), std::nullopt);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n"
                               "  <title>Korvane Report — Live Camera Monitor</title>\n  <style>\n"));
  EXPECT_TRUE(page.ends_with("\n  </div>\n</body>\n</html>"));
  EXPECT_THAT(page, HasSubstr("<p style=\"color:var(--muted)\">No RTP telemetry samples captured.</p>"));
  EXPECT_THAT(page, HasSubstr("<p style=\"color:var(--muted)\">No video access units captured.</p>"));
  EXPECT_THAT(page, HasSubstr("<p style=\"color:var(--muted)\">No RTSP messages captured.</p>"));
  EXPECT_THAT(page, HasSubstr("<tr><td colspan=\"4\">No protocol, transport, RTP, or codec faults detected.</td></tr>"));
  EXPECT_THAT(page, HasSubstr("<th>Summary</th></tr></thead><tbody></tbody>"));
  EXPECT_THAT(page, HasSubstr("<div class=\"lbl\">Startup TTFF / IDR</div><div class=\"val\">— / —</div>"));
  EXPECT_THAT(page, HasSubstr("<div class=\"lbl\">RTP Loss / Jitter</div><div class=\"val\">0.00% · 0.0 ms</div>"));
  EXPECT_THAT(page, HasSubstr("</section>\n    \n    <section class=\"card\"><h2>Redacted RTSP Wire Transcript"));
  EXPECT_THAT(page, Not(HasSubstr("A/B Comparison")));
  EXPECT_THAT(page, HasSubstr("KORVANE v1.0.8 · CREDENTIAL-REDACTED PROOF REPORT"));
  EXPECT_THAT(page, HasSubstr("<h1 style=\"margin-top:6px\">Insufficient stream evidence</h1>"));
}

TEST(HtmlReport, TelemetryPointsSpreadAcrossTheChart) {
  const std::vector<std::pair<std::vector<domain::TelemetryPoint>, std::string>> cases = {
      {{point(50, 5)}, "10.0,65.0 "},
      {{point(50, 5), point(100, 10)}, "10.0,65.0 950.0,14.0 "},
      {{point(0, 0), point(50, 5), point(100, 10)}, "10.0,116.0 480.0,65.0 950.0,14.0 "},
  };
  for (const auto& [points, expected] : cases) {
    const std::string svg = telemetry_chart(points);
    const auto lists = attribute_values(svg, "points");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], expected);
    EXPECT_EQ(lists[1], expected);
    EXPECT_THAT(svg, HasSubstr(">Peak 100 kbps (cyan) · Jitter 10.0 ms (amber) · Loss spikes (red)</text></svg>"));
  }
}

TEST(HtmlReport, LossSpikesAndScaleMaxima) {
  const std::string svg = telemetry_chart({point(400, 40, 0, 0), point(200, 20, 3, 1499.6)});
  EXPECT_TRUE(svg.starts_with("<svg viewBox=\"0 0 960 130\" width=\"100%\" height=\"130\" style=\"background:var(--panel);"
                              "border-radius:8px;border:1px solid var(--border)\">\n<line x1=\"950.0\" y1=\"10\" "
                              "x2=\"950.0\" y2=\"116\" stroke=\"#f87171\" stroke-width=\"2\"><title>Lost 3 pkts at "
                              "+1500ms</title></line><polyline fill=\"none\" stroke=\"#38bdf8\" stroke-width=\"2\" "
                              "points=\"10.0,14.0 950.0,65.0 \"/>"));
  EXPECT_THAT(svg, HasSubstr(">Peak 400 kbps (cyan) · Jitter 40.0 ms (amber)"));
}

TEST(HtmlReport, NonFiniteSamplesNeverReachAnAttribute) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::string svg = telemetry_chart({point(nan, inf, 1, nan), point(50, 5), point(-inf, nan)});
  const auto lists = attribute_values(svg, "points");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], "480.0,65.0 ");
  EXPECT_EQ(lists[1], "480.0,65.0 ");
  EXPECT_THAT(svg, HasSubstr("Peak 100 kbps (cyan) · Jitter 10.0 ms"));
  const std::regex any_attribute(" [a-z0-9-]+=\"[^\"]*(nan|inf)[^\"]*\"");
  EXPECT_FALSE(std::regex_search(svg, any_attribute)) << svg;
}

TEST(HtmlReport, GopChartShowsAtMost120BarsScaledByTheLargestUnit) {
  std::vector<domain::AccessUnitFrame> units;
  for (std::uint64_t i = 0; i < 300; ++i) units.push_back(unit(i + 1000, 100, domain::FrameKind::PredictedP));
  units[250].total_bytes = 1000;  // beyond the drawn bars, still the scale
  const std::string svg = gop_chart(units);
  EXPECT_EQ(count(svg, "<rect "), 120u);
  const auto xs = attribute_values(svg, "x");
  ASSERT_EQ(xs.size(), 120u);
  EXPECT_EQ(xs[0], "0.0");
  EXPECT_EQ(xs[1], "8.0");
  EXPECT_EQ(xs[2], "16.0");
  for (const auto& width : attribute_values(svg, "width")) {
    if (width != "100%") {
      EXPECT_EQ(width, "6.0");
    }
  }
  EXPECT_THAT(svg, HasSubstr("<rect x=\"0.0\" y=\"114.2\" width=\"6.0\" height=\"11.8\" rx=\"2\" fill=\"#38bdf8\">"
                             "<title>#1000 P 100 B</title></rect>"));
}

TEST(HtmlReport, GopBarsColourByKindAndRedWhereDamaged) {
  std::vector<domain::AccessUnitFrame> units = {
      unit(0, 0, domain::FrameKind::KeyframeIdr), unit(1, 0, domain::FrameKind::ParameterSet),
      unit(2, 0, domain::FrameKind::BidirectionalB), unit(3, 0, domain::FrameKind::AudioOrOther),
      unit(4, 0, domain::FrameKind::KeyframeIdr), unit(5, 0, domain::FrameKind::PredictedP)};
  units[4].local_loss = true;
  units[5].gop_corrupted = true;
  const std::string svg = gop_chart(units);
  EXPECT_EQ(attribute_values(svg, "fill"),
            (std::vector<std::string>{"#f59e0b", "#34d399", "#a78bfa", "#64748b", "#f87171", "#f87171"}));
  EXPECT_THAT(svg, HasSubstr("<title>#4 IDR 0 B</title>"));
  EXPECT_THAT(svg, HasSubstr("<title>#5 P 0 B</title>"));

  const std::string one = gop_chart({unit(7, 0, domain::FrameKind::KeyframeIdr)});
  EXPECT_THAT(one, HasSubstr("<rect x=\"0.0\" y=\"120.0\" width=\"958.0\" height=\"6.0\" rx=\"2\" fill=\"#f59e0b\">"));
}

TEST(HtmlReport, TranscriptShowsTheFirstFortyMessagesEscaped) {
  StreamSession session = domain::samples::field_sample();
  auto message = session.messages.front();
  message.raw_redacted = "X-Evil: <script>alert(1)</script>&\"'";
  session.messages.assign(41, message);
  session.messages[40].raw_redacted = "the forty-first";
  const std::string page = render_html_report(session, std::nullopt);
  EXPECT_EQ(count(page, "<details><summary><code>+"), 40u);
  EXPECT_THAT(page, Not(HasSubstr("the forty-first")));
  EXPECT_THAT(page, Not(HasSubstr("<script>")));
  EXPECT_THAT(page, HasSubstr("<pre>X-Evil: &lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;&#39;</pre>"));
}

TEST(HtmlReport, BaselineAddsTheComparisonCard) {
  const std::string page = render_html_report(domain::samples::field_sample(), domain::samples::baseline_sample());
  EXPECT_THAT(page, HasSubstr("\n    <section class=\"card\"><h2>A/B Comparison vs Baseline A</h2><p>"));
  const std::size_t card = page.find("A/B Comparison vs Baseline A");
  const std::string section = page.substr(card, page.find("</section>", card) - card);
  EXPECT_EQ(count(section, "<tr>"), 11u);
  EXPECT_THAT(page, HasSubstr("<title>Korvane Report — "));
  EXPECT_THAT(page, HasSubstr("<section class=\"card\"><h2>GOP &amp; Access-Unit X-Ray</h2><svg viewBox=\"0 0 960 140\""));
}

TEST(HtmlReport, StoredCredentialsNeverReachThePage) {
  const std::string page = render_html_report(testing::hostile_session(), testing::hostile_session());
  EXPECT_EQ(page.find(testing::kCanaryPassword), std::string::npos);
  EXPECT_THAT(page, HasSubstr("<title>Korvane Report — rtsp://cam.example:554/live?token=%3Credacted%3E</title>"));
  EXPECT_THAT(page, HasSubstr("Authorization: &lt;redacted&gt;"));
}

}  // namespace
}  // namespace korvane::backend::exports
