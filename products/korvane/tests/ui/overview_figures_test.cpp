// The overview's key-figure tiles and page widths, from the session's own figures.
#include <gtest/gtest.h>

#include "ui/overview/page_context.hpp"
#include "ui/overview/kpi_tiles.hpp"
#include "ui/overview/page_layout.hpp"

namespace korvane::ui::overview {
namespace {

using domain::StreamSession;
using orvex::Tone;

// Only the source is filled in. The rest keeps its defaults, so a test sets just the figures its
// tile reads and can expect zeros or dashes for what it leaves out.
StreamSession live_session() {
  StreamSession s;
  s.source.value = domain::ProbeSource::LiveRtsp{"rtsp://127.0.0.1:8554/cam", domain::TransportPreference::Tcp, "", {}};
  return s;
}

// With no packets received and none lost there is nothing to divide by. The loss must still read
// 0.00% in the success tone, not NaN or an error.
TEST(KpiTiles, EmptyFiguresReadZero) {
  const StreamSession s = live_session();
  const KpiTile rtp = rtp_tile(s, page_texts(orvex::i18n::Language::English));
  EXPECT_EQ(rtp.title, "RTP DELIVERY");
  EXPECT_EQ(rtp.icon, 170);
  EXPECT_EQ(rtp.value, "0.00%");
  EXPECT_EQ(rtp.badge, "0 lost");
  EXPECT_EQ(rtp.tone, Tone::success);
  EXPECT_EQ(rtp.detail, "0 pkts · 0.0 ms · 0 kbps");
}

TEST(KpiTiles, RtpDeliveryWithLoss) {
  StreamSession s = live_session();
  domain::RtpStreamMetrics m;
  m.packet_count = 990;
  m.lost_packets = 10;
  m.jitter_ms = 3.25;
  m.bitrate_kbps = 1234.5;
  s.rtp_metrics.push_back(m);
  const KpiTile rtp = rtp_tile(s, page_texts(orvex::i18n::Language::English));
  // Loss is taken over the packets expected, received plus lost: 10 / (990 + 10) = 1.00%. Dividing
  // by the 990 received would give 1.01%.
  EXPECT_EQ(rtp.value, "1.00%");
  EXPECT_EQ(rtp.badge, "10 lost");
  EXPECT_EQ(rtp.tone, Tone::danger);
  EXPECT_EQ(rtp.detail, "990 pkts · 3.2 ms · 1234 kbps");  // fixed decimals: ties to even
}

TEST(KpiTiles, StartupToneFollowsTheExactTime) {
  struct Case {
    std::optional<double> idr;
    const char* value;
    Tone tone;
  };
  // The tone is judged on the unrounded time. 400.0 and 400.4 both print as "400 ms", yet only the
  // first is within the limit, so a tone worked out from the rounded text would fail the second
  // row. A missing time has its own text and the danger tone.
  const Case cases[] = {
      {400.0, "400 ms", Tone::success},
      {400.4, "400 ms", Tone::warning},
      {12.0, "12 ms", Tone::success},
      {std::nullopt, "No IDR", Tone::danger},
  };
  for (const Case& c : cases) {
    StreamSession s = live_session();
    s.video_spec.time_to_first_idr_ms = c.idr;
    const KpiTile t = startup_tile(s, page_texts(orvex::i18n::Language::English));
    EXPECT_EQ(t.value, c.value);
    EXPECT_EQ(t.badge, "IDR");
    EXPECT_EQ(t.tone, c.tone) << c.value;
    EXPECT_EQ(t.icon, 177);
  }
}

TEST(KpiTiles, StartupDetail) {
  StreamSession s = live_session();
  EXPECT_EQ(startup_tile(s, page_texts(orvex::i18n::Language::English)).detail, "RTP — · GOP —");
  s.video_spec.gop_frames = 50;
  // The frame count is enough to show the GOP part. With no duration set, its seconds read 0.00
  // while the RTP time stays a dash.
  EXPECT_EQ(startup_tile(s, page_texts(orvex::i18n::Language::English)).detail, "RTP — · GOP 50f (0.00s)");
  s.video_spec.gop_ms = 2000;
  s.video_spec.time_to_first_rtp_ms = 41.6;
  EXPECT_EQ(startup_tile(s, page_texts(orvex::i18n::Language::English)).detail, "RTP 42 ms · GOP 50f (2.00s)");
}

TEST(KpiTiles, VideoBitstream) {
  StreamSession s = live_session();
  KpiTile t = video_tile(s, page_texts(orvex::i18n::Language::English));
  // Without a codec or a size the value stays empty, and the badge falls back to the word VIDEO.
  EXPECT_EQ(t.value, "");
  EXPECT_EQ(t.badge, "VIDEO");
  EXPECT_EQ(t.tone, Tone::accent);
  EXPECT_EQ(t.detail, "— · — fps · —");
  s.video_spec.codec = "H264";
  s.video_spec.width = 1920;
  t = video_tile(s, page_texts(orvex::i18n::Language::English));
  EXPECT_EQ(t.value, "H264");  // no height: the codec stands in
  s.video_spec.height = 1080;
  s.video_spec.profile = "High";
  s.video_spec.fps_estimate = 25;
  s.video_spec.chroma_format = "4:2:0";
  t = video_tile(s, page_texts(orvex::i18n::Language::English));
  // Once both dimensions are known the size takes over the value and the codec is shown in the
  // badge, so neither is lost.
  EXPECT_EQ(t.value, "1920×1080");
  EXPECT_EQ(t.badge, "H264");
  EXPECT_EQ(t.detail, "High · 25.0 fps · 4:2:0");
}

// With a dual-transport result the tile is decided by its two flags. Without one it falls back to
// the session's transport text and its message count.
TEST(KpiTiles, TransportMatrix) {
  struct Case {
    std::optional<std::pair<bool, bool>> dual;  // tcp ok, udp ok
    const char* used;
    const char* value;
    const char* badge;
    Tone tone;
    const char* detail;
  };
  // TCP is named whenever it worked, even if UDP did too, and UDP failing beside it is a warning.
  // The reverse, UDP alone, counts as plain success. When both fail, the detail drops the "pkts"
  // unit. In the fallback rows the match ignores case, as "rtp/avp/udp" shows, and a text that
  // names neither transport gives a dash.
  const Case cases[] = {
      {std::pair{true, false}, "", "TCP", "UDP Blocked", Tone::warning, "TCP: 120 pkts · UDP: 0 pkts"},
      {std::pair{true, true}, "", "TCP", "OK", Tone::success, "TCP: 120 pkts · UDP: 0 pkts"},
      {std::pair{false, true}, "", "UDP", "OK", Tone::success, "TCP: 120 pkts · UDP: 0 pkts"},
      {std::pair{false, false}, "", "NONE", "ERR", Tone::danger, "TCP: 120 · UDP: 0"},
      {std::nullopt, "RTP/AVP/TCP (interleaved)", "TCP", "RTSP", Tone::accent, "2 RTSP msgs"},
      {std::nullopt, "rtp/avp/udp (unicast)", "UDP", "RTSP", Tone::accent, "2 RTSP msgs"},
      {std::nullopt, "Legacy v1 .kvsession", "—", "RTSP", Tone::accent, "2 RTSP msgs"},
  };
  for (const Case& c : cases) {
    StreamSession s = live_session();
    s.transport_used = c.used;
    // Two default messages are enough, since the fallback detail shows just their number.
    s.messages.resize(2);
    if (c.dual) {
      domain::DualTransportSummary d;
      d.tcp_ok = c.dual->first;
      d.udp_ok = c.dual->second;
      // The UDP count keeps its default, which is the 0 expected in the details, even in the rows
      // where UDP is marked as working.
      d.tcp_rtp_packets = 120;
      s.dual_transport = d;
    }
    const KpiTile t = transport_tile(s, page_texts(orvex::i18n::Language::English));
    EXPECT_EQ(t.value, c.value) << c.used;
    EXPECT_EQ(t.badge, c.badge);
    EXPECT_EQ(t.tone, c.tone);
    EXPECT_EQ(t.detail, c.detail);
    EXPECT_EQ(t.icon, 169);
  }
}

TEST(OverviewLayout, Widths) {
  struct Case {
    float w, tile, q, ladder, scope, half;
  };
  // The row span is the page width, at least 640, less 12: 600 gives 640 - 12 = 628 and 700 gives
  // 688. A tile is a quarter of the width left after three gaps, (1200 - 30) / 4 = 292.5, but at
  // least 160. The ladder takes 0.42 of the span, at least 280, so at 600 its 263.76 is raised to
  // 280 and the scope gets the remaining 348. The half width is half the span.
  const Case cases[] = {
      {600, 160, 628, 280, 348, 314},
      {1200, 292.5f, 1188, 0.42f * 1188, 1188 - 0.42f * 1188, 594},
      {700, 167.5f, 688, 288.96f, 399.04f, 344},
  };
  for (const Case& c : cases) {
    const OverviewLayout l = overview_layout(c.w);
    EXPECT_FLOAT_EQ(l.tile_width, c.tile) << c.w;
    EXPECT_FLOAT_EQ(l.row_span, c.q);
    EXPECT_NEAR(l.ladder_width, c.ladder, 1e-3);
    EXPECT_NEAR(l.scope_width, c.scope, 1e-3);
    EXPECT_FLOAT_EQ(l.half_width, c.half);
  }
  // At 600 px the tile row is 4 × 160 + 3 × 10 = 670 px: wider than the page.
  EXPECT_FLOAT_EQ(4 * overview_layout(600).tile_width + 3 * kTileSpacing, 670);
}

}  // namespace
}  // namespace korvane::ui::overview
