/*
 * Checks the probe's decision and formatting functions on hand-built input, with no server or
 * capture behind them. The merge tests feed two leg results, each a session or an error, into one
 * outcome and read back the summary attached to its primary session. The other tests compare a
 * function's return value with fixed expectations: capture times, address classes, NAT facts,
 * Transport replies and URLs. No state is shared between tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/probe/capture_window.hpp"
#include "backend/probe/dual_merge.hpp"
#include "backend/probe/probe_job.hpp"
#include "backend/probe/probe_leg.hpp"
#include "backend/probe/setup_transport.hpp"

namespace korvane::backend::probe {
namespace {

using asio::ip::make_address;

// Builds a leg that opened a session; zero packets gives a leg that connected but received no
// media, which is different from a failed leg.
domain::StreamSession leg_session(std::uint64_t rtp_packets, std::vector<std::string> finding_titles = {}) {
  domain::StreamSession session;
  for (std::uint64_t i = 0; i < rtp_packets; ++i) session.rtp_packets.push_back({});
  // Three near-identical steps, of which only the exact label "PLAY" carries 42.5. The other two
  // keep 99, so a looser or case-insensitive match in the merge would show up as a wrong handshake
  // time.
  domain::HandshakeStep play;
  play.stage_label = "PLAY (Auth)";
  play.offset_ms = 99;
  session.handshake.push_back(play);
  play.stage_label = "play";
  session.handshake.push_back(play);
  play.stage_label = "PLAY";
  play.offset_ms = 42.5;
  session.handshake.push_back(play);
  if (rtp_packets) session.video_spec.time_to_first_rtp_ms = 51.0;
  for (auto& title : finding_titles) {
    domain::DiagnosticFinding finding;
    finding.id = "f-" + title;
    finding.title = title;
    session.findings.push_back(finding);
  }
  return session;
}

TEST(DualMerge, BothLegsWithMediaPreferTcpAndKeepTheUdpSession) {
  auto udp = leg_session(3);
  udp.metadata["udp.stun"] = "10.0.0.2:5000 -> 203.0.113.9:6000";
  udp.metadata["udp.nat"] = "TRUE";
  auto outcome = merge_dual_transport(leg_session(5), udp);
  ASSERT_TRUE(outcome.ok());
  const auto& summary = *outcome->primary.dual_transport;
  EXPECT_EQ(summary.winner, "TCP Interleaved (Both OK)");
  EXPECT_EQ(summary.tcp_status, "200 OK \u00b7 5 RTP pkts");
  EXPECT_EQ(summary.udp_status, "200 OK \u00b7 3 RTP pkts");
  EXPECT_EQ(summary.tcp_handshake_ms, 42.5);
  EXPECT_EQ(summary.tcp_ttff_ms, 51.0);
  EXPECT_EQ(summary.stun_detail, "10.0.0.2:5000 -> 203.0.113.9:6000");
  EXPECT_FALSE(summary.stun_nat_detected);  // only "true" exactly counts
  ASSERT_TRUE(outcome->secondary);
  EXPECT_EQ(outcome->secondary->rtp_packets.size(), 3u);
  // The summary belongs to the primary session only.
  EXPECT_FALSE(outcome->secondary->dual_transport);
}

// A leg wins only if it has packets; without them its status is its first finding's title, or a
// fixed text when it has no findings. The secondary session is present whenever the TCP leg has a
// session, even an empty one. If TCP is an error, the UDP session becomes the primary and nothing
// is left for second place.
TEST(DualMerge, WinnerAndStatusesFollowTheLegs) {
  struct Case {
    LegResult tcp, udp;
    std::string winner, tcp_status, udp_status;
    bool secondary;
  };
  std::vector<Case> cases;
  cases.push_back({leg_session(4), leg_session(0), "TCP Interleaved", "200 OK \u00b7 4 RTP pkts",
                   "SETUP 200 \u00b7 0 UDP RTP packets (timeout)", true});
  cases.push_back({fail("TCP connect to h:554 failed: refused"), leg_session(2), "UDP Unicast",
                   "TCP connect to h:554 failed: refused", "200 OK \u00b7 2 RTP pkts", false});
  cases.push_back({leg_session(0, {"First title", "Second"}), leg_session(0), "None (Both Failed)", "First title",
                   "SETUP 200 \u00b7 0 UDP RTP packets (timeout)", true});
  cases.push_back({leg_session(0), leg_session(0, {"SETUP failed"}), "None (Both Failed)", "0 RTP packets received",
                   "SETUP failed", true});
  // Not const, because each row's legs are moved into the merge.
  for (auto& c : cases) {
    auto outcome = merge_dual_transport(std::move(c.tcp), std::move(c.udp));
    ASSERT_TRUE(outcome.ok());
    const auto& summary = *outcome->primary.dual_transport;
    EXPECT_EQ(summary.winner, c.winner);
    EXPECT_EQ(summary.tcp_status, c.tcp_status);
    EXPECT_EQ(summary.udp_status, c.udp_status);
    EXPECT_EQ(outcome->secondary.has_value(), c.secondary);
  }
}

// Only two errors make the merge itself fail; two sessions without media still merge, with "None
// (Both Failed)" as the winner.
TEST(DualMerge, BothLegsFailedGivesTheTcpText) {
  auto outcome = merge_dual_transport(fail("tcp text"), fail("udp text"));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error_text(), "tcp text");
}

TEST(ProbeJob, AutoDualLegWindows) {
  // Half the requested window, rounded down and kept within 1 to 15: 29 gives 14, while 0 gives 1
  // and 45 gives 15.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> table = {{0, 1}, {1, 1}, {2, 1}, {3, 1},   {4, 2},
                                                                      {10, 5}, {29, 14}, {30, 15}, {45, 15}};
  for (const auto& [requested, leg] : table) EXPECT_EQ(dual_leg_window(requested), leg) << requested;
}

TEST(CaptureWindow, ProgressFractionRunsFromPoint3ToPoint95) {
  using seconds = std::chrono::duration<double>;
  // The first argument is the time left, not the time elapsed. With 5 of 10 seconds left, 0.3 +
  // 0.65 * 0.5 = 0.625; more time left than the whole window stays at 0.3.
  EXPECT_FLOAT_EQ(capture_fraction(seconds(10), 10), 0.3f);
  EXPECT_FLOAT_EQ(capture_fraction(seconds(5), 10), 0.625f);
  EXPECT_FLOAT_EQ(capture_fraction(seconds(0), 10), 0.95f);
  EXPECT_FLOAT_EQ(capture_fraction(seconds(20), 10), 0.3f);
}

TEST(SetupTransport, PublicAddresses) {
  for (const char* address : {"192.168.1.20", "10.1.2.3", "172.20.0.5", "169.254.3.4", "100.100.0.1", "127.0.0.1",
                              "0.0.0.0", "255.255.255.255", "224.0.0.1", "::", "::1", "fd00::1", "fe80::1", "ff02::1"}) {
    EXPECT_FALSE(is_public_ip(make_address(address))) << address;
  }
  for (const char* address : {"172.32.0.1", "100.128.0.1", "8.8.8.8", "0.1.2.3", "240.0.0.1", "2001:db8::1",
                              "::ffff:10.0.0.1"}) {
    EXPECT_TRUE(is_public_ip(make_address(address))) << address;
  }
}

TEST(SetupTransport, NatFacts) {
  auto same = nat_facts(make_address("192.0.2.10"), 50000, {make_address("192.0.2.10"), 50000});
  EXPECT_EQ(same.stun, "192.0.2.10:50000 -> 192.0.2.10:50000");
  EXPECT_FALSE(same.nat);
  // The port is unchanged here, so a different address alone is enough to report NAT.
  auto mapped = nat_facts(make_address("2001:db8::5"), 4000, {make_address("198.51.100.7"), 4000});
  EXPECT_EQ(mapped.stun, "2001:db8::5:4000 -> 198.51.100.7:4000");
  EXPECT_TRUE(mapped.nat);
  auto v6 = nat_facts(make_address("10.0.0.2"), 4000, {make_address("2001:db8::9"), 4001});
  EXPECT_EQ(v6.stun, "10.0.0.2:4000 -> [2001:db8::9]:4001");
}

TEST(SetupTransport, SourceOfATransportReply) {
  EXPECT_EQ(transport_source("RTP/AVP;unicast;client_port=5000-5001;source=10.0.0.9;ssrc=1"),
            make_address("10.0.0.9"));
  // The parameter name matches in any case, and spaces and quotes around the value are dropped. A
  // host name, as in the next check, yields no address.
  EXPECT_EQ(transport_source("RTP/AVP;unicast; Source = \"::1\" "), make_address("::1"));
  EXPECT_EQ(transport_source("RTP/AVP;unicast;source=camera.local"), std::nullopt);
  EXPECT_EQ(transport_source("RTP/AVP;unicast"), std::nullopt);
}

TEST(ProbeLeg, WireUrlKeepsTheQueryAndDropsTheUserInformation) {
  EXPECT_EQ(*wire_url("rtsp://u:p@cam:8554/live?token=abc&x=1"), "rtsp://cam:8554/live?token=abc&x=1");
  EXPECT_EQ(wire_url("rtsp://[::1/x").error_text(), "invalid IPv6 address");
  const auto id = new_live_session_id();
  // "live-" plus a 36-character UUID makes 41. Index 19 is the UUID's version digit, 5 + 14; the
  // length is asserted first so that the indexing below stays in range.
  ASSERT_EQ(id.size(), 41u);
  EXPECT_EQ(id.substr(0, 5), "live-");
  EXPECT_EQ(id[19], '4');
}

}  // namespace
}  // namespace korvane::backend::probe
