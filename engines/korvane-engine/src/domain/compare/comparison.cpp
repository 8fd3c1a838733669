/*
 * Compares two sessions metric by metric and words the outcome. compare_sessions condenses each
 * session to a Side with its diagnosis and packet count, rows_of builds the table with one verdict
 * per row, and the tallies of those verdicts choose the summary sentence. Side a is the baseline
 * throughout, so Improved means that the active session did better. In the lower-is-better rows a
 * missing measurement counts as worse than a present one, which keeps a session without media from
 * passing for a perfect one.
 */
#include "domain/compare/comparison.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "common/decimal.hpp"
#include "common/unicode_whitespace.hpp"
#include "domain/diagnosis/diagnosis.hpp"

namespace korvane::domain::compare {
namespace {

constexpr std::string_view kDash = "\u2014";
constexpr std::string_view kNoMedia = "\u2014 (no media)";
constexpr std::string_view kNoFrames = "\u2014 (no frames)";

// What the comparison needs of one side, computed once.
struct Side {
  // A reference, not a copy: a Side must not outlive the session it was built from.
  const StreamSession& session;
  diagnosis::Diagnosis verdict;
  std::uint64_t received;
  bool has_media() const { return received > 0; }
};

Side side_of(const StreamSession& session) {
  return Side{session, diagnosis::diagnose(session), session.received_rtp_packets()};
}

// Higher is worse. The ranks are spelled out so that the verdict row does not hang on the numeric
// order of the Severity enumerators; a value outside them ranks with Error.
int health_rank(Severity severity) {
  switch (severity) {
    case Severity::Ok: return 0;
    case Severity::Info: return 1;
    case Severity::Warning: return 2;
    case Severity::Error: return 3;
  }
  return 3;
}

// Judges severity alone: two Errors at different boundaries are Same, although the row shows two
// different names.
DeltaStatus health_delta(const Side& a, const Side& b) {
  const int ra = health_rank(a.verdict.severity);
  const int rb = health_rank(b.verdict.severity);
  if (rb < ra) return DeltaStatus::Improved;
  if (rb > ra) return DeltaStatus::Regressed;
  return DeltaStatus::Same;
}

// Both comparisons are strict, so a difference of exactly the margin counts as the same.
DeltaStatus lower_is_better(std::optional<double> a, std::optional<double> b, double margin) {
  // With a margin of 15, 120 against 100 is Improved because 120 > 115, while 115 against 100
  // stays Same.
  if (a && b) {
    if (*a > *b + margin) return DeltaStatus::Improved;
    if (*b > *a + margin) return DeltaStatus::Regressed;
    return DeltaStatus::Same;
  }
  // Only one side was measured: losing the value is a regression, gaining it an improvement, and
  // the margin plays no part.
  if (a) return DeltaStatus::Regressed;
  if (b) return DeltaStatus::Improved;
  return DeltaStatus::Same;
}

DeltaStatus text_delta(std::string_view a, std::string_view b) {
  return a == b ? DeltaStatus::Same : DeltaStatus::Changed;
}

// Once both sides carry media, neither a higher nor a lower bitrate is better, so a shift is
// merely Changed. The limit is inclusive: 2000 against 2050 kbps is Changed, 2000 against 2049 is
// Same. Media on one side only is judged first, as a gain or a loss.
DeltaStatus bitrate_delta(const Side& a, const Side& b) {
  if (a.has_media() && !b.has_media()) return DeltaStatus::Regressed;
  if (b.has_media() && !a.has_media()) return DeltaStatus::Improved;
  const double difference = std::fabs(a.session.total_bitrate_kbps() - b.session.total_bitrate_kbps());
  return difference >= 50.0 ? DeltaStatus::Changed : DeltaStatus::Same;
}

std::string millis_or_dash(std::optional<double> ms) {
  return ms ? common::fixed(*ms, 0) + " ms" : std::string(kDash);
}

// Hides the figure of a side that received no packets. Passed on as a number, a loss or jitter of
// zero would beat any real measurement in lower_is_better.
std::optional<double> when_media(const Side& side, double value) {
  return side.has_media() ? std::optional<double>(value) : std::nullopt;
}

std::string loss_text(const Side& side) {
  if (!side.has_media()) return std::string(kNoMedia);
  return std::to_string(side.session.total_lost_packets()) + " (" + common::fixed(side.session.loss_ratio_pct(), 2) +
         "%)";
}

std::string jitter_text(const Side& side) {
  if (!side.has_media()) return std::string(kNoMedia);
  return common::fixed(side.session.peak_jitter_ms(), 1) + " ms";
}

// The frame counterpart of when_media: zero corrupted frames out of zero frames is no result, not
// a good one.
std::optional<double> corrupted_when_framed(const Side& side) {
  const auto& spec = side.session.video_spec;
  return spec.total_frames > 0 ? std::optional<double>(static_cast<double>(spec.corrupted_frames)) : std::nullopt;
}

std::string corrupted_text(const Side& side) {
  const auto& spec = side.session.video_spec;
  if (spec.total_frames == 0) return std::string(kNoFrames);
  return std::to_string(spec.corrupted_frames) + " / " + std::to_string(spec.total_frames);
}

// The numeric deltas are taken from the raw figures and not from the formatted texts, so rounding
// in a text neither hides nor creates a difference. Two sides may therefore look different and
// still be Same within the margin.
std::vector<ComparisonRow> rows_of(const Side& a, const Side& b) {
  const auto& sa = a.session;
  const auto& sb = b.session;
  const auto& va = sa.video_spec;
  const auto& vb = sb.video_spec;
  const std::string summary_a = sa.video_spec_summary();
  const std::string summary_b = sb.video_spec_summary();

  std::vector<ComparisonRow> rows;
  rows.reserve(10);
  rows.push_back({"Failure Boundary", std::string(display_name(a.verdict.boundary)),
                  std::string(display_name(b.verdict.boundary)), "Verdict", health_delta(a, b)});
  rows.push_back({"Negotiated Mode", text_or_dash(sa.transport_used), text_or_dash(sb.transport_used), "Transport",
                  text_delta(sa.transport_used, sb.transport_used)});
  rows.push_back({"Time to First RTP", millis_or_dash(va.time_to_first_rtp_ms), millis_or_dash(vb.time_to_first_rtp_ms),
                  "Startup", lower_is_better(va.time_to_first_rtp_ms, vb.time_to_first_rtp_ms, 15.0)});
  rows.push_back({"Time to First IDR", millis_or_dash(va.time_to_first_idr_ms), millis_or_dash(vb.time_to_first_idr_ms),
                  "Startup", lower_is_better(va.time_to_first_idr_ms, vb.time_to_first_idr_ms, 25.0)});
  rows.push_back({"Video Stream Spec", summary_a, summary_b, "Codec", text_delta(summary_a, summary_b)});
  // The frame count is shown but only the duration is compared.
  rows.push_back({"GOP Interval", format_gop(va.gop_frames, va.gop_ms), format_gop(vb.gop_frames, vb.gop_ms), "Codec",
                  lower_is_better(va.gop_ms, vb.gop_ms, 100.0)});
  // The margin is in percentage points: 0.10% against 0.04% is Improved, since 0.10 > 0.09.
  rows.push_back({"RTP Packet Loss", loss_text(a), loss_text(b), "Network",
                  lower_is_better(when_media(a, sa.loss_ratio_pct()), when_media(b, sb.loss_ratio_pct()), 0.05)});
  rows.push_back({"Peak RTP Jitter", jitter_text(a), jitter_text(b), "Network",
                  lower_is_better(when_media(a, sa.peak_jitter_ms()), when_media(b, sb.peak_jitter_ms()), 2.0)});
  rows.push_back({"Media Bitrate", common::fixed(sa.total_bitrate_kbps(), 0) + " kbps",
                  common::fixed(sb.total_bitrate_kbps(), 0) + " kbps", "Network", bitrate_delta(a, b)});
  // The counts are whole numbers, so a margin of 0.5 lets a single frame decide. Totals are not
  // weighed: 3 / 100 against 2 / 50 is Improved.
  rows.push_back({"Corrupted Frames", corrupted_text(a), corrupted_text(b), "GOP X-Ray",
                  lower_is_better(corrupted_when_framed(a), corrupted_when_framed(b), 0.5)});
  return rows;
}

// The mixed case has to be tested first, because the single-direction sentences below name only
// their own count. Changed rows are mentioned in the mixed sentence, or when nothing improved or
// regressed.
std::string summary_of(const ComparisonReport& r) {
  if (r.regressed > 0 && r.improved > 0) {
    return "Mixed delta: " + std::to_string(r.improved) + " improved, " + std::to_string(r.regressed) + " regressed, " +
           std::to_string(r.changed) + " changed.";
  }
  if (r.regressed > 0) return std::to_string(r.regressed) + " metric(s) regressed compared to Baseline A.";
  if (r.improved > 0) return std::to_string(r.improved) + " metric(s) improved compared to Baseline A.";
  if (r.changed > 0) return std::to_string(r.changed) + " stream characteristic(s) differ with equal health.";
  return "Active session matches Baseline A across all measured stream metrics.";
}

}  // namespace

std::string_view to_text(DeltaStatus delta) {
  // Indexed by the enumerator's value, so the texts must follow the order of DeltaStatus and grow
  // with it.
  static constexpr std::array<std::string_view, 4> kTexts = {"Same", "Improved", "Regressed", "Changed"};
  return kTexts[static_cast<std::size_t>(delta)];
}

ComparisonReport compare_sessions(const StreamSession& baseline, const StreamSession& active) {
  const Side a = side_of(baseline);
  const Side b = side_of(active);

  ComparisonReport report;
  report.rows = rows_of(a, b);
  for (const auto& row : report.rows) {
    if (row.delta == DeltaStatus::Improved) ++report.improved;
    if (row.delta == DeltaStatus::Regressed) ++report.regressed;
    if (row.delta == DeltaStatus::Changed) ++report.changed;
  }
  // Reads the tallies, so it has to come after the loop.
  report.summary = summary_of(report);
  report.baseline_label = baseline.source_label();
  report.active_label = active.source_label();
  return report;
}

// 50 frames and 2000 ms give "50 f (2.00 s)"; with one of them missing only the other is shown,
// and with neither a dash.
std::string format_gop(std::optional<std::uint64_t> gop_frames, std::optional<double> gop_ms) {
  if (gop_frames && gop_ms) {
    return std::to_string(*gop_frames) + " f (" + common::fixed(*gop_ms / 1000.0, 2) + " s)";
  }
  if (gop_frames) return std::to_string(*gop_frames) + " f";
  if (gop_ms) return common::fixed(*gop_ms / 1000.0, 2) + " s";
  return std::string(kDash);
}

// Trimming only decides whether the text is blank; any other text is returned with its outer
// spaces intact.
std::string text_or_dash(std::string_view text) {
  return common::trim_unicode_whitespace(text).empty() ? std::string(kDash) : std::string(text);
}

}  // namespace korvane::domain::compare
