/*
 * Pins down how two stream sessions are compared, row by row. Tests start from one healthy session
 * or an empty one, change a few values, run compare_sessions and look up rows by their metric
 * name. They fix the displayed text, the margin beyond which a difference counts, and how absent
 * values rank against present ones. The first session passed is always the baseline and the second
 * the active one, so swapping them turns an improvement into a regression.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domain/compare/comparison.hpp"

namespace korvane::domain::compare {
namespace {

// A healthy session with media, frames and startup times.
StreamSession measured() {
  StreamSession s;
  s.source.value = ProbeSource::Sample{"A"};
  s.transport_used = "RTP/AVP/TCP;unicast;interleaved=0-1";
  // One successful PLAY exchange is part of what makes this session healthy, next to media,
  // parameter sets and IDR frames.
  s.handshake.push_back({"hs-1", "PLAY", "server -> client", "200 OK", 200, 10, 5, Severity::Ok, "", std::nullopt});
  RtpStreamMetrics m;
  // No packets are lost, so the tests can set a loss rate by changing lost_packets alone. The rate
  // is lost over received plus lost.
  m.packet_count = 1000;
  m.jitter_ms = 3.0;
  m.bitrate_kbps = 3000.0;
  s.rtp_metrics = {m};
  s.video_spec.codec = "H264";
  s.video_spec.parameter_sets = {"SPS", "PPS"};
  s.video_spec.idr_count = 2;
  s.video_spec.time_to_first_rtp_ms = 100.0;
  s.video_spec.time_to_first_idr_ms = 200.0;
  s.video_spec.gop_frames = 30;
  s.video_spec.gop_ms = 1000.0;
  s.video_spec.total_frames = 60;
  return s;
}

// The result refers into the report that was passed in. With a temporary report it must be used or
// copied within the same statement, as the callers here do.
const ComparisonRow& row(const ComparisonReport& r, std::string_view metric) {
  for (const auto& each : r.rows) {
    if (each.metric == metric) return each;
  }
  ADD_FAILURE() << "no row " << metric;
  // A static empty row gives the reference something lasting to point at, so a missing metric is
  // recorded as a failure and the test carries on.
  static const ComparisonRow none;
  return none;
}

TEST(Comparison, SessionAgainstItselfIsTheSame) {
  const StreamSession s = measured();
  const ComparisonReport r = compare_sessions(s, s);
  // The count is fixed so that a row added or dropped is noticed even if no other test names it.
  ASSERT_EQ(r.rows.size(), 10u);
  for (const auto& each : r.rows) EXPECT_EQ(each.delta, DeltaStatus::Same) << each.metric;
  EXPECT_EQ(r.improved + r.regressed + r.changed, 0u);
  EXPECT_EQ(r.summary, "Active session matches Baseline A across all measured stream metrics.");
  // The label comes from the name of the sample source set in measured().
  EXPECT_EQ(r.baseline_label, "A");
}

TEST(Comparison, TwoEmptySessions) {
  const ComparisonReport r = compare_sessions(StreamSession::empty(), StreamSession::empty());
  // The order of the rows is checked here too. Missing values have several forms: a bare dash, a
  // dash with a reason, a phrase for the video spec, and a plain zero for the bitrate.
  const std::vector<std::tuple<std::string, std::string, std::string_view>> expected = {
      {"Failure Boundary", "INCONCLUSIVE", "Verdict"},
      {"Negotiated Mode", "\u2014", "Transport"},
      {"Time to First RTP", "\u2014", "Startup"},
      {"Time to First IDR", "\u2014", "Startup"},
      {"Video Stream Spec", "No video metadata", "Codec"},
      {"GOP Interval", "\u2014", "Codec"},
      {"RTP Packet Loss", "\u2014 (no media)", "Network"},
      {"Peak RTP Jitter", "\u2014 (no media)", "Network"},
      {"Media Bitrate", "0 kbps", "Network"},
      {"Corrupted Frames", "\u2014 (no frames)", "GOP X-Ray"},
  };
  ASSERT_EQ(r.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [metric, value, category] = expected[i];
    EXPECT_EQ(r.rows[i].metric, metric);
    EXPECT_EQ(r.rows[i].baseline, value) << metric;
    EXPECT_EQ(r.rows[i].active, value) << metric;
    EXPECT_EQ(r.rows[i].category, category) << metric;
    EXPECT_EQ(r.rows[i].delta, DeltaStatus::Same) << metric;
  }
  EXPECT_EQ(r.baseline_label, "Live Camera Monitor");
  EXPECT_EQ(r.active_label, "Live Camera Monitor");
}

TEST(Comparison, ShownValues) {
  StreamSession s = measured();
  s.rtp_metrics[0].lost_packets = 1;
  // With one packet lost, 199 received make 200 expected, which gives the 0.50% below.
  s.rtp_metrics[0].packet_count = 199;
  s.rtp_metrics[0].jitter_ms = 12.25;
  s.rtp_metrics[0].bitrate_kbps = 2500.5;  // ties to the even digit
  // Like 12.25 and 2500.5 above, 12.5 is exact in binary and so a true tie. It is shown as 12, not
  // 13.
  s.video_spec.time_to_first_rtp_ms = 12.5;
  s.video_spec.corrupted_frames = 4;
  // Both sides are the same session, so reading the baseline column is enough.
  const ComparisonReport r = compare_sessions(s, s);
  EXPECT_EQ(row(r, "Failure Boundary").baseline, "NETWORK");
  EXPECT_EQ(row(r, "Negotiated Mode").baseline, "RTP/AVP/TCP;unicast;interleaved=0-1");
  EXPECT_EQ(row(r, "Time to First RTP").baseline, "12 ms");
  EXPECT_EQ(row(r, "Time to First IDR").baseline, "200 ms");
  EXPECT_EQ(row(r, "Video Stream Spec").baseline, "H264");
  EXPECT_EQ(row(r, "GOP Interval").baseline, "30 f (1.00 s)");
  EXPECT_EQ(row(r, "RTP Packet Loss").baseline, "1 (0.50%)");
  EXPECT_EQ(row(r, "Peak RTP Jitter").baseline, "12.2 ms");
  EXPECT_EQ(row(r, "Media Bitrate").baseline, "2500 kbps");
  EXPECT_EQ(row(r, "Corrupted Frames").baseline, "4 / 60");
}

TEST(Comparison, HealthRule) {
  StreamSession failing = measured();
  failing.rtp_metrics[0].jitter_ms = 40;
  // 50 lost against 1000 received is about 4.8%, on top of the high jitter.
  failing.rtp_metrics[0].lost_packets = 50;  // error, network
  EXPECT_EQ(row(compare_sessions(measured(), failing), "Failure Boundary").delta, DeltaStatus::Regressed);
  EXPECT_EQ(row(compare_sessions(failing, measured()), "Failure Boundary").delta, DeltaStatus::Improved);

  StreamSession transport = measured();
  transport.dual_transport = DualTransportSummary{};
  // Both transports were tried but only TCP is marked as working, which places the boundary at the
  // transport.
  transport.dual_transport->tcp_probed = transport.dual_transport->udp_probed = true;
  transport.dual_transport->tcp_ok = true;  // error, transport
  const ComparisonRow boundary = row(compare_sessions(transport, failing), "Failure Boundary");
  EXPECT_EQ(boundary.baseline, "TRANSPORT");
  EXPECT_EQ(boundary.active, "NETWORK");
  // The names of the boundaries differ, yet both verdicts are errors. The delta ranks severity
  // only, so this counts as Same.
  EXPECT_EQ(boundary.delta, DeltaStatus::Same);

  // Insufficient evidence (info) is healthier than a warning and less healthy than ok.
  StreamSession warned = measured();
  warned.rtp_metrics[0].jitter_ms = 30;
  EXPECT_EQ(row(compare_sessions(warned, StreamSession::empty()), "Failure Boundary").delta, DeltaStatus::Improved);
  // Together with the check above this places an empty session between a healthy one and a warned
  // one.
  EXPECT_EQ(row(compare_sessions(measured(), StreamSession::empty()), "Failure Boundary").delta, DeltaStatus::Regressed);
}

TEST(Comparison, LowerIsBetterMargins) {
  struct Case {
    std::optional<double> a;
    std::optional<double> b;
    DeltaStatus delta;
    const char* active_text;
  };
  // The margin is 15 ms and inclusive in both directions: 115 and 85 still match 100, while 116
  // and 84 do not. An absent time is worse than any present one, and two absent times are equal.
  const Case cases[] = {
      {100, 115, DeltaStatus::Same, "115 ms"},        {100, 116, DeltaStatus::Regressed, "116 ms"},
      {100, 84, DeltaStatus::Improved, "84 ms"},      {100, 85, DeltaStatus::Same, "85 ms"},
      {100, std::nullopt, DeltaStatus::Regressed, "\u2014"}, {std::nullopt, 100, DeltaStatus::Improved, "100 ms"},
      {std::nullopt, std::nullopt, DeltaStatus::Same, "\u2014"},
  };
  for (const auto& c : cases) {
    StreamSession a = measured();
    StreamSession b = measured();
    a.video_spec.time_to_first_rtp_ms = c.a;
    b.video_spec.time_to_first_rtp_ms = c.b;
    const ComparisonRow r = row(compare_sessions(a, b), "Time to First RTP");
    // The -1 only stands for an absent value in the failure message and plays no part in the
    // comparison.
    EXPECT_EQ(r.delta, c.delta) << c.a.value_or(-1) << " vs " << c.b.value_or(-1);
    EXPECT_EQ(r.active, c.active_text);
  }

  // IDR margin 25, GOP margin 100 on the duration only, corrupted frames margin 0.5.
  StreamSession a = measured();
  StreamSession b = measured();
  b.video_spec.time_to_first_idr_ms = 225.0;
  b.video_spec.gop_ms = 1100.0;
  // Far from the baseline's 30 frames, which shows that the frame count has no effect while the
  // durations stay within the margin.
  b.video_spec.gop_frames = 99;
  // Counts are whole numbers, so with a margin of 0.5 a single extra corrupted frame is already a
  // regression.
  b.video_spec.corrupted_frames = 1;
  ComparisonReport r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Time to First IDR").delta, DeltaStatus::Same);
  EXPECT_EQ(row(r, "GOP Interval").delta, DeltaStatus::Same);
  EXPECT_EQ(row(r, "Corrupted Frames").delta, DeltaStatus::Regressed);
  // Half a millisecond past each margin is enough to turn both rows.
  b.video_spec.time_to_first_idr_ms = 225.5;
  b.video_spec.gop_ms = 1100.5;
  r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Time to First IDR").delta, DeltaStatus::Regressed);
  EXPECT_EQ(row(r, "GOP Interval").delta, DeltaStatus::Regressed);

  // A GOP without a duration shows its frames but counts as absent.
  b.video_spec.gop_ms.reset();
  r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "GOP Interval").active, "99 f");
  EXPECT_EQ(row(r, "GOP Interval").delta, DeltaStatus::Regressed);

  // Frames absent on one side.
  b.video_spec.total_frames = 0;
  r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Corrupted Frames").active, "\u2014 (no frames)");
  EXPECT_EQ(row(r, "Corrupted Frames").delta, DeltaStatus::Regressed);
}

TEST(Comparison, LossAndJitterMargins) {
  StreamSession a = measured();
  StreamSession b = measured();
  // The baseline jitter is 3.0 ms, so 5.0 is a difference of 2.0 and still counts as Same. The 5.1
  // further down is the first value past it.
  b.rtp_metrics[0].jitter_ms = 5.0;  // exactly the margin
  // 1999 received and 1 lost make 2000 expected, which is where the 0.05% comes from.
  b.rtp_metrics[0].packet_count = 1999;
  b.rtp_metrics[0].lost_packets = 1;  // 0.05 %, within the margin
  ComparisonReport r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Peak RTP Jitter").delta, DeltaStatus::Same);
  EXPECT_EQ(row(r, "RTP Packet Loss").delta, DeltaStatus::Same);
  EXPECT_EQ(row(r, "RTP Packet Loss").active, "1 (0.05%)");
  b.rtp_metrics[0].jitter_ms = 5.1;
  // 2 lost out of 2001 is just under 0.10%, and that is already beyond the loss margin.
  b.rtp_metrics[0].lost_packets = 2;
  r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Peak RTP Jitter").delta, DeltaStatus::Regressed);
  EXPECT_EQ(row(r, "RTP Packet Loss").delta, DeltaStatus::Regressed);
  EXPECT_EQ(row(compare_sessions(b, a), "RTP Packet Loss").delta, DeltaStatus::Improved);
}

TEST(Comparison, MediaLostOnOneSide) {
  StreamSession a = measured();
  StreamSession b = measured();
  // Removing the stream altogether differs from measuring no loss: the baseline shows a real zero,
  // the active side a dash, and the dash ranks as worse.
  b.rtp_metrics.clear();
  const ComparisonReport r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "RTP Packet Loss").baseline, "0 (0.00%)");
  EXPECT_EQ(row(r, "RTP Packet Loss").active, "\u2014 (no media)");
  EXPECT_EQ(row(r, "Peak RTP Jitter").active, "\u2014 (no media)");
  EXPECT_EQ(row(r, "RTP Packet Loss").delta, DeltaStatus::Regressed);
  EXPECT_EQ(row(r, "Peak RTP Jitter").delta, DeltaStatus::Regressed);
  // Bitrate differences are otherwise neutral. Losing the media on one side is the exception and
  // has a direction.
  EXPECT_EQ(row(r, "Media Bitrate").delta, DeltaStatus::Regressed);
  EXPECT_EQ(row(compare_sessions(b, a), "Media Bitrate").delta, DeltaStatus::Improved);
}

TEST(Comparison, BitrateRule) {
  struct Case {
    double a;
    double b;
    bool media;
    DeltaStatus delta;
  };
  // The threshold is 50 kbps, and unlike the margins above it is exclusive: 49.9 is Same, exactly
  // 50 is Changed. Whether the rate rises or falls makes no difference, because a higher bitrate
  // is not better in itself.
  const Case cases[] = {
      {60, 0, false, DeltaStatus::Changed},   {3000, 3049.9, true, DeltaStatus::Same},
      {3000, 3050, true, DeltaStatus::Changed}, {3050, 3000, true, DeltaStatus::Changed},
      {49, 0, false, DeltaStatus::Same},
  };
  for (const auto& c : cases) {
    StreamSession a = measured();
    StreamSession b = measured();
    a.rtp_metrics[0].bitrate_kbps = c.a;
    b.rtp_metrics[0].bitrate_kbps = c.b;
    // Zero packets on both sides removes the media from both. The rates are then still compared by
    // the same threshold, so 60 against 0 is Changed and 49 against 0 is Same.
    if (!c.media) a.rtp_metrics[0].packet_count = b.rtp_metrics[0].packet_count = 0;
    EXPECT_EQ(row(compare_sessions(a, b), "Media Bitrate").delta, c.delta) << c.a << " vs " << c.b;
  }
}

TEST(Comparison, TextRules) {
  StreamSession a = measured();
  StreamSession b = measured();
  a.transport_used = "   ";
  b.transport_used = "";
  ComparisonReport r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Negotiated Mode").baseline, "\u2014");
  EXPECT_EQ(row(r, "Negotiated Mode").active, "\u2014");
  // Both sides are displayed as a dash, but the comparison uses the stored text, where three
  // spaces and nothing at all are different.
  EXPECT_EQ(row(r, "Negotiated Mode").delta, DeltaStatus::Changed);

  b = measured();
  b.video_spec.width = 1280;
  b.video_spec.height = 720;
  r = compare_sessions(a, b);
  EXPECT_EQ(row(r, "Video Stream Spec").active, "H264 \u00B7 1280\u00D7720");
  EXPECT_EQ(row(r, "Video Stream Spec").delta, DeltaStatus::Changed);
  // Only b was reset, so a still has its blank transport. That difference and the new picture size
  // make the two.
  EXPECT_EQ(r.summary, "2 stream characteristic(s) differ with equal health.");
}

TEST(Comparison, Summaries) {
  StreamSession a = measured();
  StreamSession b = measured();
  // 50 ms less than the baseline's 100, well past the margin of 15.
  b.video_spec.time_to_first_rtp_ms = 50.0;   // improved
  // 100 ms more than the baseline's 200, past the margin of 25.
  b.video_spec.time_to_first_idr_ms = 300.0;  // regressed
  EXPECT_EQ(compare_sessions(a, b).summary, "Mixed delta: 1 improved, 1 regressed, 0 changed.");
  // Back to the baseline value, so only the improvement is left and the summary no longer reads as
  // mixed.
  b.video_spec.time_to_first_idr_ms = 200.0;
  EXPECT_EQ(compare_sessions(a, b).summary, "1 metric(s) improved compared to Baseline A.");
  // The same pair in the other order: going from 50 to 100 ms is now a regression.
  const ComparisonReport r = compare_sessions(b, a);
  EXPECT_EQ(r.summary, "1 metric(s) regressed compared to Baseline A.");
  EXPECT_EQ(r.regressed, 1u);
  EXPECT_EQ(to_text(DeltaStatus::Regressed), "Regressed");
  EXPECT_EQ(to_text(DeltaStatus::Same), "Same");
  EXPECT_EQ(to_text(DeltaStatus::Improved), "Improved");
  EXPECT_EQ(to_text(DeltaStatus::Changed), "Changed");
}

TEST(Comparison, FormatGop) {
  EXPECT_EQ(format_gop(30, 1000.0), "30 f (1.00 s)");
  EXPECT_EQ(format_gop(30, std::nullopt), "30 f");
  // 2.125 s is another exact tie and goes to the even digit, 2.12. Without a frame count the
  // duration stands alone, with no brackets.
  EXPECT_EQ(format_gop(std::nullopt, 2125.0), "2.12 s");
  EXPECT_EQ(format_gop(std::nullopt, std::nullopt), "\u2014");
}

TEST(Comparison, TextOrDash) {
  EXPECT_EQ(text_or_dash(""), "\u2014");
  EXPECT_EQ(text_or_dash(" \t\r\n"), "\u2014");
  EXPECT_EQ(text_or_dash("\u00A0\u3000"), "\u2014");  // Unicode white space counts too
  // White space only decides whether the text counts as blank. Any other text comes back
  // unchanged, with its outer spaces kept.
  EXPECT_EQ(text_or_dash(" tcp "), " tcp ");
}

}  // namespace
}  // namespace korvane::domain::compare
