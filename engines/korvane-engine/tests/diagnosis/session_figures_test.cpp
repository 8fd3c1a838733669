/*
 * Checks the figures a StreamSession works out from what it holds, on sessions built by hand, so
 * no probe or capture runs. Each test fills just the fields its figure reads and calls the
 * accessors on the result. Packet, loss and bitrate figures come from rtp_metrics, with the stored
 * packet rows standing in for the received count while there are no metrics. Peak jitter also
 * looks at the telemetry series, and the text figures come from video_spec and from the kind of
 * source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "domain/stream_session.hpp"

namespace korvane::domain {
namespace {

// Jitter and bitrate default to zero, which adds nothing to a peak or a sum, so a test about
// counts can leave them out.
RtpStreamMetrics stream(std::uint64_t packets, std::uint64_t lost, double jitter_ms = 0, double bitrate_kbps = 0) {
  RtpStreamMetrics m;
  m.packet_count = packets;
  m.lost_packets = lost;
  m.jitter_ms = jitter_ms;
  m.bitrate_kbps = bitrate_kbps;
  return m;
}

TEST(SessionFigures, EmptySessionHoldsNothingButItsId) {
  const StreamSession s = StreamSession::empty();
  StreamSession expected;
  expected.session_id = "ready";
  // Comparing with a default session that differs only in its id makes this fail when empty()
  // starts to fill in some other compared field.
  EXPECT_EQ(s, expected);
  EXPECT_TRUE(std::holds_alternative<ProbeSource::Empty>(s.source.value));
  EXPECT_EQ(s.source_label(), "Live Camera Monitor");
  EXPECT_EQ(s.display_target(), "");
  EXPECT_EQ(s.video_spec_summary(), "No video metadata");
  EXPECT_EQ(s.resolution_text(), std::nullopt);
}

TEST(SessionFigures, StoredRowsCountWhenThereAreNoMetrics) {
  StreamSession s;
  s.rtp_packets.resize(250);
  // Without metrics the received count is the number of stored rows, here 250. Rows say nothing
  // about gaps, so loss stays at zero.
  EXPECT_EQ(s.received_rtp_packets(), 250u);
  EXPECT_EQ(s.total_lost_packets(), 0u);
  EXPECT_EQ(s.loss_ratio_pct(), 0.0);
  EXPECT_EQ(s.peak_jitter_ms(), 0.0);
  EXPECT_EQ(s.total_bitrate_kbps(), 0.0);
}

TEST(SessionFigures, MetricsAddUpOverStreams) {
  StreamSession s;
  s.rtp_packets.resize(5);  // ignored once metrics exist
  s.rtp_metrics = {stream(900, 0, 4.0, 1500.0), stream(100, 100, 12.5, -20.0)};
  EXPECT_EQ(s.received_rtp_packets(), 1000u);
  EXPECT_EQ(s.total_lost_packets(), 100u);
  // The ratio is taken of the packets expected, received plus lost: 100 of 1000 + 100 is about
  // 9.09%. Dividing by the received count alone would give 10%.
  EXPECT_DOUBLE_EQ(s.loss_ratio_pct(), 100.0 * 100.0 / 1100.0);
  EXPECT_EQ(s.peak_jitter_ms(), 12.5);
  // The second stream's -20.0 is left out, not subtracted, so the total is 1500 and not 1480.
  EXPECT_EQ(s.total_bitrate_kbps(), 1500.0);
}

TEST(SessionFigures, NegativeAndNanValuesCountAsNothing) {
  StreamSession s;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each figure gets one NaN and one negative value, in opposite orders, because a comparison with
  // NaN is false on either side and a plain sum would turn into NaN.
  s.rtp_metrics = {stream(0, 0, -3.0, nan), stream(0, 0, nan, -5.0)};
  EXPECT_EQ(s.peak_jitter_ms(), 0.0);
  EXPECT_EQ(s.total_bitrate_kbps(), 0.0);
  EXPECT_EQ(s.loss_ratio_pct(), 0.0);  // nothing received, nothing lost
}

// The scope draws the telemetry series; a stream's metric is only its last jitter value.
TEST(SessionFigures, PeakJitterIsTheHighestOfTheSeriesAndTheMetrics) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> metrics;
    std::vector<double> series;
    double peak;
  } cases[] = {
      {"settled metric, excursion in the series", {0.0}, {0.4, 5.2, 1.1}, 5.2},
      {"metric above every sample", {12.5}, {3.0, 4.0}, 12.5},
      {"series without metrics", {}, {2.0, 7.5}, 7.5},
      {"NaN samples are skipped", {1.0}, {nan, 3.5}, 3.5},
      {"nothing above zero", {-1.0}, {0.0, nan}, 0.0},
  };
  for (const auto& c : cases) {
    StreamSession s;
    for (const double jitter : c.metrics) s.rtp_metrics.push_back(stream(100, 0, jitter));
    for (const double jitter : c.series) {
      TelemetryPoint point;
      point.jitter_ms = jitter;
      s.telemetry.push_back(point);
    }
    // Exact equality is sound here because the peak is one of the input values or zero, picked and
    // not calculated. In the first case the metric has settled at 0.0 while the series reached
    // 5.2, so 5.2 is the peak.
    EXPECT_EQ(s.peak_jitter_ms(), c.peak) << c.name;
  }
}

TEST(SessionFigures, CodecFamily) {
  struct Case {
    const char* codec;
    const char* family;
  };
  // Only the whole words HEVC and H265, in upper, lower or mixed case, give h265. Everything else
  // falls back to h264, including an empty codec, "H.265" and "HEVC " with its trailing blank. The
  // first entry spells out Case because the list's element type cannot be deduced from bare
  // braces.
  for (const Case c : {Case{"HEVC", "h265"}, {"H265", "h265"}, {"hEvC", "h265"}, {"h265", "h265"}, {"H.265", "h264"},
                       {"hvc1", "h264"}, {"", "h264"}, {"H264", "h264"}, {"HEVC ", "h264"}}) {
    StreamSession s;
    s.video_spec.codec = c.codec;
    EXPECT_EQ(s.codec_family(), c.family) << c.codec;
  }
}

TEST(SessionFigures, VideoSpecSummary) {
  StreamSession s;
  s.video_spec.codec = "H264";
  s.video_spec.width = 1920;
  s.video_spec.height = 1080;
  s.video_spec.profile = "High";
  s.video_spec.fps_estimate = 25.0;
  EXPECT_EQ(s.video_spec_summary(), "H264 \u00B7 1920\u00D71080 \u00B7 High \u00B7 25.0 fps");
  EXPECT_EQ(s.resolution_text(), "1920\u00D71080");

  s.video_spec.level = "L4.1";
  EXPECT_EQ(s.video_spec_summary(), "H264 \u00B7 1920\u00D71080 \u00B7 High@L4.1 \u00B7 25.0 fps");

  // 12.25 is exact in binary, so this is a true tie and prints as 12.2.
  s.video_spec.fps_estimate = 12.25;  // ties go to the even digit
  // A width without a height is no resolution, so that part drops out of the summary together with
  // its separator.
  s.video_spec.height.reset();
  EXPECT_EQ(s.video_spec_summary(), "H264 \u00B7 High@L4.1 \u00B7 12.2 fps");
  EXPECT_EQ(s.resolution_text(), std::nullopt);

  StreamSession bare;
  // The lower-case "unknown" counts as no codec at all. The match is case-sensitive, so "Unknown"
  // below is shown as it stands.
  bare.video_spec.codec = "unknown";
  bare.video_spec.level = "L4.0";  // a level alone adds nothing
  EXPECT_EQ(bare.video_spec_summary(), "No video metadata");
  bare.video_spec.codec = "Unknown";
  EXPECT_EQ(bare.video_spec_summary(), "Unknown");
}

TEST(SessionFigures, LabelsAndTargetsBySource) {
  StreamSession s;
  s.source.value = ProbeSource::PacketCapture{"cam.pcap", "pcap", 12};
  EXPECT_EQ(s.source_label(), "cam.pcap");
  EXPECT_EQ(s.display_target(), "capture://cam.pcap");

  s.source.value = ProbeSource::SessionFile{"old.kvsession"};
  EXPECT_EQ(s.source_label(), "old.kvsession");
  EXPECT_EQ(s.display_target(), "session://old.kvsession");

  s.source.value = ProbeSource::LiveRtsp{"rtsp://192.0.2.1:554/live", TransportPreference::Tcp, "ua", std::nullopt};
  EXPECT_EQ(s.source_label(), "rtsp://192.0.2.1:554/live");
  EXPECT_EQ(s.display_target(), "rtsp://192.0.2.1:554/live");

  s.source.value = ProbeSource::Sample{"Scenario"};
  EXPECT_EQ(s.source_label(), "Scenario");
  const std::string target = s.display_target();
  // rfind from position 0 can match only at the start, which makes this a prefix test. The host is
  // left open; what is fixed is the port, the path and, below, that the scenario's name does not
  // change the target.
  EXPECT_EQ(target.rfind("rtsp://", 0), 0u);
  EXPECT_NE(target.find(":554/Streaming/Channels/101"), std::string::npos);
  s.source.value = ProbeSource::Sample{"Another"};
  EXPECT_EQ(s.display_target(), target);
}

}  // namespace
}  // namespace korvane::domain
