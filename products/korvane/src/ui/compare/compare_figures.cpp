/*
 * Turns two sessions and their comparison report into ready-made texts, tones, colours, widths and
 * bar fractions, without drawing anything or keeping state between calls. The figures run from
 * session A to session B, so a delta is B minus A and the headline value is B's. kpi_comparisons
 * feeds the session figures to four comparison functions, which share the helpers for bar scaling
 * and, for loss, jitter and IDR, for signs and tones. The report takes a separate path:
 * summary_line condenses its counts, while its rows are worded either through catalogue keys or by
 * diff_markdown.
 */
#include "ui/compare/compare_figures.hpp"

#include <algorithm>
#include <cmath>

#include "backend/export/markdown_text.hpp"
#include "common/ascii.hpp"
#include "common/decimal.hpp"
#include "components/fade/linear_fade.hpp"

namespace korvane::ui::compare {
namespace {

using domain::compare::DeltaStatus;
using orvex::Color;
using orvex::Tone;

// Stands in wherever a transport or a time is missing, so the surrounding text keeps its shape.
constexpr std::string_view kDash = "\u2014";

// The sign is read from the formatted text, so zero gets a plus. Callers replace differences that
// would round to zero with a fixed text before coming here.
std::string signed_fixed(double value, int decimals) {
  const std::string text = common::fixed(value, decimals);
  return text.starts_with('-') ? text : "+" + text;
}

// A higher value is worse: a rise beyond the band is danger, a fall success.
Tone worse_when_higher(double a, double b, double band) {
  // The band is inclusive: with a band of 2, going from 10 to 12 is still neutral and 12.5 is
  // danger.
  if (std::abs(b - a) <= band) return Tone::neutral;
  return a <= b ? Tone::danger : Tone::success;
}

// Both bars are scaled to the larger of the two values, so 2 against 5 gives 0.4 and 1.0. When
// neither value exceeds 0.0001 the fractions keep their default of 0, which also avoids a division
// by zero. A negative value gives an empty bar.
void set_fractions(KpiComparison& k, double a, double b) {
  const double m = std::max({a, b, 0.0});
  if (m > 0.0001) {
    k.fraction_a = float(std::clamp(a / m, 0.0, 1.0));
    k.fraction_b = float(std::clamp(b / m, 0.0, 1.0));
  }
}

std::string count_text(std::string_view key, std::uint64_t count, const orvex::i18n::Catalog& catalog) {
  const std::string n = std::to_string(count);
  const orvex::i18n::FormatArg args[] = {{"count", n}};
  return catalog.lookup_format(key, args);
}

}  // namespace

// The second card takes the pixel lost to rounding: 601 available leaves 559, split into 279 and
// 280. Below 520 the widths stop shrinking, so the row is then wider than the space given.
PairWidths header_widths(float available) {
  const float t = std::max(available, 520.0f) - 42;
  const float a = std::floor(t / 2);
  return {a, t - a};
}

// Same split as the header cards: 471 available leaves 461, which becomes 230 and 231.
PairWidths step_widths(float available) {
  const float t = std::max(available, 460.0f) - 10;
  const float a = std::floor(t / 2);
  return {a, t - a};
}

// Half of what remains after the buttons (344) and their 10 px gap centres them; under 354 px the
// lead is 0. For example, 400.1 gives 23.05, which snaps to 738/32 = 23.0625.
float empty_buttons_lead(float available) { return std::round(std::max((available - 344 - 10) / 2, 0.0f) * 32) / 32; }

// The 24 px held back are for the gaps between the cards. At 603 the first three are 144 wide and
// the last is 147, so cards and gaps add up to the full width.
std::array<float, 4> kpi_card_widths(float available) {
  const float w = std::max(available, 520.0f);
  const float each = std::floor((w - 24) / 4);
  return {each, each, each, w - 3 * each - 24};
}

// The transport is trimmed first, so one made only of whitespace also shows as the dash.
std::string endpoint_meta(const domain::StreamSession& session) {
  const std::string_view transport = common::trim_ascii_whitespace(session.transport_used);
  return session.video_spec_summary() + " · " + (transport.empty() ? std::string(kDash) : std::string(transport)) + " · " +
         common::fixed(session.total_bitrate_kbps(), 0) + " kbps";
}

// The braces fill CompareColors by position: amber, success, danger, track. Reordering its members
// would swap colours here without a compile error. The track is nearly transparent (alpha 16 of
// 255), so it works as a faint shade over the background.
CompareColors compare_colors(bool dark) {
  if (dark) {
    return {Color::from_hex(0xF59E0B), Color::from_hex(0x34D399), Color::from_hex(0xF87171),
            Color::from_rgba_unmultiplied(0xFF, 0xFF, 0xFF, 16)};
  }
  return {Color::from_hex(0xD97706), Color::from_hex(0x059669), Color::from_hex(0xDC2626),
          Color::from_rgba_unmultiplied(0x0F, 0x17, 0x2A, 16)};
}

// The cases run from most to least specific, so the mixed one must come first or the regressed
// branch would take it. Neutral changes decide the case only when nothing improved or regressed: 3
// improved and 2 changed still gives the improved sentence in the success colour.
SummaryLine summary_line(const domain::compare::ComparisonReport& r, const orvex::i18n::Catalog& catalog,
                         const orvex::Theme& theme) {
  const CompareColors c = compare_colors(theme.dark);
  SummaryLine line;
  const auto tint = [](Color colour) { return orvex::color::linear_multiply(colour, 0.1f); };
  if (r.regressed > 0 && r.improved > 0) {
    const std::string improved = std::to_string(r.improved);
    const std::string regressed = std::to_string(r.regressed);
    const std::string changed = std::to_string(r.changed);
    const orvex::i18n::FormatArg args[] = {{"improved", improved}, {"regressed", regressed}, {"changed", changed}};
    line.text = catalog.lookup_format("cmp.summary_mixed", args);
    line.colour = theme.accent;
    line.fill = tint(theme.accent);
    line.icon = 177;
  } else if (r.regressed > 0) {
    line.text = count_text("cmp.summary_regressed", r.regressed, catalog);
    line.colour = c.danger;
    line.fill = tint(c.danger);
    line.icon = 134;
  } else if (r.improved > 0) {
    line.text = count_text("cmp.summary_improved", r.improved, catalog);
    line.colour = c.success;
    line.fill = tint(c.success);
    line.icon = 139;
  } else if (r.changed > 0) {
    line.text = count_text("cmp.summary_changed", r.changed, catalog);
    line.colour = theme.accent;
    line.fill = theme.surface;
    line.icon = 132;
  } else {
    line.text = catalog.lookup("cmp.summary_same");
    line.colour = theme.border;
    line.fill = theme.surface;
    line.icon = 139;
  }
  // A border-coloured icon would vanish into the frame: the "same" case paints it muted.
  const bool same = r.regressed == 0 && r.improved == 0 && r.changed == 0;
  line.icon_colour = same ? theme.text_muted : line.colour;
  const auto badge = [&](std::string prefix, std::uint64_t n, std::string_view key) {
    return prefix + std::to_string(n) + " " + std::string(catalog.lookup(key));
  };
  // Badges follow the counts and not the chosen case, so an improved line can also carry a changed
  // badge. Zero counts get none, which leaves the list empty when both sessions match.
  if (r.improved > 0) line.badges.emplace_back(badge("+", r.improved, "exp.badge_improved"), Tone::success);
  if (r.regressed > 0) line.badges.emplace_back(badge("", r.regressed, "exp.badge_regressed"), Tone::danger);
  if (r.changed > 0) line.badges.emplace_back(badge("", r.changed, "exp.badge_changed"), Tone::accent);
  return line;
}

// The delta is in percentage points, not relative to A. From 1.00 to 1.03 it reads "+0.03%", yet
// the tone stays neutral because the rise is inside the 0.05 band.
KpiComparison loss_comparison(double a, double b, const orvex::i18n::Catalog& catalog) {
  KpiComparison k;
  const double d = b - a;
  k.label = catalog.lookup("cmp.kpi_loss");
  k.value = common::fixed(b, 2) + "%";
  // 0.005 is half of the last printed digit. Without this test a rise of 0.001 would read
  // "+0.00%".
  k.delta = std::abs(d) < 0.005 ? "0.00%" : signed_fixed(d, 2) + "%";
  k.caption = "A " + common::fixed(a, 2) + "%  \u2192  B " + common::fixed(b, 2) + "%";
  k.tone = worse_when_higher(a, b, 0.05);
  set_fractions(k, a, b);
  return k;
}

// Works like the loss comparison with one decimal, so the zero test is 0.05, and with a 2 ms band:
// 10 to 11.5 shows "+1.5 ms" in a neutral tone.
KpiComparison jitter_comparison(double a, double b, const orvex::i18n::Catalog& catalog) {
  KpiComparison k;
  const double d = b - a;
  k.label = catalog.lookup("cmp.kpi_jitter");
  k.value = common::fixed(b, 1) + " ms";
  k.delta = std::abs(d) < 0.05 ? "0.0 ms" : signed_fixed(d, 1) + " ms";
  k.caption = "A " + common::fixed(a, 1) + " ms  \u2192  B " + common::fixed(b, 1) + " ms";
  k.tone = worse_when_higher(a, b, 2.0);
  set_fractions(k, a, b);
  return k;
}

// Either time may be absent, and a band comparison makes sense only when both exist. A time that
// only B has counts as a gain, and one that only A has as a loss, whatever its size.
KpiComparison idr_comparison(std::optional<double> a, std::optional<double> b, const orvex::i18n::Catalog& catalog) {
  KpiComparison k;
  const auto ms = [](std::optional<double> v) { return v ? common::fixed(*v, 0) + " ms" : std::string(kDash); };
  k.label = catalog.lookup("cmp.kpi_idr");
  k.value = ms(b);
  if (a && b) {
    const double d = *b - *a;
    // The delta keeps one decimal although the values are whole milliseconds, so it can show a
    // change that the rounded values hide.
    k.delta = std::abs(d) < 0.05 ? "0.0 ms" : signed_fixed(d, 1) + " ms";
    k.tone = worse_when_higher(*a, *b, 25.0);
  } else if (b) {
    k.delta = "NEW";
    k.tone = Tone::success;
  } else if (a) {
    k.delta = "LOST";
    k.tone = Tone::danger;
  } else {
    k.delta = std::string(kDash);
    k.tone = Tone::neutral;
  }
  k.caption = "A " + ms(a) + "  \u2192  B " + ms(b);
  // An absent time counts as 0 here, so its bar is empty and the other one full.
  set_fractions(k, a.value_or(0), b.value_or(0));
  return k;
}

// Tone and delta compare the corrupted counts alone; the totals appear only in the texts. Going
// from 2/100 to 3/1000 is therefore "+1" and danger.
KpiComparison corrupt_comparison(std::uint64_t a_corrupted, std::uint64_t a_total, std::uint64_t b_corrupted,
                                 std::uint64_t b_total, const orvex::i18n::Catalog& catalog) {
  KpiComparison k;
  k.label = catalog.lookup("cmp.kpi_corrupt");
  k.value = std::to_string(b_corrupted) + " / " + std::to_string(b_total);
  if (a_corrupted == b_corrupted) {
    k.delta = "0";
    k.tone = Tone::neutral;
  } else if (b_corrupted > a_corrupted) {
    // The counts are unsigned, so each branch subtracts the smaller from the larger and writes the
    // sign itself. A plain B minus A would wrap when B is lower.
    k.delta = "+" + std::to_string(b_corrupted - a_corrupted);
    k.tone = Tone::danger;
  } else {
    k.delta = "-" + std::to_string(a_corrupted - b_corrupted);
    k.tone = Tone::success;
  }
  k.caption = "A " + std::to_string(a_corrupted) + "/" + std::to_string(a_total) + "  \u2192  B " + std::to_string(b_corrupted) +
              "/" + std::to_string(b_total);
  set_fractions(k, double(a_corrupted), double(b_corrupted));
  return k;
}

// The array order is loss, jitter, IDR, corruption. The corruption call takes four counts of one
// type, so a swapped pair would compile unnoticed.
std::array<KpiComparison, 4> kpi_comparisons(const domain::StreamSession& a, const domain::StreamSession& b,
                                             const orvex::i18n::Catalog& catalog) {
  return {loss_comparison(a.loss_ratio_pct(), b.loss_ratio_pct(), catalog),
          jitter_comparison(a.peak_jitter_ms(), b.peak_jitter_ms(), catalog),
          idr_comparison(a.video_spec.time_to_first_idr_ms, b.video_spec.time_to_first_idr_ms, catalog),
          corrupt_comparison(a.video_spec.corrupted_frames, a.video_spec.total_frames, b.video_spec.corrupted_frames,
                             b.video_spec.total_frames, catalog)};
}

// Neutral has no case of its own and falls to the theme's accent.
Color kpi_tone_colour(Tone tone, const orvex::Theme& theme) {
  const CompareColors c = compare_colors(theme.dark);
  switch (tone) {
    case Tone::success: return c.success;
    case Tone::danger: return c.danger;
    case Tone::warning: return c.amber;
    default: return theme.accent;
  }
}

// Up to 4 rows stay at the 96 minimum, 10 rows give 219, and from 11 on the height is held at 230.
float table_height(std::size_t rows) { return std::max(std::min(float(rows) * 21.5f + 4, 230.0f), 96.0f); }

std::string_view delta_key(DeltaStatus delta) {
  switch (delta) {
    case DeltaStatus::Same: return "exp.badge_same";
    case DeltaStatus::Improved: return "exp.badge_improved";
    case DeltaStatus::Regressed: return "exp.badge_regressed";
    case DeltaStatus::Changed: return "exp.badge_changed";
  }
  // Reached only by a value outside the enumerators, which is then treated as unchanged.
  return "exp.badge_same";
}

// These words are fixed, so the delta column of the Markdown reads the same in every interface
// language, unlike the keys from delta_key.
std::string_view delta_markdown(DeltaStatus delta) {
  switch (delta) {
    case DeltaStatus::Same: return "SAME";
    case DeltaStatus::Improved: return "IMPROVED";
    case DeltaStatus::Regressed: return "REGRESSED";
    case DeltaStatus::Changed: return "CHANGED";
  }
  return "SAME";
}

Tone delta_tone(DeltaStatus delta) {
  switch (delta) {
    case DeltaStatus::Same: return Tone::neutral;
    case DeltaStatus::Improved: return Tone::success;
    case DeltaStatus::Regressed: return Tone::danger;
    case DeltaStatus::Changed: return Tone::accent;
  }
  return Tone::neutral;
}

// The report's English metric name serves as the lookup key and must match exactly. A metric
// renamed or added in the report without an entry here still appears, but untranslated.
std::string metric_label(const orvex::i18n::Catalog& catalog, std::string_view metric) {
  static constexpr std::pair<std::string_view, std::string_view> kMetrics[] = {
      {"Failure Boundary", "cmp.m_boundary"}, {"Negotiated Mode", "cmp.m_mode"},   {"Time to First RTP", "cmp.m_first_rtp"},
      {"Time to First IDR", "cmp.m_first_idr"}, {"Video Stream Spec", "cmp.m_spec"}, {"GOP Interval", "cmp.m_gop"},
      {"RTP Packet Loss", "cmp.m_loss"},      {"Peak RTP Jitter", "cmp.m_jitter"}, {"Media Bitrate", "cmp.m_bitrate"},
      {"Corrupted Frames", "cmp.m_corrupt"},
  };
  for (const auto& [text, key] : kMetrics) {
    if (text == metric) return std::string(catalog.lookup(key));
  }
  return std::string(metric);
}

// Same exact-match rule and fallback as metric_label.
std::string category_label(const orvex::i18n::Catalog& catalog, std::string_view category) {
  static constexpr std::pair<std::string_view, std::string_view> kCategories[] = {
      {"Verdict", "cmp.cat_verdict"}, {"Transport", "cmp.cat_transport"}, {"Startup", "cmp.cat_startup"},
      {"Codec", "cmp.cat_codec"},     {"Network", "cmp.cat_network"},     {"GOP X-Ray", "cmp.cat_gop"},
  };
  for (const auto& [text, key] : kCategories) {
    if (text == category) return std::string(catalog.lookup(key));
  }
  return std::string(category);
}

// Only the title and the two endpoint names come from the catalogue; the table headings and the
// word Summary are fixed English. Rows keep the report's order.
std::string diff_markdown(const orvex::i18n::Catalog& catalog, const domain::compare::ComparisonReport& report) {
  const auto inert = [](std::string_view text) { return backend::exports::markdown_inert_text(text); };
  std::string md;
  md += "# " + std::string(catalog.lookup("exp.compare_title")) + "\n\n";
  // The labels and values carry the cameras' and captures' own texts (URL paths, codec and
  // transport names), which must show as written where the diff is pasted.
  md += "- **" + std::string(catalog.lookup("exp.col_baseline_a")) + "**: " + inert(report.baseline_label) + "\n";
  md += "- **" + std::string(catalog.lookup("exp.col_active_b")) + "**: " + inert(report.active_label) + "\n";
  // The blank line written after the summary ends the list, so the table starts as a block of its
  // own.
  md += "- **Summary**: " + report.summary + "\n\n";
  md += "| Category | Metric | Baseline A | Active B | Delta |\n";
  md += "|---|---|---|---|---|\n";
  for (const auto& row : report.rows) {
    md += "| " + std::string(row.category) + " | " + row.metric + " | " + inert(row.baseline) + " | " + inert(row.active) + " | " +
          std::string(delta_markdown(row.delta)) + " |\n";
  }
  return md;
}

}  // namespace korvane::ui::compare
