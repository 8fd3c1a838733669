// The A/B compare dialog's widths, summary cases, key-figure thresholds, table figures and the
// Markdown diff.
#include <gtest/gtest.h>

#include "services/i18n/app_catalog.hpp"
#include "components/fade/linear_fade.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "testing/commonmark.hpp"
#include "ui/compare/compare_figures.hpp"

namespace korvane::ui::compare {
namespace {

using domain::compare::ComparisonReport;
using domain::compare::DeltaStatus;
using orvex::Color;
using orvex::Tone;
using orvex::i18n::Language;

orvex::i18n::Catalog english() { return services::i18n::app_catalog(Language::English); }

TEST(CompareFigures, Widths) {
  // The two columns share what is left after 42 points: 780 − 42 = 738, or 369 each. At 781 the
  // remainder is 739, which leaves one odd point. At 300 the floor of 520 applies: (520 − 42) / 2
  // = 239.
  EXPECT_EQ(header_widths(820 - 40), (PairWidths{369, 369}));
  EXPECT_EQ(header_widths(781), (PairWidths{369, 370}));  // B takes the odd point
  EXPECT_EQ(header_widths(300), (PairWidths{239, 239}));  // at least 520 − 42
  EXPECT_EQ(step_widths(300), (PairWidths{225, 225}));
  // The two widths add up to 731, 10 less than the 741 given, and the second again takes the odd
  // point. The narrow case above stops at 225 each.
  EXPECT_EQ(step_widths(741), (PairWidths{365, 366}));
  // Four cards with 24 points between them: (780 − 24) / 4 = 189. At 783 the share is 189.75, so
  // three cards get 189 and the last takes the rest, 759 − 567 = 192. At 100 the cards stop
  // shrinking at 124, which with the 24 makes 520 again.
  EXPECT_EQ(kpi_card_widths(780), (std::array<float, 4>{189, 189, 189, 189}));
  EXPECT_EQ(kpi_card_widths(783), (std::array<float, 4>{189, 189, 189, 192}));
  EXPECT_EQ(kpi_card_widths(100), (std::array<float, 4>{124, 124, 124, 124}));
  // The space before the centred buttons is half of what 354 points leave over: (740 − 354) / 2 =
  // 193. At 300 that would be negative, so it becomes 0.
  EXPECT_FLOAT_EQ(empty_buttons_lead(740), 193);
  EXPECT_FLOAT_EQ(empty_buttons_lead(300), 0);
  EXPECT_FLOAT_EQ(empty_buttons_lead(741.1f), 193.5625f);  // 193.55 to the nearest 1/32
}

TEST(CompareFigures, TableHeightAndDeltas) {
  // Rows are 22 high and the last gives up one point: 10 × 22 − 1 = 219. An empty table still gets
  // 96, and twenty rows, 439 by the same sum, are capped at 230.
  EXPECT_FLOAT_EQ(table_height(10), 219);
  EXPECT_FLOAT_EQ(table_height(0), 96);
  EXPECT_FLOAT_EQ(table_height(20), 230);
  // One status has three faces: a catalog key for the translated badge, a fixed English word for
  // the Markdown, and a tone. A new status needs all three.
  struct Case {
    DeltaStatus delta;
    const char* key;
    const char* markdown;
    Tone tone;
  };
  const Case cases[] = {{DeltaStatus::Same, "exp.badge_same", "SAME", Tone::neutral},
                        {DeltaStatus::Improved, "exp.badge_improved", "IMPROVED", Tone::success},
                        {DeltaStatus::Regressed, "exp.badge_regressed", "REGRESSED", Tone::danger},
                        {DeltaStatus::Changed, "exp.badge_changed", "CHANGED", Tone::accent}};
  for (const Case& c : cases) {
    EXPECT_EQ(delta_key(c.delta), c.key);
    EXPECT_EQ(delta_markdown(c.delta), c.markdown);
    EXPECT_EQ(delta_tone(c.delta), c.tone);
  }
  const auto de = services::i18n::app_catalog(Language::German);
  EXPECT_EQ(metric_label(english(), "RTP Packet Loss"), "RTP Packet Loss");
  EXPECT_EQ(metric_label(de, "RTP Packet Loss"), std::string(de.lookup("cmp.m_loss")));
  EXPECT_EQ(metric_label(de, "rtp packet loss"), "rtp packet loss");  // exact match only
  EXPECT_EQ(category_label(de, "GOP X-Ray"), std::string(de.lookup("cmp.cat_gop")));
  // A name the mapping doesn't know is shown as it came, so an unmapped category still has a
  // label.
  EXPECT_EQ(category_label(de, "Elsewhere"), "Elsewhere");
}

TEST(CompareFigures, SummaryCases) {
  const orvex::Theme theme = orvex::Theme::dark_theme();
  struct Case {
    std::uint64_t improved, regressed, changed;
    const char* text;
    Color colour;
    Color fill;
    std::uint8_t icon;
    std::vector<std::string> badges;
  };
  // The counts choose the sentence. Improvements together with regressions give the mixed line,
  // then come regressions alone, improvements alone, mere changes and no difference. In the third
  // case the one changed metric does not alter the sentence, it just adds a badge; a count of zero
  // gets no badge.
  const Case cases[] = {
      {2, 1, 4, "2 improved · 1 regressed · 4 changed", theme.accent, orvex::color::linear_multiply(theme.accent, 0.1f), 177,
       {"+2 IMPROVED", "1 REGRESSED", "4 CHANGED"}},
      {0, 3, 0, "3 metric(s) regressed compared to Baseline A", Color::from_hex(0xF87171),
       orvex::color::linear_multiply(Color::from_hex(0xF87171), 0.1f), 134, {"3 REGRESSED"}},
      {2, 0, 1, "2 metric(s) improved compared to Baseline A", Color::from_hex(0x34D399),
       orvex::color::linear_multiply(Color::from_hex(0x34D399), 0.1f), 139, {"+2 IMPROVED", "1 CHANGED"}},
      {0, 0, 3, "3 stream characteristic(s) differ with equal health", theme.accent, theme.surface, 132, {"3 CHANGED"}},
      {0, 0, 0, "Active Session B matches Baseline A across all measured metrics", theme.border, theme.surface, 139, {}},
  };
  for (const Case& c : cases) {
    // The rows stay empty: the line is made from the three counts, so they must be right in the
    // report.
    ComparisonReport report;
    report.improved = c.improved;
    report.regressed = c.regressed;
    report.changed = c.changed;
    const SummaryLine line = summary_line(report, english(), theme);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.colour, c.colour) << c.text;
    EXPECT_EQ(line.fill, c.fill) << c.text;
    EXPECT_EQ(line.icon, c.icon);
    // No badges means that nothing differs. The icon is then muted instead of taking the line's
    // colour, which is the border colour in that case.
    EXPECT_EQ(line.icon_colour, c.badges.empty() ? theme.text_muted : c.colour);
    std::vector<std::string> badges;
    for (const auto& b : line.badges) badges.push_back(b.first);
    EXPECT_EQ(badges, c.badges);
  }
}

TEST(CompareFigures, KeyFigureThresholds) {
  const auto en = english();
  struct Loss {
    double a, b;
    const char* delta;
    Tone tone;
  };
  // The printed difference and the tone are decided separately. A rise of 0.03 is printed but
  // stays neutral, while 1.2 is a regression. 0.004 rounds to zero and must lose its plus sign as
  // well, giving "0.00%".
  for (const Loss& c : {Loss{0, 0.03, "+0.03%", Tone::neutral}, Loss{0, 1.2, "+1.20%", Tone::danger},
                        Loss{1.2, 0, "-1.20%", Tone::success}, Loss{0, 0.004, "0.00%", Tone::neutral}}) {
    const KpiComparison k = loss_comparison(c.a, c.b, en);
    EXPECT_EQ(k.delta, c.delta) << c.b;
    EXPECT_EQ(k.tone, c.tone) << c.b;
  }
  const KpiComparison loss = loss_comparison(0, 1.2, en);
  EXPECT_EQ(loss.label, "RTP LOSS");
  EXPECT_EQ(loss.value, "1.20%");
  EXPECT_EQ(loss.caption, "A 0.00%  →  B 1.20%");
  EXPECT_FLOAT_EQ(loss.fraction_a, 0);
  EXPECT_FLOAT_EQ(loss.fraction_b, 1);

  // A rise of exactly 2 ms is still neutral and 2.1 ms is a regression, so the limit itself counts
  // as harmless. Below, 0.01 ms rounds to "0.0 ms" without a sign.
  EXPECT_EQ(jitter_comparison(10, 12, en).delta, "+2.0 ms");
  EXPECT_EQ(jitter_comparison(10, 12, en).tone, Tone::neutral);
  EXPECT_EQ(jitter_comparison(10, 12.1, en).delta, "+2.1 ms");
  EXPECT_EQ(jitter_comparison(10, 12.1, en).tone, Tone::danger);
  EXPECT_EQ(jitter_comparison(10, 12.1, en).caption, "A 10.0 ms  →  B 12.1 ms");
  EXPECT_EQ(jitter_comparison(3, 3.01, en).delta, "0.0 ms");

  // Either side may have no interval, hence the optionals.
  struct Idr {
    std::optional<double> a, b;
    const char* value;
    const char* delta;
    Tone tone;
    const char* caption;
  };
  // A rise of 20 ms is tolerated and one of 40 ms is not; a drop of 30 ms is an improvement. With
  // one side missing there is no difference to print: an interval that appears in B counts as an
  // improvement, one that disappears as a regression. The value shown is B's, so it is a dash when
  // B has none.
  const Idr idrs[] = {
      {300, 320, "320 ms", "+20.0 ms", Tone::neutral, "A 300 ms  →  B 320 ms"},
      {300, 340, "340 ms", "+40.0 ms", Tone::danger, "A 300 ms  →  B 340 ms"},
      {300, 270, "270 ms", "-30.0 ms", Tone::success, "A 300 ms  →  B 270 ms"},
      {std::nullopt, 412, "412 ms", "NEW", Tone::success, "A —  →  B 412 ms"},
      {412, std::nullopt, "—", "LOST", Tone::danger, "A 412 ms  →  B —"},
      {std::nullopt, std::nullopt, "—", "—", Tone::neutral, "A —  →  B —"},
  };
  for (const Idr& c : idrs) {
    const KpiComparison k = idr_comparison(c.a, c.b, en);
    EXPECT_EQ(k.value, c.value);
    EXPECT_EQ(k.delta, c.delta);
    EXPECT_EQ(k.tone, c.tone) << c.delta;
    EXPECT_EQ(k.caption, c.caption);
  }
  // A missing interval gives a fraction of 0.
  EXPECT_FLOAT_EQ(idr_comparison(412, std::nullopt, en).fraction_b, 0);

  // The arguments come as corrupt count and total for A, then the same for B. The difference takes
  // the corrupt counts alone, 3 − 0 = +3, so the totals of 120 and 118 don't enter it.
  const KpiComparison corrupt = corrupt_comparison(0, 120, 3, 118, en);
  EXPECT_EQ(corrupt.value, "3 / 118");
  EXPECT_EQ(corrupt.delta, "+3");
  EXPECT_EQ(corrupt.tone, Tone::danger);
  EXPECT_EQ(corrupt.caption, "A 0/120  →  B 3/118");
  const KpiComparison back = corrupt_comparison(3, 118, 0, 120, en);
  EXPECT_EQ(back.delta, "-3");
  EXPECT_EQ(back.tone, Tone::success);
  // The totals differ, 10 against 12, but two corrupt units on both sides still mean no change.
  EXPECT_EQ(corrupt_comparison(2, 10, 2, 12, en).delta, "0");
  // With nothing corrupt on either side the fraction must be a plain 0; a NaN from dividing zero
  // by zero would fail here.
  EXPECT_FLOAT_EQ(corrupt_comparison(0, 1, 0, 1, en).fraction_a, 0);
}

TEST(CompareFigures, SameSessionIsNeutralEverywhere) {
  const auto s = domain::samples::field_sample();
  // Comparing a session with itself must give zero differences without a sign and no colour,
  // whichever figure is concerned.
  const auto records = kpi_comparisons(s, s, english());
  EXPECT_EQ(records[0].delta, "0.00%");
  EXPECT_EQ(records[1].delta, "0.0 ms");
  EXPECT_EQ(records[2].delta, "0.0 ms");
  EXPECT_EQ(records[3].delta, "0");
  for (const auto& r : records) EXPECT_EQ(r.tone, Tone::neutral) << r.label;
}

TEST(CompareFigures, EndpointMeta) {
  domain::StreamSession s = domain::samples::field_sample();
  EXPECT_EQ(endpoint_meta(s), s.video_spec_summary() + " · " + s.transport_used + " · 3640 kbps");
  // A transport of nothing but blanks is treated as missing and shown as a dash, so the line keeps
  // its three parts.
  s.transport_used = "  \t";
  EXPECT_EQ(endpoint_meta(s), s.video_spec_summary() + " · — · 3640 kbps");
}

TEST(CompareFigures, MarkdownDiff) {
  const auto report = domain::compare::compare_sessions(domain::samples::baseline_sample(), domain::samples::field_sample());
  ASSERT_EQ(report.rows.size(), 10u);
  // The expected text is built from the report's own fields, so this comparison checks the layout
  // and not the figures.
  std::string expected = "# Side-by-Side A/B Stream Comparison\n\n- **Baseline A**: " + report.baseline_label +
                         "\n- **Active B**: " + report.active_label + "\n- **Summary**: " + report.summary +
                         "\n\n| Category | Metric | Baseline A | Active B | Delta |\n|---|---|---|---|---|\n";
  for (const auto& row : report.rows) {
    expected += "| " + std::string(row.category) + " | " + row.metric + " | " + row.baseline + " | " + row.active + " | " +
                std::string(delta_markdown(row.delta)) + " |\n";
  }
  EXPECT_EQ(diff_markdown(english(), report), expected);
  // One row is pinned literally, since a wrong verdict in the report would otherwise appear on
  // both sides of the comparison above and go unnoticed.
  EXPECT_NE(expected.find("| Verdict | Failure Boundary | HEALTHY | TRANSPORT | REGRESSED |\n"), std::string::npos) << expected;

  // German: the title and the two labels follow the language, everything else stays English.
  const auto de = services::i18n::app_catalog(Language::German);
  const std::string german = diff_markdown(de, report);
  const std::string head = "# " + std::string(de.lookup("exp.compare_title")) + "\n\n- **" +
                           std::string(de.lookup("exp.col_baseline_a")) + "**: " + report.baseline_label + "\n- **" +
                           std::string(de.lookup("exp.col_active_b")) + "**: " + report.active_label + "\n- **Summary**: ";
  // The head stops right after the summary's label, so the summary text itself is not compared.
  EXPECT_EQ(german.substr(0, head.size()), head);
  // From the table's heading on, the German text must match the English one byte for byte, metric
  // and category names included, although `metric_label` translates them elsewhere.
  EXPECT_EQ(german.substr(german.find("| Category")), expected.substr(expected.find("| Category")));
  // Shows that the German title really differs. If the catalog fell back to English, the checks
  // above would pass without proving anything.
  EXPECT_NE(std::string(de.lookup("exp.compare_title")), "Side-by-Side A/B Stream Comparison");

  ComparisonReport empty;
  EXPECT_TRUE(diff_markdown(english(), empty).ends_with("|---|---|---|---|---|\n"));
}

// A camera's texts (its URL path, codec and transport names) show in the pasted diff as the
// camera wrote them, read back through a real CommonMark renderer: no link, image or code span
// comes of them, and each table row keeps its five cells.
TEST(CompareFigures, MarkdownDiffShowsCameraTextsAsWritten) {
  // The test needs an outside renderer; where there is none it is skipped, with the reason,
  // instead of failing.
  if (auto missing = korvane::testing::commonmark_missing()) GTEST_SKIP() << *missing;
  // Packs a link, an image, a code span, a raw tag, a table bar and emphasis into one text, so a
  // single pass tries the escaping of each.
  const std::string hostile = "[c](javascript:alert(5))![i](http://host/t.png)`x`<b>|*e*";
  domain::StreamSession active = domain::samples::field_sample();
  domain::ProbeSource::LiveRtsp live;
  live.sanitized_url = "rtsp://cam/" + hostile;
  active.source.value = live;
  active.video_spec.codec = hostile;
  active.transport_used = hostile;
  const auto report = domain::compare::compare_sessions(domain::samples::baseline_sample(), active);
  const std::string md = diff_markdown(english(), report);
  const auto html = korvane::testing::render_commonmark(md);
  ASSERT_TRUE(html);
  // The diff's own bold labels render as <strong>, so a <b> could come just from the camera's
  // text.
  for (const char* markup : {"<a ", "<img", "<code>", "<em>", "<b>"}) EXPECT_EQ(html->find(markup), std::string::npos) << *html;
  std::size_t shown = 0;
  // The renderer escapes characters such as < in its output, so the text is searched for in the
  // form it has in HTML.
  const std::string literal = korvane::testing::commonmark_html_text(hostile);
  for (auto at = html->find(literal); at != std::string::npos; at = html->find(literal, at + 1)) ++shown;
  EXPECT_GE(shown, 3u) << *html;  // the label, the transport row, the codec row
  // Starts at the first data row, past the heading, and then moves from one line beginning with a
  // bar to the next. The newline that was found is left out of `line`.
  for (std::size_t row = md.find("\n| Verdict"); row != std::string::npos; row = md.find("\n| ", row + 1)) {
    const std::string line = md.substr(row + 1, md.find('\n', row + 1) - row - 1);
    std::size_t bars = 0;
    // A bar after a backslash is text and not a cell border, so it isn't counted. Five cells need
    // six borders.
    for (std::size_t i = 0; i < line.size(); ++i) bars += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
    EXPECT_EQ(bars, 6u) << line;
  }
}

}  // namespace
}  // namespace korvane::ui::compare
