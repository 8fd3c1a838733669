/*
 * Pins the whole comparison of two fixed sample sessions: the order of the rows, the texts in both
 * columns, the status of each row, the totals and the summary. The expected table is matched to
 * the report by position, so a new, dropped or moved metric has to be changed in both. A second
 * run with the arguments swapped checks the opposite direction.
 */
#include <gtest/gtest.h>

#include "domain/compare/comparison.hpp"
#include "domain/samples/sample_sessions.hpp"

namespace korvane::domain::compare {
namespace {

TEST(SampleComparison, BaselineAgainstFieldSample) {
  const ComparisonReport r = compare_sessions(samples::baseline_sample(), samples::field_sample());
  struct Expected {
    const char* metric;
    const char* baseline;
    const char* active;
    DeltaStatus delta;
  };
  // Kept in a named string because the rows store only its c_str() pointer, so it must outlive the
  // table.
  const std::string spec = "H264 \u00B7 1920\u00D71080 \u00B7 High@L4.0 \u00B7 25.0 fps";
  const Expected rows[] = {
      {"Failure Boundary", "HEALTHY", "TRANSPORT", DeltaStatus::Regressed},
      {"Negotiated Mode", "RTP/AVP/TCP (interleaved 0-1)", "RTP/AVP/TCP (interleaved 0-1)", DeltaStatus::Same},
      {"Time to First RTP", "62 ms", "89 ms", DeltaStatus::Regressed},
      {"Time to First IDR", "96 ms", "142 ms", DeltaStatus::Regressed},
      {"Video Stream Spec", spec.c_str(), spec.c_str(), DeltaStatus::Same},
      {"GOP Interval", "25 f (1.00 s)", "25 f (1.00 s)", DeltaStatus::Same},
      {"RTP Packet Loss", "0 (0.00%)", "6 (0.97%)", DeltaStatus::Regressed},
      {"Peak RTP Jitter", "3.4 ms", "28.4 ms", DeltaStatus::Regressed},
      {"Media Bitrate", "3680 kbps", "3640 kbps", DeltaStatus::Same},
      {"Corrupted Frames", "0 / 64", "11 / 64", DeltaStatus::Regressed},
  };
  // Stops the test here, since the loop below indexes ten rows.
  ASSERT_EQ(r.rows.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(r.rows[i].metric, rows[i].metric);
    EXPECT_EQ(r.rows[i].baseline, rows[i].baseline) << rows[i].metric;
    EXPECT_EQ(r.rows[i].active, rows[i].active) << rows[i].metric;
    EXPECT_EQ(r.rows[i].delta, rows[i].delta) << rows[i].metric;
  }
  // Matches the six Regressed rows above; bitrate falls from 3680 to 3640 kbps, about 1%, and
  // still counts as Same.
  EXPECT_EQ(r.regressed, 6u);
  EXPECT_EQ(r.improved, 0u);
  EXPECT_EQ(r.changed, 0u);
  EXPECT_EQ(r.summary, "6 metric(s) regressed compared to Baseline A.");
  EXPECT_EQ(r.baseline_label, "Baseline A \u00B7 Wired PoE TCP (Healthy 0% Loss)");
  EXPECT_EQ(r.active_label, "Field Sample \u00B7 1080p H.264 (UDP Blocked + Burst Loss)");

  const ComparisonReport reverse = compare_sessions(samples::field_sample(), samples::baseline_sample());
  EXPECT_EQ(reverse.summary, "6 metric(s) improved compared to Baseline A.");
}

}  // namespace
}  // namespace korvane::domain::compare
